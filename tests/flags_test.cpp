// The flag layer: parsing argument lists into flag values and positional arguments, composing a
// command's flags from its ancestors' persistent flags, the help flag, and misuse that stops
// the program.
#include "wavecast/cmdline/flags.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tests/text_value.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {
namespace {

// What a parse left in a boolean flag: untouched, or assigned false or true.
enum class Value { kDefault, kFalse, kTrue };

// Folds the error alternative into an empty optional, so an expectation of true or false also
// fails when the flag is missing or is not boolean.
std::optional<bool> ReadBool(const FlagSet& set, std::string_view name) {
  std::variant<bool, Error> value = ReadBoolFlag(set, name);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  return std::nullopt;
}

// An untouched flag and one assigned false both read as false, and only the changed mark tells
// them apart, so both are checked. This fits flags whose default is false; one that defaults to
// true would fail for kDefault.
void ExpectFlag(const FlagSet& set, std::string_view name, Value want) {
  EXPECT_EQ(ReadBool(set, name), want == Value::kTrue) << name;
  EXPECT_EQ(set.Changed(name), want != Value::kDefault) << name;
}

// Quoting each argument keeps empty ones and raw bytes such as \xff readable in a failure message.
std::string Describe(const Args& args) {
  std::string out = "args:";
  for (const std::string& arg : args)
    out += " " + Quote(arg);
  return out;
}

using NameList = std::vector<std::string>;

// Keeps the order in which the set enumerates, so comparing the result checks order as well as
// membership.
NameList Names(const FlagSet& set) {
  NameList names;
  for (const Flag* flag : set.Enumerate())
    names.push_back(flag->name);
  return names;
}

// Builds the full refusal of a boolean value. The text goes between plain quotes without escaping,
// so it suits rows whose text has nothing to escape. The display name is "-h, --help", or the long
// form alone where there is no shorthand.
std::string Invalid(std::string_view text, std::string_view displayName) {
  std::string quoted = "\"" + std::string(text) + "\"";
  return "invalid argument " + quoted + " for \"" + std::string(displayName) +
         "\" flag: ParseBool: parsing " + quoted + ": invalid syntax";
}

// Picks the command a row runs on: one with just the help flag, or one that also defines a boolean
// with no shorthand.
enum class Set { kRoot, kShell };

struct ParseCase {
  Set set;
  Args args;
  // The state expected of the help flag, checked in failing rows too.
  Value help;
  Args positional;
  std::string error;  // empty when the parse succeeds
  Value noDescriptions = Value::kDefault;
};

TEST(ParseArgumentsTest, Cases) {
  using enum Value;
  const Set kRoot = Set::kRoot;
  const Set kShell = Set::kShell;
  // A short group is read byte by byte and each boolean is assigned at once, so "-help" sets h and
  // then fails on e, showing the rest as "-elp". For a boolean, "=" starts a value only when
  // something follows it: in "-h=" the h is set and "=" is then looked up as a shorthand of its
  // own. A long flag splits at its first "=", so "--help=1=1" offers the text "1=1".
  const ParseCase cases[] = {
      {kRoot, {}, kDefault, {}, ""},
      {kRoot, {"-h"}, kTrue, {}, ""},
      {kRoot, {"--help"}, kTrue, {}, ""},
      {kRoot, {"-hh"}, kTrue, {}, ""},
      {kRoot, {"--help=true"}, kTrue, {}, ""},
      {kRoot, {"--help=1"}, kTrue, {}, ""},
      {kRoot, {"--help=T"}, kTrue, {}, ""},
      {kRoot, {"-h=t"}, kTrue, {}, ""},
      // Assigned false still counts as given.
      {kRoot, {"--help=false"}, kFalse, {}, ""},
      {kRoot, {"--help=0"}, kFalse, {}, ""},
      {kRoot, {"-h=F"}, kFalse, {}, ""},
      // "=" applies to the byte before it, also inside a group.
      {kRoot, {"-hh=0"}, kFalse, {}, ""},
      {kRoot, {"--help=false", "--help"}, kTrue, {}, ""},
      {kRoot, {"--help", "--help=false"}, kFalse, {}, ""},
      // A boolean flag never takes the next argument as its value.
      {kRoot, {"--help", "true"}, kTrue, {"true"}, ""},
      {kRoot, {"--help="}, kDefault, {}, Invalid("", "-h, --help")},
      {kRoot, {"--help=yes"}, kDefault, {}, Invalid("yes", "-h, --help")},
      {kRoot, {"--help=on"}, kDefault, {}, Invalid("on", "-h, --help")},
      {kRoot, {"--help=tRUE"}, kDefault, {}, Invalid("tRUE", "-h, --help")},
      {kRoot, {"--help=1=1"}, kDefault, {}, Invalid("1=1", "-h, --help")},
      {kRoot, {"-h=yes"}, kDefault, {}, Invalid("yes", "-h, --help")},
      // A refused value leaves what an earlier argument assigned.
      {kRoot, {"-h", "--help=yes"}, kTrue, {}, Invalid("yes", "-h, --help")},
      {kRoot, {"-h="}, kTrue, {}, "unknown shorthand flag: '=' in -="},
      {kRoot, {"-help"}, kTrue, {}, "unknown shorthand flag: 'e' in -elp"},
      {kRoot, {"-hx"}, kTrue, {}, "unknown shorthand flag: 'x' in -x"},
      {kRoot, {"-x=1"}, kDefault, {}, "unknown shorthand flag: 'x' in -x=1"},
      {kRoot, {"--HELP"}, kDefault, {}, "unknown flag: --HELP"},
      {kRoot, {"--h"}, kDefault, {}, "unknown flag: --h"},
      {kRoot, {"--he"}, kDefault, {}, "unknown flag: --he"},
      {kRoot, {"--he=true"}, kDefault, {}, "unknown flag: --he"},
      {kRoot, {"--version"}, kDefault, {}, "unknown flag: --version"},
      {kRoot, {"-v"}, kDefault, {}, "unknown shorthand flag: 'v' in -v"},
      {kRoot, {"---x"}, kDefault, {}, "bad flag syntax: ---x"},
      {kRoot, {"---"}, kDefault, {}, "bad flag syntax: ---"},
      {kRoot, {"--=x"}, kDefault, {}, "bad flag syntax: --=x"},
      {kRoot, {"--="}, kDefault, {}, "bad flag syntax: --="},
      {kRoot, {"--no-descriptions"}, kDefault, {}, "unknown flag: --no-descriptions"},
      {kRoot, {"-", "", "x"}, kDefault, {"-", "", "x"}, ""},
      {kRoot, {"a", "--", "-h", "--"}, kDefault, {"a", "-h", "--"}, ""},
      {kRoot, {"--", "--bogus"}, kDefault, {"--bogus"}, ""},
      // Short groups meant for a test runner are dropped whole; the parse goes on after them.
      {kRoot, {"-test.v", "a"}, kDefault, {"a"}, ""},
      {kRoot, {"-htest.v"}, kTrue, {}, ""},
      {kRoot, {"-xtest."}, kDefault, {}, "unknown shorthand flag: 'x' in -xtest."},
      {kRoot, {"--test.v"}, kDefault, {}, "unknown flag: --test.v"},
      // The first failure ends the parse; later arguments are not examined.
      {kRoot, {"--bogus", "-h"}, kDefault, {}, "unknown flag: --bogus"},
      {kRoot, {"a", "-h", "--bogus", "b", "--help=yes"}, kTrue, {"a"}, "unknown flag: --bogus"},
      // The failing byte is shown as the code point of its value.
      {kRoot, {"-é"}, kDefault, {}, "unknown shorthand flag: 'Ã' in -é"},
      {kRoot, {"-\xff"}, kDefault, {}, "unknown shorthand flag: 'ÿ' in -\xff"},
      {kRoot, {"-\x85"}, kDefault, {}, "unknown shorthand flag: '\\u0085' in -\x85"},
      {kRoot, {"-h\x01"}, kTrue, {}, "unknown shorthand flag: '\\x01' in -\x01"},
      {kShell, {"--no-descriptions"}, kDefault, {}, "", kTrue},
      {kShell, {"--no-descriptions=false", "-h"}, kTrue, {}, "", kFalse},
      {kShell, {"--no-descriptions=2"}, kDefault, {}, Invalid("2", "--no-descriptions")},
      {kShell, {"-n"}, kDefault, {}, "unknown shorthand flag: 'n' in -n"},
  };
  for (const ParseCase& row : cases) {
    SCOPED_TRACE(Describe(row.args) + (row.set == kShell ? " on the shell set" : ""));
    Command cmd;
    // Declared inside the loop, so each row starts with its own storage next to its own command.
    bool noDescriptions = false;
    if (row.set == kShell) {
      cmd.use = "bash";
      DefineBoolFlag(Flags(cmd), "no-descriptions", "", false, "disable completion descriptions",
                     &noDescriptions);
    } else {
      cmd.use = "wavecast";
    }
    // Called after the name is set, since the usage text of the help flag is built from it.
    AttachHelp(cmd);
    FlagSet& set = Flags(cmd);

    MaybeError error = ParseArguments(set, row.args);
    EXPECT_EQ(error ? error->text : "", row.error);
    // Checked after failures too: arguments collected before the failing one stay, as in the row
    // that expects "a" before "--bogus".
    EXPECT_EQ(set.Positional(), row.positional);
    ExpectFlag(set, "help", row.help);
    if (row.set == kShell) {
      ExpectFlag(set, "no-descriptions", row.noDescriptions);
      // Checks the caller's variable apart from the flag record, which the previous call covers.
      EXPECT_EQ(noDescriptions, row.noDescriptions == kTrue);
    }
  }
}

// Accepted spellings are all lower case, all upper case or capitalised, plus single letters and
// digits. Mixed forms such as "tRUE" and texts with blanks are refused, so the conversion neither
// ignores case nor trims.
TEST(ParseArgumentsTest, BooleanConversionAcceptsExactlyTheListedTexts) {
  struct Row {
    std::string_view text;
    std::optional<bool> value;  // none: refused
  };
  const Row rows[] = {
      {"1", true},
      {"t", true},
      {"T", true},
      {"TRUE", true},
      {"true", true},
      {"True", true},
      {"0", false},
      {"f", false},
      {"F", false},
      {"FALSE", false},
      {"false", false},
      {"False", false},
      {"", std::nullopt},
      {"tRUE", std::nullopt},
      {"fALSE", std::nullopt},
      {" true", std::nullopt},
      {"true ", std::nullopt},
      {"yes", std::nullopt},
      {"no", std::nullopt},
      {"2", std::nullopt},
      {"truee", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Quote(row.text));
    Command cmd;
    cmd.use = "wavecast";
    AttachHelp(cmd);
    FlagSet& set = Flags(cmd);
    // Start from the opposite value, so that an accepted text that assigns nothing shows.
    bool start = !row.value.value_or(false);
    // For "t", which should give true, the start is false through "--help=false". A refused row
    // has no value, so value_or(false) makes its start true, set with "-h".
    ASSERT_FALSE(ParseArguments(set, {start ? "-h" : "--help=false"}));
    MaybeError error = ParseArguments(set, {"--help=" + std::string(row.text)});
    EXPECT_EQ(error.has_value(), !row.value.has_value());
    // For a refused text the expected result is the starting value, so this line also shows that
    // the failed parse assigned nothing.
    EXPECT_EQ(ReadBool(set, "help"), row.value.value_or(start));
  }
}

// One set goes through several parses. Flag values and their changed marks last until something
// assigns them again, while the positional arguments are dropped at the start of each parse, even
// one that fails or has no arguments.
TEST(ParseArgumentsTest, LaterParsesKeepValuesAndStartNewPositionals) {
  Command cmd;
  cmd.use = "wavecast";
  AttachHelp(cmd);
  FlagSet& set = Flags(cmd);

  ASSERT_FALSE(ParseArguments(set, {"a", "-h", "b"}));
  EXPECT_EQ(set.Positional(), (Args{"a", "b"}));
  ASSERT_FALSE(ParseArguments(set, {"c"}));
  EXPECT_EQ(set.Positional(), Args{"c"});
  // The parse of "c" did not mention help, so both the value and the mark from the first parse
  // remain.
  ExpectFlag(set, "help", Value::kTrue);
  ASSERT_FALSE(ParseArguments(set, {"--help=false"}));
  EXPECT_EQ(set.NArg(), 0u);
  ExpectFlag(set, "help", Value::kFalse);
  // The parse stops at the unknown flag: "d" was already collected and "e" is never reached.
  ASSERT_TRUE(ParseArguments(set, {"d", "--bogus", "e"}));
  EXPECT_EQ(set.Positional(), Args{"d"});
  ASSERT_FALSE(ParseArguments(set, {}));
  EXPECT_EQ(set.NArg(), 0u);
  // Neither the failed parse nor the empty one touched the flag, so the earlier false still counts
  // as given.
  ExpectFlag(set, "help", Value::kFalse);
}

TEST(DefineBoolFlagTest, SharedStorageAndDefaults) {
  // Starts true so that the false written by the first definition shows.
  bool shared = true;
  FlagSet zsh;
  FlagSet fish;
  Flag& zshFlag = DefineBoolFlag(zsh, "no-descriptions", "", false, "usage", &shared);
  EXPECT_FALSE(shared);
  EXPECT_EQ(zshFlag.defValue, "false");
  EXPECT_EQ(zshFlag.noOptDefVal, "true");
  // A second definition over the same variable writes the default again, so it has to come before
  // the parse; afterwards it would reset what the parse assigned.
  DefineBoolFlag(fish, "no-descriptions", "", false, "usage", &shared);

  ASSERT_FALSE(ParseArguments(zsh, {"--no-descriptions"}));
  EXPECT_TRUE(shared);
  // The other set was never parsed. It reads true because both values look at the same variable.
  EXPECT_EQ(ReadBool(fish, "no-descriptions"), true);
  // The changed mark belongs to the record, not to the storage.
  EXPECT_FALSE(fish.Changed("no-descriptions"));

  Flag& on = DefineBoolFlag(zsh, "on", "", true, "usage");
  EXPECT_EQ(on.defValue, "true");
  EXPECT_EQ(ReadBool(zsh, "on"), true);
  // The flag defined just above has storage of its own, so its default leaves the shared variable
  // alone.
  EXPECT_EQ(ReadBool(zsh, "no-descriptions"), true);
}

TEST(ReadBoolFlagTest, FailsForMissingAndNonBooleanFlags) {
  FlagSet set;
  // The record is put together by hand because it needs a value type that no boolean definition
  // would create.
  auto flag = std::make_unique<Flag>();
  flag->name = "mode";
  // The text "true" is deliberate: the read has to fail on the kind of value, not on what it says.
  flag->value = std::make_unique<TextValue>("true");
  // Own takes over the record, so the local pointer is empty from here on.
  set.Own(std::move(flag));
  DefineBoolFlag(set, "help", "h", true, "usage");

  EXPECT_TRUE(std::holds_alternative<Error>(ReadBoolFlag(set, "mode")));
  EXPECT_TRUE(std::holds_alternative<Error>(ReadBoolFlag(set, "missing")));
  // Reading goes by full name, so a shorthand is as unknown as a missing flag.
  EXPECT_TRUE(std::holds_alternative<Error>(ReadBoolFlag(set, "h")));
  EXPECT_EQ(ReadBool(set, "help"), true);
}

// Byte order puts capitals before small letters, B being 0x42 and a 0x61. A name starting with the
// UTF-8 byte 0xC3 sorts after the ASCII names, where a locale would usually place it among the
// letters.
TEST(FlagSetTest, EnumeratesInByteOrderOfNames) {
  FlagSet set;
  for (const char* name : {"zeta", "\xc3\xa9t\xc3\xa9", "b", "B", "a"}) {
    DefineBoolFlag(set, name, "", false, "usage");
  }
  EXPECT_EQ(Names(set), (NameList{"B", "a", "b", "zeta", "\xc3\xa9t\xc3\xa9"}));
  // Adding after an enumeration sorts again.
  DefineBoolFlag(set, "A", "", false, "usage");
  EXPECT_EQ(Names(set), (NameList{"A", "B", "a", "b", "zeta", "\xc3\xa9t\xc3\xa9"}));

  // With sorting off, the set keeps the order in which flags were added. It refers to records that
  // the first set owns, so that set has to outlive it.
  FlagSet inOrder(/*sortedEnumeration=*/false);
  for (const char* name : {"zeta", "a", "B"})
    inOrder.Add(*set.Lookup(name));
  EXPECT_EQ(Names(inOrder), (NameList{"zeta", "a", "B"}));
}

TEST(FlagSetDeathTest, MisuseStopsTheProgram) {
  // In this style each death check starts the test program again and reruns the test up to that
  // statement, instead of only forking. The setup above a check therefore has to give the same
  // result every time.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FlagSet set;
  DefineBoolFlag(set, "help", "h", false, "usage");
  EXPECT_DEATH(DefineBoolFlag(set, "help", "", false, "usage"), "flag redefined: help");
  // The names differ, so it is the shorthand alone that collides here.
  EXPECT_DEATH(DefineBoolFlag(set, "host", "h", false, "usage"),
               "shorthand \"h\": already used for flag help");
  EXPECT_DEATH(DefineBoolFlag(set, "wide", "wd", false, "usage"), "\"wd\" is more than one byte");
  // A record built by hand skips the definition functions, so this shows that Add checks the
  // shorthand too.
  Flag record;
  record.name = "record";
  record.shorthand = "rs";
  EXPECT_DEATH(set.Add(record), "\"rs\" is more than one byte");
  // Looking up a shorthand that is too long stops the program rather than reporting that nothing
  // was found.
  EXPECT_DEATH(set.LookupShorthand("hh"), "more than one byte: \"hh\"");
}

// root (persistent: verbose, shared; local: root-only)
//   child (local: local; persistent: shared, child-persist)
//     leaf (local: leaf-only)
class CommandFlagsTest : public ::testing::Test {
 protected:
  // The tree is linked before any test defines a flag, so the flags have to be found when a set is
  // asked for and not when a command is added.
  void SetUp() override {
    root.use = "root";
    child.use = "child";
    leaf.use = "leaf";
    AddCommand(root, {&child});
    AddCommand(child, {&leaf});
  }

