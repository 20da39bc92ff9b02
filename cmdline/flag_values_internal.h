// What the flag kinds share: their conversions' details and their readers.
#pragma once

#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

namespace internal {

// Shared by the kinds' conversions and readers.

// `text` without a leading "+", which the standard conversions refuse; "+-1" keeps it.
std::string_view WithoutPlus(std::string_view text);
// The detail for a from_chars `result` over `digits` (`text` without its "+"):
//   ParseInt: parsing "9k": invalid syntax
MaybeError ConversionDetail(std::string_view conversion, std::string_view text,
                            std::string_view digits, std::from_chars_result result);
// Owns a new flag that takes a value, with `value` already holding its default.
Flag& DefineValueFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                      std::string_view usage, std::unique_ptr<FlagValue> value);
// The command's flag `name`, or the program stops.
const Flag& FlagToRead(Command& cmd, std::string_view name);
[[noreturn]] void WrongKind(const Flag& flag, std::string_view kind);

template <typename Value>
const Value& ValueToRead(Command& cmd, std::string_view name, std::string_view kind) {
  const Flag& flag = FlagToRead(cmd, name);
  const auto* value = dynamic_cast<const Value*>(flag.value.get());
  if (value == nullptr) WrongKind(flag, kind);
  return *value;
}

}  // namespace internal

}  // namespace wavecast::cmdline
