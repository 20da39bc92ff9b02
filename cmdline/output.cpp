/*
 * Finds the stream for a command's message and writes to it. A stream set on a command or an
 * ancestor comes first, then the one the run stored on the root, then the process's own. The print
 * operations build their text first and pass through Print or PrintErr, which drop the write
 * result; the fatal check bypasses the streams set on commands.
 */
#include "wavecast/cmdline/output.h"

#include <cstdlib>

#include "wavecast/cmdline/output_internal.h"

namespace wavecast::cmdline {

namespace {

// The command's own stream of the given kind, else its nearest ancestor's, else null.
OutputStream* Inherited(const Command& cmd, OutputStream* Command::*stream) {
  for (const Command* c = &cmd; c != nullptr; c = c->parent) {
    if (c->*stream != nullptr) return c->*stream;
  }
  return nullptr;
}

// Uses a flag, not an empty line, to detect the first text, so {"", "a"} gives " a" with its
// leading blank. No texts give a bare newline.
std::string JoinLine(std::initializer_list<std::string_view> texts) {
  std::string line;
  bool first = true;
  for (std::string_view text : texts) {
    if (!first) line += ' ';
    line += text;
    first = false;
  }
  line += '\n';
  return line;
}

}  // namespace

OutputStream& OutOrStdout(const Command& cmd) {
  OutputStream* out = Inherited(cmd, &Command::outStream);
  return out != nullptr ? *out : StandardOut(cmd);
}

// Differs from OutOrStdout only in the fallback: once an output stream is set, both return the
// same one.
OutputStream& OutOrStderr(const Command& cmd) {
  OutputStream* out = Inherited(cmd, &Command::outStream);
  return out != nullptr ? *out : StandardErr(cmd);
}

OutputStream& ErrOrStderr(const Command& cmd) {
  OutputStream* err = Inherited(cmd, &Command::errStream);
  return err != nullptr ? *err : StandardErr(cmd);
}

// Looks at the root's run stream only; an outStream set on the command has no effect here.
OutputStream& StandardOut(const Command& cmd) {
  OutputStream* out = Root(cmd).runOut;
  return out != nullptr ? *out : StdOut();
}

OutputStream& StandardErr(const Command& cmd) {
  OutputStream* err = Root(cmd).runErr;
  return err != nullptr ? *err : StdErr();
}

std::string Format(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string result;
  const std::string_view* next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A "%" that ends the format has no verb after it and is kept as it stands.
    if (c != '%' || i + 1 == format.size()) {
      result += c;
      continue;
    }
    char verb = format[++i];
    if (verb == '%') {
      result += '%';
    } else if ((verb == 's' || verb == 'v') && next != args.end()) {
      // Inserted text is not scanned again, so a "%" inside an argument stays literal.
      result += *next++;
    } else {
      // Unknown verbs, and verbs left when the arguments run out, are copied: Format("%s-%s",
      // {"a"}) gives "a-%s". Surplus arguments are ignored.
      result += '%';
      result += verb;
    }
  }
  return result;
}

void Print(const Command& cmd, std::string_view text) {
  (void)OutOrStderr(cmd).Write(text);
}

void PrintLn(const Command& cmd, std::initializer_list<std::string_view> texts) {
  Print(cmd, JoinLine(texts));
}

void PrintF(const Command& cmd, std::string_view format,
            std::initializer_list<std::string_view> args) {
  Print(cmd, Format(format, args));
}

void PrintErr(const Command& cmd, std::string_view text) {
  (void)ErrOrStderr(cmd).Write(text);
}

void PrintErrLn(const Command& cmd, std::initializer_list<std::string_view> texts) {
  PrintErr(cmd, JoinLine(texts));
}

void PrintErrF(const Command& cmd, std::string_view format,
               std::initializer_list<std::string_view> args) {
  PrintErr(cmd, Format(format, args));
}

namespace {

FatalExit fatalExit = nullptr;

// Writes the report to `err` and ends the process.
[[noreturn]] void Fatal(OutputStream& err, const Error& error) {
  (void)err.Write("Error: " + error.text + "\n");
  if (fatalExit != nullptr) fatalExit(1);
  // Also reached when the replacement returns, which keeps the [[noreturn]] promise.
  std::exit(1);
}

}  // namespace

void CheckFatal(const MaybeError& error) {
  if (error) Fatal(StdErr(), *error);
}

void CheckFatal(const Command& cmd, const MaybeError& error) {
  if (error) Fatal(StandardErr(cmd), *error);
}

void SetFatalExitForTesting(FatalExit exit) {
  fatalExit = exit;
}

}  // namespace wavecast::cmdline
