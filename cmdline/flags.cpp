#include "wavecast/cmdline/flags.h"

#include <algorithm>

#include "wavecast/cmdline/text.h"
#include "wavecast/cmdline/word.h"

namespace wavecast::cmdline {

std::optional<bool> ParseBool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" ||
      text == "True") {
    return true;
  }
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" || text == "false" ||
      text == "False") {
    return false;
  }
  return std::nullopt;
}

MaybeError BoolValue::Set(std::string_view text) {
  std::optional<bool> parsed = ParseBool(text);
  if (!parsed) return Error{"ParseBool: parsing " + Quote(text) + ": invalid syntax"};
  *storage_ = *parsed;
  return std::nullopt;
}

namespace {

constexpr std::size_t kFirstCapacity = 8;

std::vector<Flag*>::const_iterator FirstNotBefore(const std::vector<Flag*>& byName,
                                                  std::string_view name) {
  return std::lower_bound(byName.begin(), byName.end(), name,
                          [](const Flag* flag, std::string_view n) { return flag->name < n; });
}

}  // namespace

void FlagSet::Add(Flag& flag) {
  if (!AddIfAbsent(flag)) Panic("flag redefined: " + flag.name);
}

bool FlagSet::AddIfAbsent(Flag& flag) {
  const auto at = FirstNotBefore(byName_, flag.name);
  if (at != byName_.end() && (*at)->name == flag.name) return false;
  if (flag.shorthand.size() > 1) {
    Panic("flag shorthand " + Quote(flag.shorthand) + " is more than one byte");
  }
  if (const Flag* taken = LookupShorthand(flag.shorthand)) {
    Panic("unable to redefine shorthand " + Quote(flag.shorthand) + ": already used for flag " +
          taken->name);
  }
  const auto index = at - byName_.cbegin();
  if (ordered_.empty()) {
    // Sets hold a few flags: room for them at once costs one block per list instead of one
    // per doubling.
    byName_.reserve(kFirstCapacity);
    ordered_.reserve(kFirstCapacity);
  }
  byName_.insert(byName_.begin() + index, &flag);
  ordered_.push_back(&flag);
  ++revision_;
  return true;
}

void FlagSet::AddAll(const FlagSet& other) {
  for (Flag* flag : other.Enumerate())
    AddIfAbsent(*flag);
}

Flag& FlagSet::Own(std::unique_ptr<Flag> flag) {
  Flag& ref = *flag;
  Add(ref);
  if (owned_.empty()) owned_.reserve(kFirstCapacity);
  owned_.push_back(std::move(flag));
  return ref;
}

void FlagSet::Remove(const Flag& flag) {
  auto same = [&flag](const Flag* f) { return f == &flag; };
  std::erase_if(byName_, same);
  std::erase_if(ordered_, same);
  std::erase_if(owned_, [&flag](const std::unique_ptr<Flag>& f) { return f.get() == &flag; });
  ++revision_;
}

void FlagSet::Reset() {
  for (Flag* flag : ordered_) {
    flag->value->Reset(flag->defValue);
    flag->changed = false;
    flag->assignedInParse = 0;
  }
  positional_.clear();
}

Flag* FlagSet::Lookup(std::string_view name) const {
  const auto at = FirstNotBefore(byName_, name);
  return at != byName_.end() && (*at)->name == name ? *at : nullptr;
}

Flag* FlagSet::LookupShorthand(std::string_view shorthand) const {
  if (shorthand.size() > 1) Panic("shorthand lookup with more than one byte: " + Quote(shorthand));
  if (shorthand.empty()) return nullptr;
  for (Flag* flag : ordered_) {
    if (flag->shorthand == shorthand) return flag;
  }
  return nullptr;
}

bool FlagSet::Changed(std::string_view name) const {
  const Flag* flag = Lookup(name);
  return flag != nullptr && flag->changed;
}

const std::vector<Flag*>& FlagSet::Enumerate() const {
  return sortedEnumeration_ ? byName_ : ordered_;
}

bool IsListed(const Flag& flag) {
  return !flag.hidden && flag.deprecated.empty();
}

bool FlagSet::HasAvailableFlags() const {
  return std::any_of(ordered_.begin(), ordered_.end(), [](const Flag* f) { return IsListed(*f); });
}

Flag& DefineBoolFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                     bool defaultValue, std::string_view usage, bool* storage) {
  // Each text is made once, in place.
  return set.Own(std::unique_ptr<Flag>(new Flag{
      .name = std::string(name),
      .shorthand = std::string(shorthand),
      .usage = std::string(usage),
      .value = std::make_unique<BoolValue>(storage, defaultValue),
      .defValue = defaultValue ? "true" : "false",
      .noOptDefVal = "true",
  }));
}

std::string DisplayName(const Flag& flag) {
  if (flag.shorthand.empty()) return "--" + flag.name;
  return "-" + flag.shorthand + ", --" + flag.name;
}