  // The tree links these commands by address, so they are members that last for the whole test.
  Command root;
  Command child;
  Command leaf;
};

// Follows the sets a command derives from its own flags and its ancestors' persistent ones, and
// checks by address that they share records instead of copying them.
TEST_F(CommandFlagsTest, DerivedSets) {
  Flag& verbose = DefineBoolFlag(PersistentFlags(root), "verbose", "v", false, "usage");
  Flag& rootShared = DefineBoolFlag(PersistentFlags(root), "shared", "", false, "usage");
  DefineBoolFlag(Flags(root), "root-only", "", false, "usage");
  DefineBoolFlag(Flags(child), "local", "l", false, "usage");
  // Gives the child a persistent flag with the same name as the root's, so the two can be told
  // apart only by address.
  Flag& childShared = DefineBoolFlag(PersistentFlags(child), "shared", "", false, "usage");
  DefineBoolFlag(PersistentFlags(child), "child-persist", "", false, "usage");
  DefineBoolFlag(Flags(leaf), "leaf-only", "", false, "usage");

  struct Row {
    Command* cmd;
    NameList flags;
    NameList local;
    NameList inherited;
    NameList localNonPersistent;
  };
  // For the child, "shared" counts as local although the root has one too, and only "verbose" is
  // inherited. For the leaf, the child's persistent flags are inherited and "local" is absent,
  // since a plain flag is not handed down. The last column leaves out a command's own persistent
  // flags.
  const Row rows[] = {
      {&root,
       {"root-only", "shared", "verbose"},
       {"root-only", "shared", "verbose"},
       {},
       {"root-only"}},
      {&child,
       {"child-persist", "local", "shared", "verbose"},
       {"child-persist", "local", "shared"},
       {"verbose"},
       {"local"}},
      {&leaf,
       {"child-persist", "leaf-only", "shared", "verbose"},
       {"leaf-only"},
       {"child-persist", "shared", "verbose"},
       {"leaf-only"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cmd->use);
    // The derived sets are asked for before the test composes the command, so a caller does not
    // have to compose first.
    EXPECT_EQ(Names(LocalFlags(*row.cmd)), row.local);
    EXPECT_EQ(Names(InheritedFlags(*row.cmd)), row.inherited);
    FlagSet localNonPersistent = LocalNonPersistentFlags(*row.cmd);
    EXPECT_EQ(Names(localNonPersistent), row.localNonPersistent);
    EXPECT_EQ(Names(ComposeFlagSet(*row.cmd)), row.flags);
  }

  // The nearest ancestor's flag wins, and the sets refer to one record.
  EXPECT_EQ(ComposeFlagSet(root).Lookup("shared"), &rootShared);
  EXPECT_EQ(ComposeFlagSet(child).Lookup("shared"), &childShared);
  EXPECT_EQ(ComposeFlagSet(leaf).Lookup("shared"), &childShared);
  EXPECT_EQ(InheritedFlags(leaf).Lookup("shared"), &childShared);
  EXPECT_EQ(ComposeFlagSet(leaf).LookupShorthand("v"), &verbose);
  // The leaf has no such flag of its own: the shorthand leads to the root's record, and the
  // assignment shows there.
  ASSERT_FALSE(ParseCommandFlags(leaf, {"-v"}));
  EXPECT_EQ(ReadBool(PersistentFlags(root), "verbose"), true);
  EXPECT_TRUE(verbose.changed);

  // Composition runs again on every use and picks up flags defined since.
  DefineBoolFlag(PersistentFlags(root), "added-late", "", false, "usage");
  EXPECT_EQ(Names(InheritedFlags(leaf)),
            (NameList{"added-late", "child-persist", "shared", "verbose"}));
  EXPECT_EQ(Names(ComposeFlagSet(leaf)),
            (NameList{"added-late", "child-persist", "leaf-only", "shared", "verbose"}));
  EXPECT_EQ(Names(LocalFlags(root)), (NameList{"added-late", "root-only", "shared", "verbose"}));

  // A flag defined after composition brought in the ancestor's flag of that name is still one
  // of the command's own, and wins where the command's flags are consulted.
  ASSERT_EQ(ComposeFlagSet(child).Lookup("added-late"), PersistentFlags(root).Lookup("added-late"));
  Flag& childLate = DefineBoolFlag(PersistentFlags(child), "added-late", "", false, "usage");
  EXPECT_EQ(LocalFlags(child).Lookup("added-late"), &childLate);
  EXPECT_EQ(ComposeFlagSet(child).Lookup("added-late"), &childLate);
  EXPECT_EQ(InheritedFlags(leaf).Lookup("added-late"), &childLate);
  // Hides the child's flag of that name from the leaf alone; the child keeps its own.
  Flag& leafShared = DefineBoolFlag(Flags(leaf), "shared", "s", false, "usage");
  EXPECT_EQ(ComposeFlagSet(leaf).Lookup("shared"), &leafShared);
  EXPECT_EQ(LocalFlags(leaf).Lookup("shared"), &leafShared);
  // A name the command defines itself drops out of its inherited set, so no flag is listed both as
  // its own and as inherited.
  EXPECT_EQ(InheritedFlags(leaf).Lookup("shared"), nullptr);
  ASSERT_FALSE(ParseCommandFlags(leaf, {"--shared", "x"}));
  EXPECT_TRUE(leafShared.changed);
  EXPECT_FALSE(childShared.changed);
  // Composing again after the parse returns the set that was parsed and keeps its positional
  // arguments, so callers can fetch it afresh and still read them.
  EXPECT_EQ(ComposeFlagSet(leaf).Positional(), Args{"x"});
}

TEST_F(CommandFlagsTest, MovedCommandInheritsFromItsNewAncestors) {
  Flag& rootVerbose = DefineBoolFlag(PersistentFlags(root), "verbose", "v", false, "usage");
  Flag& childQuiet = DefineBoolFlag(PersistentFlags(child), "quiet", "q", false, "usage");
  EXPECT_EQ(Names(InheritedFlags(leaf)), (NameList{"quiet", "verbose"}));

  // Once detached, the leaf has no ancestors. What it inherited has to vanish from its sets, as
  // the two checks below show.
  RemoveCommand(child, {&leaf});
  EXPECT_EQ(Names(ComposeFlagSet(leaf)), NameList{});
  EXPECT_EQ(FindCommandFlag(leaf, "verbose"), nullptr);
  AddCommand(root, {&leaf});
  EXPECT_EQ(Names(InheritedFlags(leaf)), NameList{"verbose"});
  // The flag q belongs to the child, which is no longer above the leaf, so a leftover from the old
  // place would be found here.
  EXPECT_EQ(ComposeFlagSet(leaf).LookupShorthand("q"), nullptr);
  EXPECT_EQ(FindCommandFlag(leaf, "verbose"), &rootVerbose);
  EXPECT_EQ(FindCommandFlag(child, "quiet"), &childQuiet);
}

// The search takes the command's own plain flags first, then its own persistent ones, then the
// persistent flags of its ancestors, nearest first. It never goes down the tree.
TEST_F(CommandFlagsTest, FindCommandFlagOrder) {
  Flag& rootX = DefineBoolFlag(PersistentFlags(root), "x", "", false, "usage");
  Flag& rootZ = DefineBoolFlag(PersistentFlags(root), "z", "", false, "usage");
  Flag& childX = DefineBoolFlag(PersistentFlags(child), "x", "", false, "usage");
  Flag& childLocalY = DefineBoolFlag(Flags(child), "y", "", false, "usage");
  // A command's plain and persistent flags are separate sets, so both can define y without a
  // redefinition error.
  Flag& childPersistentY = DefineBoolFlag(PersistentFlags(child), "y", "", false, "usage");

  struct Row {
    Command* cmd;
    std::string_view name;
    const Flag* want;
  };
  // The child finds its plain y, but the leaf below it finds the persistent y, because the plain
  // one is not handed down. The root finds no y at all.
  const Row rows[] = {
      {&child, "y", &childLocalY}, {&child, "x", &childX},          {&child, "z", &rootZ},
      {&leaf, "x", &childX},       {&leaf, "y", &childPersistentY}, {&root, "x", &rootX},
      {&root, "y", nullptr},       {&leaf, "none", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cmd->use + " " + std::string(row.name));
    EXPECT_EQ(FindCommandFlag(*row.cmd, row.name), row.want);
  }
}

// The usage names the command by the first word of its use line, so "help [command]" gives "help
// for help", and an empty line falls back to "this command".
TEST(AttachHelpTest, DefinesTheLayerHelpFlag) {
  struct Row {
    std::string use;
    std::string usage;
  };
  const Row rows[] = {
      {"wavecast", "help for wavecast"},
      {"help [command]", "help for help"},
      {"", "help for this command"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Quote(row.use));
    Command cmd;
    cmd.use = row.use;
    AttachHelp(cmd);
    Flag* help = Flags(cmd).Lookup("help");
    // Has to stop the test on null, because the lines below read through the pointer.
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->usage, row.usage);
    EXPECT_EQ(Flags(cmd).LookupShorthand("h"), help);
    EXPECT_EQ(help->value->Type(), "bool");
    EXPECT_EQ(help->defValue, "false");
    EXPECT_EQ(help->noOptDefVal, "true");
    // Marks a help flag that AttachHelp made itself. One that the program defines, as in the next
    // test, leaves it false.
    EXPECT_TRUE(help->layerFlag);
    EXPECT_FALSE(help->changed);
    // A second call keeps the flag rather than stopping on a redefinition.
    AttachHelp(cmd);
    EXPECT_EQ(Flags(cmd).Lookup("help"), help);
  }
}

// An existing flag named help wins, whether it is the command's own or inherited, and AttachHelp
// leaves it as it is. A second definition on the same command would stop the program.
TEST_F(CommandFlagsTest, AttachHelpKeepsAnExistingHelpFlag) {
  Flag& own = DefineBoolFlag(Flags(leaf), "help", "", false, "own help");
  AttachHelp(leaf);
  EXPECT_EQ(Flags(leaf).Lookup("help"), &own);
  EXPECT_FALSE(own.layerFlag);
  // The existing flag has no shorthand, and none is added for it.
  EXPECT_EQ(Flags(leaf).LookupShorthand("h"), nullptr);

  // One handed down by an ancestor counts too.
  Flag& inherited = DefineBoolFlag(PersistentFlags(root), "help", "h", false, "root help");
  AttachHelp(child);
  EXPECT_EQ(ComposeFlagSet(child).Lookup("help"), &inherited);
  // The inherited flag is seen through composition and not copied into the child's own set, which
  // stays without a help flag.
  EXPECT_EQ(Flags(child).Lookup("help"), nullptr);
  EXPECT_FALSE(inherited.layerFlag);
}

TEST_F(CommandFlagsTest, ParseCommandFlags) {
  Flag& verbose = DefineBoolFlag(PersistentFlags(root), "verbose", "v", false, "usage");
  AttachHelp(leaf);
  ASSERT_FALSE(ParseCommandFlags(child, {"a", "--verbose"}));
  EXPECT_TRUE(verbose.changed);
  EXPECT_EQ(ComposeFlagSet(child).Positional(), Args{"a"});

  // With flag parsing off nothing is assigned or collected.
  leaf.flagParsing = false;
  // Even an unknown flag gives no error here, since the arguments are not examined at all.
  EXPECT_FALSE(ParseCommandFlags(leaf, {"-h", "--bogus", "b"}));
  ExpectFlag(ComposeFlagSet(leaf), "help", Value::kDefault);
  EXPECT_EQ(ComposeFlagSet(leaf).NArg(), 0u);
}

// An error goes to the nearest hook, looking from the command itself up through its ancestors.
// With no hook on that path it comes back unchanged.
TEST_F(CommandFlagsTest, FlagErrorHookChain) {
  EXPECT_EQ(ApplyFlagErrorHook(leaf, Error{"unknown flag: --x"}).text, "unknown flag: --x");

  // The hook is given the command the error belongs to, not the one that holds the hook, so the
  // root's hook can name the leaf.
  root.flagErrorHook = [](Command& cmd, Error error) {
    return Error{"root hook for " + std::string(Name(cmd)) + ": " + error.text};
  };
  EXPECT_EQ(ApplyFlagErrorHook(leaf, Error{"e"}).text, "root hook for leaf: e");
  EXPECT_EQ(ApplyFlagErrorHook(root, Error{"e"}).text, "root hook for root: e");

  // A nearer hook replaces the root's rather than wrapping it: for the leaf the text is "child
  // hook: e" with no trace of the root's words. The root's own errors still go to its own hook.
  child.flagErrorHook = [](Command&, Error error) { return Error{"child hook: " + error.text}; };
  EXPECT_EQ(ApplyFlagErrorHook(leaf, Error{"e"}).text, "child hook: e");
  EXPECT_EQ(ApplyFlagErrorHook(root, Error{"e"}).text, "root hook for root: e");
}

}  // namespace
}  // namespace wavecast::cmdline
