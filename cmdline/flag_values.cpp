#include "wavecast/cmdline/flag_values.h"

#include <memory>
#include <system_error>
#include <utility>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {

namespace {

void AppendSplit(std::vector<std::string>& items, std::string_view text) {
  if (text.empty()) return;
  for (;;) {
    const std::size_t comma = text.find(',');
    items.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

namespace internal {

std::string_view WithoutPlus(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

MaybeError ConversionDetail(std::string_view conversion, std::string_view text,
                            std::string_view digits, std::from_chars_result result) {
  std::string_view reason;
  if (result.ec == std::errc::result_out_of_range) {
    reason = "value out of range";
  } else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    reason = "invalid syntax";
  } else {
    return std::nullopt;
  }
  return Error{std::string(conversion) + ": parsing " + Quote(text) + ": " + std::string(reason)};
}

Flag& DefineValueFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                      std::string_view usage, std::unique_ptr<FlagValue> value) {
  // Each text is made once, in place. No no-value default: the flag always takes a value.
  std::string defValue = value->String();
  return set.Own(std::unique_ptr<Flag>(new Flag{
      .name = std::string(name),
      .shorthand = std::string(shorthand),
      .usage = std::string(usage),
      .value = std::move(value),
      .defValue = std::move(defValue),
  }));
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

std::string IntValue::String() const {
  return std::to_string(*storage_);
}

MaybeError IntValue::Set(std::string_view text) {
  const std::string_view digits = internal::WithoutPlus(text);
  std::int64_t parsed = 0;
  const std::from_chars_result result =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  MaybeError error = internal::ConversionDetail("ParseInt", text, digits, result);
  if (!error) *storage_ = parsed;
  return error;
}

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

const std::string& GetString(Command& cmd, std::string_view name) {
  return internal::ValueToRead<StringValue>(cmd, name, "string").Get();
}

std::int64_t GetInt(Command& cmd, std::string_view name) {
  return internal::ValueToRead<IntValue>(cmd, name, "int").Get();
}

const std::vector<std::string>& GetStrings(Command& cmd, std::string_view name) {
  return internal::ValueToRead<StringsValue>(cmd, name, "strings").Get();
}

}  // namespace wavecast::cmdline
