// Error values of the command-line layer.
//
// Every user-facing failure travels as an `Error` holding its final message text; nothing in
// the layer throws for control flow. Programming errors (misuse that no input can cause) end
// the process through `Panic` instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wavecast::cmdline {

// One failure with its final text, for example: unknown flag: --bogus
struct Error {
  std::string text;
};

// Nothing on success, else the failure.
using MaybeError = std::optional<Error>;

// Stops the program for a programming error: writes `message` and a newline to standard error
// and aborts. Never returns.
[[noreturn]] void Panic(std::string_view message);

}  // namespace wavecast::cmdline
