#include "rooms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace roomctl {

namespace {

// A rooms file is a few lines; anything larger is not one, and completion would stall on it.
constexpr off_t kMaxRoomsFileSize = 1024 * 1024;

RoomsError Failure(const std::string& path, int errorNumber, const char* reason) {
  return {errorNumber, "cannot read rooms file \"" + path + "\": " + reason};
}

RoomsError Failure(const std::string& path, int errorNumber) {
  return Failure(path, errorNumber, std::strerror(errorNumber));
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

std::vector<Room> ParseRooms(std::string_view contents) {
  std::vector<Room> rooms;
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    const std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    const std::size_t tab = line.find('\t');
    const std::string_view name = line.substr(0, tab);
    // A line without a name names no room (blank lines among them); offered in completion, its
    // description would stand in for the name.
    if (IsBlank(name)) continue;
    rooms.push_back({std::string(name), tab == std::string_view::npos
                                            ? std::string()
                                            : std::string(line.substr(tab + 1))});
  }
  return rooms;
}

// Completion reads this file on every Tab press, so it must neither wait nor read without end:
// the file is opened without waiting (a FIFO would block until someone writes to it) and read
// only when it is a regular file of at most 1 MiB (a link to /dev/zero never ends). Plain
// descriptors rather than streams, because the stream library's start-up costs more than the
// rest of such a run.
std::variant<std::vector<Room>, RoomsError> ReadRooms(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failure(path, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int errorNumber = errno;
    close(fd);
    return Failure(path, errorNumber);
  }
  if (!S_ISREG(info.st_mode) || info.st_size > kMaxRoomsFileSize) {
    close(fd);
    // A folder is reported as reading one would report it.
    if (S_ISDIR(info.st_mode)) return Failure(path, EISDIR);
    return Failure(path, 0, S_ISREG(info.st_mode) ? "larger than 1 MiB" : "not a regular file");
  }
  // What the file held when it was opened: bytes it gains meanwhile are not read.
  std::string contents(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < contents.size()) {
    const ssize_t got = read(fd, contents.data() + filled, contents.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int errorNumber = errno;
      close(fd);
      return Failure(path, errorNumber);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  close(fd);
  contents.resize(filled);
  return ParseRooms(contents);
}

}  // namespace roomctl
