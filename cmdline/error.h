// Error values of the command-line layer.
//
// Every user-facing failure travels as an `Error` holding its final message text and its kind;
// nothing in the layer throws for control flow. The text is for people, the kind for code: a
// program chooses its exit status and its report from the kind, never by reading the text.
// Programming errors (misuse that no input can cause) end the process through `Panic` instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wavecast::cmdline {

// What failed. Every kind but kActionFailed is a usage error: the command line itself was
// wrong.
enum class ErrorKind : std::uint8_t {
  // The program's own failure, returned by an action or a hook; what Error{text} is.
  kActionFailed,
  // A command word that names no subcommand: unknown command "foo" for "wavecast".
  kUnknownCommand,
  // A long name or shorthand that no flag has: unknown flag: --bogus.
  kUnknownFlag,
  // A long form whose name begins with "-" or "=": bad flag syntax: ---x.
  kBadFlagSyntax,
  // A flag that takes a value, given last without one: flag needs an argument: --port.
  kFlagNeedsValue,
  // A value that the flag's kind refuses: invalid argument "x" for "-p, --port" flag: ...
  kInvalidValue,
  // A required flag that the run did not give: required flag(s) "as" not set.
  kRequiredFlagMissing,
  // A refusal of the command's argument rule: accepts 1 arg(s), received 0.
  kArgumentRule,
  // Flags given against one of the command's flag groups: --json and --csv cannot be used
  // together.
  kFlagGroup,
};

// One failure with its final text, for example: unknown flag: --bogus
struct Error {
  std::string text;
  ErrorKind kind = ErrorKind::kActionFailed;
};

// Nothing on success, else the failure.
using MaybeError = std::optional<Error>;

// Whether a failure of this kind is the command line's fault rather than the program's:
//   kUnknownFlag -> true    kArgumentRule -> true    kActionFailed -> false
bool IsUsageError(ErrorKind kind);

// Stops the program for a programming error: writes `message` and a newline to standard error
// and aborts. Never returns.
[[noreturn]] void Panic(std::string_view message);

}  // namespace wavecast::cmdline
