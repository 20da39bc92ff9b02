// Flag kinds beside boolean: text, 64-bit integer, list of texts and a choice from a fixed
// list (floating point has a header of its own, float_value.h), with one define function and
// one reader per kind.
//
// Each define function returns the new flag, so that the caller can go on to mark it required,
// hidden or deprecated. The value lives in storage that the caller passes, or in storage of the
// value's own; the readers at the end read it back by the flag's name. Conversions never throw: a
// refused text comes back as the conversion detail of the parse failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

// Any text, kept as given.
class StringValue : public FlagValue {
 public:
  // Null `storage`: the value keeps the text itself.
  StringValue(std::string* storage, std::string initial)
      : storage_(storage != nullptr ? storage : &own_) {
    *storage_ = std::move(initial);
  }
  std::string String() const override { return *storage_; }
  MaybeError Set(std::string_view text) override;
  std::string_view Type() const override { return "string"; }
  const std::string& Get() const { return *storage_; }

 private:
  std::string* storage_;
  std::string own_;
};

// A text from a fixed list; any other text is refused with the list:
//   loud -> must be one of "error", "warn", "info"
class ChoiceValue final : public StringValue {
 public:
  ChoiceValue(std::vector<std::string> choices, std::string* storage, std::string initial)
      : StringValue(storage, std::move(initial)), choices_(std::move(choices)) {}
  MaybeError Set(std::string_view text) override;
  // The default need not be among the choices.
  void Reset(std::string_view defaultText) override { (void)StringValue::Set(defaultText); }
  std::span<const std::string> Choices() const override { return choices_; }
  std::string ChoicesNote() const override;

 private:
  std::vector<std::string> choices_;
};

// A signed 64-bit decimal integer, with an optional sign:
//   9000 -> 9000    -3 -> -3    +3 -> 3
//   9k   -> ParseInt: parsing "9k": invalid syntax
//   9223372036854775808 -> ParseInt: parsing "9223372036854775808": value out of range
class IntValue final : public FlagValue {
 public:
  IntValue(std::int64_t* storage, std::int64_t initial)
      : storage_(storage != nullptr ? storage : &own_) {
    *storage_ = initial;
  }
  std::string String() const override;
  MaybeError Set(std::string_view text) override;
  std::string_view Type() const override { return "int"; }
  std::int64_t Get() const { return *storage_; }

 private:
  std::int64_t* storage_;
  std::int64_t own_ = 0;
};

// How many times the flag was given in a parse, or a number given after "=": -v -v, -vv and
// --verbose --verbose count 2; --verbose=3 -v counts 4, -v --verbose=3 three. Repeatable, so
// each parse counts afresh. A number below 0 is refused:
//   -1 -> must not be negative
class CountValue final : public FlagValue {
 public:
  CountValue(std::int64_t* storage, std::int64_t initial)
      : storage_(storage != nullptr ? storage : &own_) {
    *storage_ = initial;
  }
  std::string String() const override;
  MaybeError Set(std::string_view text) override;
  MaybeError SetWithoutValue(std::string_view, bool firstInParse) override;
  std::string_view Type() const override { return "count"; }
  bool Repeatable() const override { return true; }
  std::int64_t Get() const { return *storage_; }

 private:
  std::int64_t* storage_;
  std::int64_t own_ = 0;
};

// A list of texts, split at commas; the empty text is the empty list. Repeatable: within one
// parse the first occurrence replaces the list and later ones append. Its text form is the
// items in square brackets, joined by commas:
//   a,b -> [a,b]    "" -> []    a,,b -> [a,,b]
class StringsValue final : public FlagValue {
 public:
  StringsValue(std::vector<std::string>* storage, std::vector<std::string> initial)
      : storage_(storage != nullptr ? storage : &own_), initial_(std::move(initial)) {
    *storage_ = initial_;
  }
  std::string String() const override;
  MaybeError Set(std::string_view text) override;
  MaybeError Append(std::string_view text) override;
  // The list as given, item by item: no splitting at commas.
  void SetItems(std::vector<std::string> items) { *storage_ = std::move(items); }
  // The text form does not read back: "[a,b]" is one item.
  void Reset(std::string_view) override { *storage_ = initial_; }
  std::string_view Type() const override { return "strings"; }
  bool Repeatable() const override { return true; }
  const std::vector<std::string>& Get() const { return *storage_; }

 private:
  std::vector<std::string>* storage_;
  std::vector<std::string> own_;
  std::vector<std::string> initial_;
};

// Define functions: a flag of the kind in `set`, its value in `storage` when given, else in
// storage of its own, set to the default. The flag takes a value: written alone it takes the
// next word. The flag keeps copies of the texts.
//   DefineIntFlag(Flags(serve), "port", "p", 8080, "port to listen on").required = true;
Flag& DefineStringFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                       std::string_view defaultValue, std::string_view usage,
                       std::string* storage = nullptr);
Flag& DefineIntFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                    std::int64_t defaultValue, std::string_view usage,
                    std::int64_t* storage = nullptr);
Flag& DefineStringsFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                        std::vector<std::string> defaultValue, std::string_view usage,
                        std::vector<std::string>* storage = nullptr);
// A boolean and its hidden companion no-NAME, which sets it to false and takes no value:
//   --ack -> true    --no-ack -> false    --ack --no-ack -> false
//   --no-ack=1 -> invalid argument "1" for "--no-ack" flag: takes no value
// Help lists the two once, as --[no-]ack; completion offers both names, and neither once one
// of them was given.
Flag& DefineNegatableBoolFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                              bool defaultValue, std::string_view usage, bool* storage = nullptr);
// A count stands alone like a boolean: written alone it never takes the next word.
Flag& DefineCountFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                      std::string_view usage, std::int64_t* storage = nullptr);
// The default need not be among the choices (an empty default stands for "not given").
Flag& DefineChoiceFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                       std::vector<std::string> choices, std::string_view defaultValue,
                       std::string_view usage, std::string* storage = nullptr);

// The parsed value of the command's flag `name`, found as FindCommandFlag finds it (its own
// flags, then the inherited ones); one reader per kind, and a choice reads as a string. A name
// that no flag has, or a flag of another kind, is a programming error and stops the program.
//   std::int64_t port = GetInt(cmd, "port");
bool GetBool(Command& cmd, std::string_view name);
const std::string& GetString(Command& cmd, std::string_view name);
std::int64_t GetInt(Command& cmd, std::string_view name);
std::int64_t GetCount(Command& cmd, std::string_view name);
const std::vector<std::string>& GetStrings(Command& cmd, std::string_view name);

}  // namespace wavecast::cmdline
