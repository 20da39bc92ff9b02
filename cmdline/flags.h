// Flags and flag sets: the flag record, the set that indexes flags by long name and shorthand,
// and the parser that reads an argument list into flag values and positional arguments.
//
// A flag record may stand in several sets at once; the set that defined it owns it and the
// others refer to it, so a value assigned through one set is seen through all of them. Parse
// failures are returned as values with their final message texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wavecast/cmdline/completion/answers.h"
#include "wavecast/cmdline/error.h"

namespace wavecast::cmdline {

// The value kind of a flag: its text form, conversion from text and type name.
class FlagValue {
 public:
  virtual ~FlagValue() = default;
  virtual std::string String() const = 0;
  // Sets the value from `text`; on refusal returns the conversion detail.
  virtual MaybeError Set(std::string_view text) = 0;
  virtual std::string_view Type() const = 0;
  // Whether giving the flag again adds to its value (a list) rather than replacing it.
  virtual bool Repeatable() const { return false; }
  // A repeatable value's later occurrences within one parse: adds `text` to the value.
  virtual MaybeError Append(std::string_view text) { return Set(text); }
  // Puts the value back at its default, as a new run starts; `defaultText` is the flag's
  // defValue, the text form the value had when the flag was defined. Setting that text again
  // does it for a kind whose text form reads back; a kind whose does not overrides this.
  virtual void Reset(std::string_view defaultText) { (void)Set(defaultText); }
  // The flag given without a value: sets `noValueDefault`, or a repeatable value adds it after
  // the first occurrence of the parse. A count adds one instead.
  virtual MaybeError SetWithoutValue(std::string_view noValueDefault, bool firstInParse) {
    return firstInParse || !Repeatable() ? Set(noValueDefault) : Append(noValueDefault);
  }
  // The texts a choice accepts, in the order help and completion show them; none for the
  // other kinds.
  virtual std::span<const std::string> Choices() const { return {}; }
  // What help says of the choices after the usage text, " (one of: warn, info)", or nothing.
  virtual std::string ChoicesNote() const { return {}; }
};

// A boolean value, in storage that the caller passes or, for null `storage`, of its own.
class BoolValue final : public FlagValue {
 public:
  explicit BoolValue(bool* storage) : storage_(storage != nullptr ? storage : &own_) {}
  BoolValue(bool* storage, bool initial) : BoolValue(storage) { *storage_ = initial; }
  std::string String() const override { return *storage_ ? "true" : "false"; }
  // Accepts 1 t T TRUE true True and 0 f F FALSE false False; anything else, e.g. "yes":
  //   ParseBool: parsing "yes": invalid syntax
  MaybeError Set(std::string_view text) override;
  std::string_view Type() const override { return "bool"; }
  bool Get() const { return *storage_; }

 private:
  bool* storage_;
  bool own_ = false;
};

// The boolean conversion: true/false for the accepted texts, nothing for any other text.
std::optional<bool> ParseBool(std::string_view text);

// Checks a value that its flag's conversion accepted, or a positional argument, given the
// value's text form; a refusal's text says what the value must be, for example
// "must be between 1 and 65535". cmdline/value_checks.h has the common ones.
using ValueCheck = std::function<MaybeError(std::string_view text)>;

// What execution, help and completion do with a command's flag groups; the functions that make
// groups (flag_groups.h) point each group at them, so a program without groups links none of it.
struct Flag;
struct FlagGroupSteps {
  MaybeError (*check)(const Command& cmd);
  std::string (*helpLines)(const Command& cmd);
  bool (*excludes)(const Command& cmd, const Flag& flag);
};

// A rule over the flags of one command, named by long name in the order messages and help list
// them. At most one: one of them may be given; at least one: one of them must be given; both:
// exactly one; all or none: given together or not at all. Made by AtMostOneOf, AtLeastOneOf,
// ExactlyOneOf and AllOrNone (flag_groups.h).
struct FlagGroup {
  enum class Rule { kAtMostOne, kAtLeastOne, kExactlyOne, kAllOrNone };
  Rule rule;
  std::vector<std::string> names;
  const FlagGroupSteps* steps;
};

// One flag: its names, its help text, its value and how it was given.
struct Flag {
  std::string name{};
  std::string shorthand{};  // empty or one byte
  std::string usage{};
  std::unique_ptr<FlagValue> value{};
  std::string defValue{};     // the value's text form when defined
  bool changed = false;       // set by the first parse that assigns the flag
  std::string noOptDefVal{};  // assigned when the flag is given without a value
  bool hidden = false;
  bool layerFlag = false;  // added by the layer itself (the help flag)
  // Execution refuses to run the command when a required flag was not given.
  bool required = false;
  // A boolean with a hidden companion --no-NAME that sets it to false (DefineNegatableBoolFlag);
  // help lists the two once, as --[no-]NAME, and completion offers both names.
  bool negatable = false;
  // Runs on each value the conversion accepted; its refusal fails the parse.
  ValueCheck check{};
  // Non-empty: the flag still works, is left out of help, and giving it prints this message.
  std::string deprecated{};
  // Where completion takes the flag's values from: a function, else a fixed list of values.
  ArgCompletion completion{};
  std::vector<ValidArg> completionValues{};
  // The parse that last assigned the flag; a repeatable value starts afresh in each parse.
  std::uint64_t assignedInParse = 0;
};

// Whether help lists the flag and counts it as available: neither hidden nor deprecated.
bool IsListed(const Flag& flag);

// The flags of one set, found by long name or shorthand, and the parser over them.
class FlagSet {
 public:
  // `sortedEnumeration` false keeps the order of addition when enumerating.
  explicit FlagSet(bool sortedEnumeration = true) : sortedEnumeration_(sortedEnumeration) {}
  FlagSet(FlagSet&&) = default;
  FlagSet& operator=(FlagSet&&) = default;