namespace {

// Each parse has a number of its own, so that a repeatable value can tell its first occurrence
// in a parse (which replaces the value) from the later ones (which add to it).
std::uint64_t& ParseNumber() {
  static std::uint64_t number = 0;
  return number;
}

// The refusal of a value, out of line: built on the rare path only, for every way of refusing.
// A flag given alone has no text of its own to name (a count's is "+1"); its value's stands in.
[[gnu::cold]] [[gnu::noinline]] Error Refused(const Flag& flag, std::string_view text,
                                              bool withoutValue, const Error& detail) {
  std::string message = "invalid argument ";
  message += Quote(withoutValue ? std::string_view(flag.value->String()) : text);
  message += " for ";
  message += Quote(DisplayName(flag));
  message += " flag: ";
  message += detail.text;
  return Error{std::move(message), ErrorKind::kInvalidValue};
}

// The value's own refusal, or else its check's.
MaybeError Convert(Flag& flag, std::string_view text, bool withoutValue, bool first) {
  FlagValue& value = *flag.value;
  MaybeError detail = withoutValue                   ? value.SetWithoutValue(text, first)
                      : !first && value.Repeatable() ? value.Append(text)
                                                     : value.Set(text);
  if (detail || !flag.check) return detail;
  return flag.check(value.String());
}

// Assigns `text` given after "=" or as the next word; or, with `withoutValue`, the flag given
// alone, `text` being its no-value default.
MaybeError Assign(Flag& flag, std::string_view text, bool withoutValue = false) {
  const bool first = flag.assignedInParse != ParseNumber();
  if (MaybeError detail = Convert(flag, text, withoutValue, first)) {
    return Refused(flag, text, withoutValue, *detail);
  }
  flag.assignedInParse = ParseNumber();
  flag.changed = true;
  return std::nullopt;
}

using ArgIt = std::vector<std::string>::const_iterator;

// A flag without a no-value default written without its value takes the next argument, which
// the caller then skips.
bool TakesNext(const Flag& flag) {
  return flag.noOptDefVal.empty();
}

MaybeError ParseLong(const FlagSet& set, ArgIt& it, ArgIt end) {
  const std::string& arg = *it;
  std::string_view rest = std::string_view(arg).substr(2);
  if (rest.front() == '-' || rest.front() == '=') {
    return Error{"bad flag syntax: " + arg, ErrorKind::kBadFlagSyntax};
  }
  std::size_t eq = rest.find('=');
  std::string_view name = rest.substr(0, eq);
  Flag* flag = set.Lookup(name);
  if (flag == nullptr)
    return Error{"unknown flag: --" + std::string(name), ErrorKind::kUnknownFlag};
  if (eq != std::string_view::npos) return Assign(*flag, rest.substr(eq + 1));
  // A flag with a no-value default (a boolean) never takes the next argument.
  if (!TakesNext(*flag)) return Assign(*flag, flag->noOptDefVal, /*withoutValue=*/true);
  if (it + 1 == end) return Error{"flag needs an argument: " + arg, ErrorKind::kFlagNeedsValue};
  return Assign(*flag, *++it);
}

MaybeError ParseShortGroup(const FlagSet& set, ArgIt& it, ArgIt end) {
  std::string_view group = std::string_view(*it).substr(1);
  while (!group.empty()) {
    // Arguments meant for a test runner are dropped whole.
    if (group.substr(0, 5) == "test.") return std::nullopt;
    Flag* flag = set.LookupShorthand(group.substr(0, 1));
    if (flag == nullptr) {
      return Error{"unknown shorthand flag: " + QuoteChar(static_cast<unsigned char>(group[0])) +
                       " in -" + std::string(group),
                   ErrorKind::kUnknownFlag};
    }
    if (TakesNext(*flag)) {
      // The rest of the group is the value, after an "=" if there is one; else the next
      // argument is.
      if (group.size() > 1) return Assign(*flag, group.substr(group[1] == '=' ? 2 : 1));
      if (it + 1 == end) {
        return Error{"flag needs an argument: " + QuoteChar(static_cast<unsigned char>(group[0])) +
                         " in -" + std::string(group),
                     ErrorKind::kFlagNeedsValue};
      }
      return Assign(*flag, *++it);
    }
    if (group.size() > 2 && group[1] == '=') return Assign(*flag, group.substr(2));
    group.remove_prefix(1);
    if (MaybeError error = Assign(*flag, flag->noOptDefVal, /*withoutValue=*/true)) return error;
  }
  return std::nullopt;
}

}  // namespace

MaybeError ParseArguments(FlagSet& set, const std::vector<std::string>& args) {
  set.positional_.clear();
  ++ParseNumber();
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string& arg = *it;
    if (!IsLongForm(arg) && !IsShortForm(arg)) {
      set.positional_.push_back(arg);
      continue;
    }
    if (IsTerminator(arg)) {
      set.positional_.insert(set.positional_.end(), it + 1, args.end());
      return std::nullopt;
    }
    MaybeError error =
        IsLongForm(arg) ? ParseLong(set, it, args.end()) : ParseShortGroup(set, it, args.end());
    if (error) return error;
  }
  return std::nullopt;
}

std::variant<bool, Error> ReadBoolFlag(const FlagSet& set, std::string_view name) {
  return ReadBoolFlag(set.Lookup(name), name);
}

std::variant<bool, Error> ReadBoolFlag(const Flag* flag, std::string_view name) {
  if (flag == nullptr) return Error{"flag accessed but not defined: " + std::string(name)};
  if (flag->value->Type() != "bool") {
    return Error{"trying to get bool value of flag of type " + std::string(flag->value->Type())};
  }
  std::optional<bool> value = ParseBool(flag->value->String());
  if (!value) return Error{"invalid bool value " + Quote(flag->value->String())};
  return *value;
}

}  // namespace wavecast::cmdline
