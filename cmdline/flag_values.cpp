/*
 * Turns flag texts into typed values, builds the flags that hold them and reads the values back by
 * name. A define function makes a value already holding its default, records that default as text
 * and gives the flag to its set. During a parse, flags.cpp calls Set, Append or SetWithoutValue on
 * the value, and a returned detail becomes the end of its "invalid argument" message. The readers
 * find the flag through the command and cast its value to the kind asked for, so they see whatever
 * the last successful assignment left in the shared storage.
 */
#include "wavecast/cmdline/flag_values.h"

#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/flag_values_internal.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {

namespace {

// Adds to `items` without clearing them, so Set and Append can share it. Empty text adds nothing,
// yet empty pieces between or after commas are kept: "a," adds "a" and then an empty item.
void AppendSplit(std::vector<std::string>& items, std::string_view text) {
  if (text.empty()) return;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma the length is npos, so substr takes all that remains and the last item is
    // stored before the return.
    items.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

namespace internal {

std::string_view WithoutPlus(std::string_view text) {
  // A lone "+" stays and is refused as invalid syntax. Stripping "+-1" would let it through as -1,
  // hence the look at the second character.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

// `digits` must be the very view that from_chars read, because the end pointer is compared with
// its end. The message quotes `text`, so a typed "+" still shows.
MaybeError ConversionDetail(std::string_view conversion, std::string_view text,
                            std::string_view digits, std::from_chars_result result) {
  std::string_view reason;
  // Checked before the end pointer: a number too large with letters after it is reported as out of
  // range, not as invalid syntax.
  if (result.ec == std::errc::result_out_of_range) {
    reason = "value out of range";
  } else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    // from_chars accepts a valid prefix: for "9k" it succeeds with 9 and stops at "k", one short
    // of the end, which is refused here.
    reason = "invalid syntax";
  } else {
    return std::nullopt;
  }
  return Error{std::string(conversion) + ": parsing " + Quote(text) + ": " + std::string(reason)};
}

Flag& DefineValueFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                      std::string_view usage, std::unique_ptr<FlagValue> value) {
  // Taken before `value` is moved into the flag. FlagSet::Reset later hands this text back to the
  // value to restore the default.
  std::string defValue = value->String();
  // Built in place from its parts: make_unique would clear the whole record first, and
  // assigning the texts afterwards would build each of them twice. No no-value default: the
  // flag always takes a value.
  std::unique_ptr<Flag> flag(new Flag{
      .name = std::string(name),
      .shorthand = std::string(shorthand),
      .usage = std::string(usage),
      .value = std::move(value),
      .defValue = std::move(defValue),
  });
  // Own stops the program if the set already has the name or shorthand. The flag stays at its heap
  // address, so the returned reference holds until the set drops the flag.
  return set.Own(std::move(flag));
}

const Flag& FlagToRead(Command& cmd, std::string_view name) {
  const Flag* flag = FindCommandFlag(cmd, name);
  if (flag == nullptr) Panic("flag accessed but not defined: " + std::string(name));
  return *flag;
}

void WrongKind(const Flag& flag, std::string_view kind) {
  Panic("flag " + flag.name + " is of type " + std::string(flag.value->Type()) + ", not " +
        std::string(kind));
}

}  // namespace internal

MaybeError StringValue::Set(std::string_view text) {
  storage_->assign(text);
  return std::nullopt;
}

// The match is exact, case included: with "warn" listed, "Warn" is refused. A refused text leaves
// the stored choice as it was.
MaybeError ChoiceValue::Set(std::string_view text) {
  for (const std::string& choice : choices_) {
    if (choice == text) return StringValue::Set(text);
  }
  std::string detail = "must be one of ";
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    if (i > 0) detail += ", ";
    detail += Quote(choices_[i]);
  }
  return Error{std::move(detail)};
}

std::string ChoiceValue::ChoicesNote() const {
  std::string note = " (one of: ";
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    if (i > 0) note += ", ";
    note += choices_[i];
  }
  return note + ")";
}

std::string IntValue::String() const {
  return std::to_string(*storage_);
}

MaybeError IntValue::Set(std::string_view text) {
  const std::string_view digits = internal::WithoutPlus(text);
  // Parsed into a local first, since "9k" would already have written 9 by the time it is refused;
  // the storage changes only on success.
  std::int64_t parsed = 0;
  const std::from_chars_result result =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  MaybeError error = internal::ConversionDetail("ParseInt", text, digits, result);
  if (!error) *storage_ = parsed;
  return error;
}

std::string CountValue::String() const {
  return std::to_string(*storage_);
}

MaybeError CountValue::Set(std::string_view text) {
  const std::string_view digits = internal::WithoutPlus(text);
  std::int64_t parsed = 0;
  const std::from_chars_result result =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (MaybeError error = internal::ConversionDetail("ParseInt", text, digits, result)) return error;
  // Tested after the conversion, so "-x" reports invalid syntax and only a well-formed negative
  // number gets this detail.
  if (parsed < 0) return Error{"must not be negative"};
  *storage_ = parsed;
  return std::nullopt;
}

MaybeError CountValue::SetWithoutValue(std::string_view, bool firstInParse) {
  // Counting starts afresh in each parse, whatever the default or an earlier parse left.
  if (firstInParse) *storage_ = 0;
  // Incrementing past the maximum would be signed overflow. A count can get here with
  // --verbose=9223372036854775807 -v, where the second occurrence is refused.
  if (*storage_ == INT64_MAX) return Error{"value out of range"};
  ++*storage_;
  return std::nullopt;
}

