/*
 * Reads a configuration file into memory and passes its text to ParseConfigText, turning each
 * failure into an error that names the path. CheckStructure is a separate pass over TOML text that
 * finds the first place to refuse before a full parse. It follows strings and comments just
 * closely enough to skip what is inside them, and leaves the rest of the syntax to the parser.
 */
#include "config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wavecast::config::internal {

namespace {

cmdline::Error Failure(const std::string& path, const char* reason) {
  return cmdline::Error{"cannot read configuration file \"" + path + "\": " + reason,
                        cmdline::ErrorKind::kConfiguration};
}

constexpr const char* kTooDeep = "nested deeper than 64 levels";
static_assert(kMaxDepth == 64, "the message names the depth");

}  // namespace

// A file is read on every run of the program that has it, completion included: it is opened
// without waiting (a FIFO would block until someone writes to it) and read only when it is a
// regular file of at most 1 MiB, in one read of the size it had when it was opened.
FileContents ReadConfigFile(const std::string& path, bool required) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int errorNumber = errno;
    // A folder on the way that is not one means the file is missing too.
    if (!required && (errorNumber == ENOENT || errorNumber == ENOTDIR)) return NoFile{};
    return Failure(path, std::strerror(errorNumber));
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so the type and size belong to the very file that is
  // read below even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    // Saved first, since close may overwrite errno.
    const int errorNumber = errno;
    ::close(fd);
    return Failure(path, std::strerror(errorNumber));
  }
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kMaxFileSize) {
    ::close(fd);
    // Opening a folder read-only succeeds, so a folder is noticed only here; it gets the system's
    // own wording.
    if (S_ISDIR(info.st_mode)) return Failure(path, std::strerror(EISDIR));
    return Failure(path, S_ISREG(info.st_mode) ? "larger than 1 MiB" : "not a regular file");
  }
  std::string contents(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  // read may return fewer bytes than asked, so the loop goes on until the buffer is full. A file
  // that grows meanwhile is read only up to its earlier size.
  while (filled < contents.size()) {
    const ssize_t got = ::read(fd, contents.data() + filled, contents.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int errorNumber = errno;
      ::close(fd);
      return Failure(path, std::strerror(errorNumber));
    }
    // The file shrank after fstat; the resize below drops the unfilled zero bytes.
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  contents.resize(filled);
  std::variant<ConfigNode, cmdline::Error> parsed = ParseConfigText(contents, path);
  if (auto* error = std::get_if<cmdline::Error>(&parsed)) return std::move(*error);
  return std::move(std::get<ConfigNode>(parsed));
}

// Lines and columns count from 1, columns in bytes. Brackets are counted, not matched by kind, so
// "[}" passes here.
Refusal CheckStructure(std::string_view text) {
  enum class State { kPlain, kComment, kBasic, kLiteral, kMultiBasic, kMultiLiteral };
  State state = State::kPlain;
  int depth = 0;
  // Dots since the last bracket, brace, equals sign, comma or line break seen in the plain state,
  // so separate keys do not add up. The dot of a number such as 1.5 counts too, until the next of
  // these.
  int dots = 0;
  std::uint32_t line = 1;
  std::uint32_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    const std::string_view rest = text.substr(i);
    switch (state) {
      case State::kComment:
        if (c == '\n') state = State::kPlain;
        continue;
      case State::kBasic:
        // Skips the escaped character, so that \" does not end the string.
        if (c == '\\') {
          ++i;
          ++column;
        } else if (c == '"' || c == '\n') {
          state = State::kPlain;
        }
        continue;
      case State::kLiteral:
        if (c == '\'' || c == '\n') state = State::kPlain;
        continue;
      case State::kMultiBasic:
        // A line break after the backslash is left for the next round, which counts the line.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          ++i;
          ++column;
        } else if (rest.starts_with("\"\"\"")) {
          state = State::kPlain;
          // With the loop's own step this passes all three quotes; otherwise the second would open
          // a new string.
          i += 2;
          column += 2;
        }
        continue;
      case State::kMultiLiteral:
        if (rest.starts_with("'''")) {
          state = State::kPlain;
          i += 2;
          column += 2;
        }
        continue;
      case State::kPlain:
        break;
    }
    switch (c) {
      case '#':
        state = State::kComment;
        break;
      case '"':
        // An empty "" takes the basic state, which its second quote ends at once.
        state = rest.starts_with("\"\"\"") ? State::kMultiBasic : State::kBasic;
        if (state == State::kMultiBasic) {
          i += 2;
          column += 2;
        }
        break;
      case '\'':
        state = rest.starts_with("'''") ? State::kMultiLiteral : State::kLiteral;
        if (state == State::kMultiLiteral) {
          i += 2;
          column += 2;
        }
        break;
      case '[':
      case '{':
        dots = 0;
        // 64 open levels pass; the 65th opening bracket is refused, at its own position.
        if (++depth > kMaxDepth) return {line, column, kTooDeep};
        break;
      case ']':
      case '}':
        dots = 0;
        // A stray closing bracket must not take the depth below zero: ten of them would otherwise
        // let 74 levels through.
        if (depth > 0) --depth;
        break;
      case '.':
        if (++dots > kMaxDepth) return {line, column, kTooDeep};
        break;
      case '=':
      case ',':
      case '\n':
        dots = 0;
        break;
      default:
        // char may be signed, and a byte from 0x80 up would then compare as negative without the
        // cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
          return {line, column, "only ASCII is allowed outside strings and comments"};
        }
        break;
    }
  }
  return {};
}

}  // namespace wavecast::config::internal
