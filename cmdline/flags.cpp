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

std::vector<Flag*>::const_iterator FirstNotBefore(const std::vector<Flag*>& byName,
                                                  std::string_view name) {
  return std::lower_bound(byName.begin(), byName.end(), name,
                          [](const Flag* flag, std::string_view n) { return flag->name < n; });
}

}  // namespace

void FlagSet::Add(Flag& flag) {
  // A command's set holds a handful of flags: room for them at once, rather than growth one
  // allocation at a time (the arena keeps every buffer that growth leaves behind).
  if (ordered_.empty()) {
    byName_.reserve(kTypicalFlags);
    ordered_.reserve(kTypicalFlags);
  }
  const auto at = FirstNotBefore(byName_, flag.name);
  if (at != byName_.end() && (*at)->name == flag.name) Panic("flag redefined: " + flag.name);
  if (flag.shorthand.size() > 1) {
    Panic("flag shorthand " + Quote(flag.shorthand) + " is more than one byte");
  }
  if (const Flag* taken = LookupShorthand(flag.shorthand)) {
    Panic("unable to redefine shorthand " + Quote(flag.shorthand) + ": already used for flag " +
          taken->name);
  }
  byName_.insert(at, &flag);
  ordered_.push_back(&flag);
}

void FlagSet::AddAll(const FlagSet& other) {
  for (Flag* flag : other.Enumerate()) {
    if (Lookup(flag->name) == nullptr) Add(*flag);
  }
}

Flag& FlagSet::Own(std::unique_ptr<Flag> flag) {
  Flag& ref = *flag;
  Add(ref);
  if (owned_.empty()) owned_.reserve(kTypicalFlags);
  owned_.push_back(std::move(flag));
  return ref;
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

MaybeError Assign(Flag& flag, std::string_view text) {
  const bool again = flag.assignedInParse == ParseNumber();
  MaybeError detail =
      again && flag.value->Repeatable() ? flag.value->Append(text) : flag.value->Set(text);
  if (detail) {
    return Error{"invalid argument " + Quote(text) + " for " + Quote(DisplayName(flag)) +
                     " flag: " + detail->text,
                 ErrorKind::kInvalidValue};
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
  if (!TakesNext(*flag)) return Assign(*flag, flag->noOptDefVal);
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
    if (MaybeError error = Assign(*flag, flag->noOptDefVal)) return error;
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
  const Flag* flag = set.Lookup(name);
  if (flag == nullptr) return Error{"flag accessed but not defined: " + std::string(name)};
  if (flag->value->Type() != "bool") {
    return Error{"trying to get bool value of flag of type " + std::string(flag->value->Type())};
  }
  std::optional<bool> value = ParseBool(flag->value->String());
  if (!value) return Error{"invalid bool value " + Quote(flag->value->String())};
  return *value;
}

}  // namespace wavecast::cmdline