// Items are not escaped, so one item "a,b" and two items "a" and "b" give the same text.
std::string StringsValue::String() const {
  std::string text = "[";
  for (std::size_t i = 0; i < storage_->size(); ++i) {
    if (i > 0) text += ',';
    text += (*storage_)[i];
  }
  text += ']';
  return text;
}

MaybeError StringsValue::Set(std::string_view text) {
  storage_->clear();
  AppendSplit(*storage_, text);
  return std::nullopt;
}

// The parser calls this for later occurrences in one parse: a,b followed by c leaves three items,
// and an empty text leaves the list unchanged.
MaybeError StringsValue::Append(std::string_view text) {
  AppendSplit(*storage_, text);
  return std::nullopt;
}

Flag& DefineStringFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                       std::string_view defaultValue, std::string_view usage,
                       std::string* storage) {
  return internal::DefineValueFlag(
      set, name, shorthand, usage,
      std::make_unique<StringValue>(storage, std::string(defaultValue)));
}

Flag& DefineIntFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                    std::int64_t defaultValue, std::string_view usage, std::int64_t* storage) {
  return internal::DefineValueFlag(set, name, shorthand, usage,
                                   std::make_unique<IntValue>(storage, defaultValue));
}

Flag& DefineStringsFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                        std::vector<std::string> defaultValue, std::string_view usage,
                        std::vector<std::string>* storage) {
  return internal::DefineValueFlag(
      set, name, shorthand, usage,
      std::make_unique<StringsValue>(storage, std::move(defaultValue)));
}

namespace {

// The value of the companion --no-NAME: given alone it sets its boolean to false and marks it
// given, so that required flags, groups and completion see the boolean given.
class NegationValue final : public FlagValue {
 public:
  // The boolean must outlive this value; DefineNegatableBoolFlag puts both flags in the same set.
  explicit NegationValue(Flag& negated) : negated_(negated) {}
  std::string String() const override { return "false"; }
  MaybeError Set(std::string_view) override { return Error{"takes no value"}; }
  MaybeError SetWithoutValue(std::string_view, bool) override {
    MaybeError error = negated_.value->Set("false");
    // The parser marks only the flag it was given, here the companion, so the boolean has to be
    // marked by hand.
    negated_.changed = true;
    return error;
  }
  std::string_view Type() const override { return "bool"; }
  // The state is the negated boolean's, which its own flag puts back; Set would refuse.
  void Reset(std::string_view) override {}

 private:
  Flag& negated_;
};

}  // namespace

Flag& DefineNegatableBoolFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                              bool defaultValue, std::string_view usage, bool* storage) {
  // Defined first because the companion keeps a reference to this flag.
  Flag& flag = DefineBoolFlag(set, name, shorthand, defaultValue, usage, storage);
  flag.negatable = true;
  // The non-empty no-value default keeps the parser from taking the next word; its text is ignored
  // by SetWithoutValue. With no shorthand, the companion cannot clash with another flag's.
  std::unique_ptr<Flag> negation(new Flag{
      .name = "no-" + std::string(name),
      .shorthand = {},
      .usage = std::string(usage),
      .value = std::make_unique<NegationValue>(flag),
      .defValue = "false",
      .noOptDefVal = "true",
      .hidden = true,
  });
  set.Own(std::move(negation));
  return flag;
}

Flag& DefineCountFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                      std::string_view usage, std::int64_t* storage) {
  Flag& flag = internal::DefineValueFlag(set, name, shorthand, usage,
                                         std::make_unique<CountValue>(storage, 0));
  // Given alone it adds one (CountValue::SetWithoutValue); the text only marks it as standing
  // alone, for the parser and lookup.
  flag.noOptDefVal = "+1";
  return flag;
}

Flag& DefineChoiceFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                       std::vector<std::string> choices, std::string_view defaultValue,
                       std::string_view usage, std::string* storage) {
  return internal::DefineValueFlag(
      set, name, shorthand, usage,
      std::make_unique<ChoiceValue>(std::move(choices), storage, std::string(defaultValue)));
}

bool GetBool(Command& cmd, std::string_view name) {
  return internal::ValueToRead<BoolValue>(cmd, name, "bool").Get();
}

// A choice passes the cast because ChoiceValue derives from StringValue. The reference is to the
// live storage, so a later parse changes what it shows.
const std::string& GetString(Command& cmd, std::string_view name) {
  return internal::ValueToRead<StringValue>(cmd, name, "string").Get();
}

// A count is refused here although it also holds a 64-bit integer, since the cast goes by class;
// GetCount reads it.
std::int64_t GetInt(Command& cmd, std::string_view name) {
  return internal::ValueToRead<IntValue>(cmd, name, "int").Get();
}

std::int64_t GetCount(Command& cmd, std::string_view name) {
  return internal::ValueToRead<CountValue>(cmd, name, "count").Get();
}

// Refers to the live list, which the next Set clears; copy it to keep the items across another
// parse.
const std::vector<std::string>& GetStrings(Command& cmd, std::string_view name) {
  return internal::ValueToRead<StringsValue>(cmd, name, "strings").Get();
}

}  // namespace wavecast::cmdline