  // Enters a flag under its long name and shorthand; both must be free, else the program
  // stops. The set does not take ownership.
  void Add(Flag& flag);
  // Adds each flag of `other`, in its enumeration order, whose name this set lacks.
  void AddAll(const FlagSet& other);
  // Adds the flag unless the set holds its name already, and says whether it did; a shorthand
  // in use stops the program as in Add.
  bool AddIfAbsent(Flag& flag);
  // Takes ownership of a new flag and adds it.
  Flag& Own(std::unique_ptr<Flag> flag);
  // Takes the flag out of the set, and destroys it when the set owns it.
  void Remove(const Flag& flag);
  // Puts every flag of the set back as it was defined: its value at the default (its bound
  // variable too) and its changed mark cleared; and forgets the positional arguments.
  void Reset();

  Flag* Lookup(std::string_view name) const;
  // `shorthand` must be at most one byte; the empty text finds nothing.
  Flag* LookupShorthand(std::string_view shorthand) const;
  bool Changed(std::string_view name) const;

  // The flags in enumeration order: ascending byte order of long names, or order of addition.
  const std::vector<Flag*>& Enumerate() const;
  bool HasAvailableFlags() const;

  // The positional arguments of the latest parse.
  const std::vector<std::string>& Positional() const { return positional_; }
  std::size_t NArg() const { return positional_.size(); }

  // Counts the additions and removals of flags: an unchanged revision means an unchanged set.
  std::size_t Revision() const { return revision_; }

 private:
  friend MaybeError ParseArguments(FlagSet& set, const std::vector<std::string>& args);

  bool sortedEnumeration_;
  // A set holds a handful of flags: sorted vectors find them faster than maps and cost no node
  // allocations, which start-up pays for every flag of every command the layer builds.
  std::vector<Flag*> byName_;  // ascending byte order of long names
  std::vector<Flag*> ordered_;
  std::vector<std::string> positional_;
  std::vector<std::unique_ptr<Flag>> owned_;
  std::size_t revision_ = 0;
};

// Defines a boolean flag in `set`, its value in `storage` (shared by several flags) or in
// storage of its own, and returns it. The default is written into the storage. The flag keeps
// copies of the texts.
Flag& DefineBoolFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                     bool defaultValue, std::string_view usage, bool* storage = nullptr);

// Parses `args` into flag values and positional arguments; the first failure ends the parse.
// A flag without a no-value default takes its value after "=", from the rest of a short
// group, or else from the next argument, whatever that is:
//   --port 9000, --port=9000, -p 9000, -p=9000, -p9000   -> port=9000
//   --port        -> flag needs an argument: --port
//   -p            -> flag needs an argument: 'p' in -p
//   --help        -> help=true
//   --help=0      -> help=false, changed
//   -x            -> unknown shorthand flag: 'x' in -x
//   --he          -> unknown flag: --he
//   ---x          -> bad flag syntax: ---x
//   --help=yes    -> invalid argument "yes" for "-h, --help" flag: ParseBool: parsing "yes": ...
//   -vv           -> v=2, when v counts
//   a -- -h       -> positional a, -h
MaybeError ParseArguments(FlagSet& set, const std::vector<std::string>& args);

// The value of boolean flag `name`, or a failure when it is missing or not boolean.
std::variant<bool, Error> ReadBoolFlag(const FlagSet& set, std::string_view name);
// The same for a flag already found (null: missing) under `name`.
std::variant<bool, Error> ReadBoolFlag(const Flag* flag, std::string_view name);

// "-h, --help" for a flag with a shorthand, else "--no-descriptions".
std::string DisplayName(const Flag& flag);

}  // namespace wavecast::cmdline
