// Command lookup on a tree shaped like the program's: selection of the command and the remaining
// arguments, the unknown-command message with its suggestions, edit distance, the argument rules,
// called-as words, and the derived names, paths and use lines.
#include "wavecast/cmdline/lookup.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/help_internal.h"

namespace wavecast::cmdline {
namespace {

using Words = std::vector<std::string>;

// Gives a command an action and so makes it runnable; the idle command further down has neither an
// action nor subcommands and is never suggested.
MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

// Reduces an error to its text so that one EXPECT_EQ covers both outcomes: no error becomes
// nullopt, which stays distinct from an error whose text is empty.
std::optional<std::string> TextOf(const MaybeError& error) {
  if (!error) return std::nullopt;
  return error->text;
}

// The program's tree as a run sees it at lookup: version, help, completion with its four
// shells, and the hidden request command; only the shells have a flag (a shared boolean).
class LookupTest : public testing::Test {
 protected:
  // Adding order matters, because suggestions come out in subcommand order: version, then help,
  // completion and the request command. The tree points at the fixture's own members. GoogleTest
  // builds a new fixture for each test, so a test may change rules, flags or hidden marks without
  // affecting the next one.
  LookupTest() {
    AddCommand(root, {&version});
    AddHelpCommand(root);
    // The four shells pass the address of the same variable, so they share one value. The flag
    // goes on each shell and not on completion, which is why lookup treats the same word
    // differently at the two levels.
    for (Command* shell : {&bash, &zsh, &fish, &powershell}) {
      DefineBoolFlag(Flags(*shell), "no-descriptions", "", false, "disable completion descriptions",
                     &noDescriptions);
    }
    AddCommand(completion, {&bash, &zsh, &fish, &powershell});
    AddCommand(root, {&completion, &request});
  }

  // Declared ahead of the commands whose flag definitions receive its address, so it is destroyed
  // after them.
  bool noDescriptions = false;
  Command root{.use = "wavecast", .shortDesc = "A socket.io server", .action = Succeed};
  Command version{.use = "version", .shortDesc = "Print the version", .action = Succeed};
  // Has no action, so it counts as available only through its subcommands; hiding the four shells
  // takes it out of the suggestions.
  Command completion{.use = "completion", .argRule = NoArgs()};
  // With flagsInUseLine off, the full use line stays "wavecast completion bash" although a flag is
  // defined, whereas zsh, which keeps the default, gets " [flags]" appended.
  Command bash{.use = "bash", .action = Succeed, .argRule = NoArgs(), .flagsInUseLine = false};
  Command zsh{.use = "zsh", .action = Succeed, .argRule = NoArgs()};
  Command fish{.use = "fish", .action = Succeed, .argRule = NoArgs()};
  Command powershell{.use = "powershell", .action = Succeed, .argRule = NoArgs()};
  // The name is only the first word of the use text, "__complete". Lookup accepts the alias as
  // well and still reports the path under the name. Being hidden keeps the command out of
  // suggestions but does not stop an exact match.
  Command request{.use = "__complete [command-line]",
                  .aliases = {"__completeNoDesc"},
                  .action = Succeed,
                  .argRule = MinimumArgs(1),
                  .hidden = true,
                  .flagsInUseLine = false,
                  .flagParsing = false};
};

// One command line and what lookup must make of it. The selected path and the remaining words are
// checked even when an error is expected, since a refused word still leaves the root selected with
// its arguments intact.
struct SelectionRow {
  Args args;
  std::string selected;  // command path of the selected command
  Args remaining;
  std::optional<std::string> error;
};

// Resolves the rows one after another on the same tree. Lookup leaves called-as words behind on
// the commands, but no row's expectation depends on what an earlier row left.
void ExpectSelections(Command& root, const std::vector<SelectionRow>& rows) {
  for (const SelectionRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    const Resolution result = ResolveCommand(root, row.args);
    // Must come before the dereference below. A fatal assertion only returns from this helper: the
    // remaining rows are skipped, but the calling test goes on.
    ASSERT_NE(result.command, nullptr);
    EXPECT_EQ(CommandPath(*result.command), row.selected);
    EXPECT_EQ(result.remaining, row.remaining);
    EXPECT_EQ(TextOf(result.error), row.error);
  }
}

constexpr const char* kRoot = "wavecast";
// The block follows the message directly, so it brings its own blank line; each suggestion sits on
// a tab-indented line that ends in a newline.
const std::string kSuggestVersion = "\n\nDid you mean this?\n\tversion\n";
const std::string kSuggestCompletion = "\n\nDid you mean this?\n\tcompletion\n";

// Takes the word already quoted and escaped, so a row spells out the exact form it expects. The
// path is fixed to the root's, the only command for which lookup produces this message in these
// tests.
std::string Unknown(const std::string& quotedWord, const std::string& block = "") {
  return "unknown command " + quotedWord + " for \"wavecast\"" + block;
}

// A word is a candidate command only if it is neither a flag nor the value of one, and nothing
// after "--" is a candidate. An undefined flag without "=" is assumed to take a value: in "-x 1
// version", "1" belongs to -x, version is selected, and "-x 1" remains. In "-x version" nothing is
// left to look up, so the root is selected without an error. Only the selecting word is removed,
// so "version version" leaves one "version".
TEST_F(LookupTest, SelectsCommandAndRemainingArguments) {
  // The search restarts at each level with that command's own flags. For "completion
  // --no-descriptions bash zsh", completion is selected first; the flag is unknown there and takes
  // "bash", so "zsh" is the next command word and "--no-descriptions bash" remains. In the
  // suggestion rows "versionxx" is two edits from "version" and qualifies, while "versionxxx" is
  // three edits away and does not; "comp" qualifies only as a prefix, being six edits short of
  // "completion".
  ExpectSelections(
      root,
      {
          {{}, kRoot, {}, std::nullopt},
          {{"version", "a", "b"}, "wavecast version", {"a", "b"}, std::nullopt},
          {{"version", "version"}, "wavecast version", {"version"}, std::nullopt},
          {{"help", "version"}, "wavecast help", {"version"}, std::nullopt},
          {{"foo"}, kRoot, {"foo"}, "unknown command \"foo\" for \"wavecast\""},
          // Only the first command word is looked up.
          {{"foo", "version"}, kRoot, {"foo", "version"}, Unknown("\"foo\"")},
          {{"versio"},
           kRoot,
           {"versio"},
           "unknown command \"versio\" for \"wavecast\"\n\nDid you mean this?\n\tversion\n"},
          {{"versions"}, kRoot, {"versions"}, Unknown("\"versions\"", kSuggestVersion)},
          {{"vresion"}, kRoot, {"vresion"}, Unknown("\"vresion\"", kSuggestVersion)},
          // Matching is case-sensitive; suggesting is not.
          {{"VERSION"}, kRoot, {"VERSION"}, Unknown("\"VERSION\"", kSuggestVersion)},
          // A prefix is suggested, never accepted.
          {{"ver"}, kRoot, {"ver"}, Unknown("\"ver\"", kSuggestVersion)},
          {{"versionxx"}, kRoot, {"versionxx"}, Unknown("\"versionxx\"", kSuggestVersion)},
          {{"versionxxx"}, kRoot, {"versionxxx"}, Unknown("\"versionxxx\"")},
          {{"completoin"}, kRoot, {"completoin"}, Unknown("\"completoin\"", kSuggestCompletion)},
          {{"comp"}, kRoot, {"comp"}, Unknown("\"comp\"", kSuggestCompletion)},
          // Neither the help command nor hidden commands are suggested.
          {{"hlep"}, kRoot, {"hlep"}, Unknown("\"hlep\"")},
          {{"helpp"}, kRoot, {"helpp"}, Unknown("\"helpp\"")},
          {{"Help"}, kRoot, {"Help"}, Unknown("\"Help\"")},
          {{"__complet"}, kRoot, {"__complet"}, Unknown("\"__complet\"")},
          {{"__completenodesc"}, kRoot, {"__completenodesc"}, Unknown("\"__completenodesc\"")},
          // No flag is defined on the root yet, so these take the next word as their value.
          {{"--help", "version"}, kRoot, {"--help", "version"}, std::nullopt},
          {{"-h", "version"}, kRoot, {"-h", "version"}, std::nullopt},
          {{"--help", "foo", "bar"}, kRoot, {"--help", "foo", "bar"}, Unknown("\"bar\"")},
          {{"foo", "--help"}, kRoot, {"foo", "--help"}, Unknown("\"foo\"")},
          {{"-x", "version"}, kRoot, {"-x", "version"}, std::nullopt},
          {{"-x", "1", "version"}, "wavecast version", {"-x", "1"}, std::nullopt},
          {{"version", "--help"}, "wavecast version", {"--help"}, std::nullopt},
          {{"--", "version"}, kRoot, {"--", "version"}, std::nullopt},
          {{"version", "--", "completion"}, "wavecast version", {"--", "completion"}, std::nullopt},
          // Passed over: the empty text, a lone dash, words with "=", short flag groups.
          {{"", "version"}, "wavecast version", {""}, std::nullopt},
          {{"-", "version"}, "wavecast version", {"-"}, std::nullopt},
          {{"--x=1", "version"}, "wavecast version", {"--x=1"}, std::nullopt},
          {{"-x=1", "version"}, "wavecast version", {"-x=1"}, std::nullopt},
          {{"-abc", "version"}, "wavecast version", {"-abc"}, std::nullopt},
          // Below the root the argument rules decide later, not lookup.
          {{"completion", "bsh"}, "wavecast completion", {"bsh"}, std::nullopt},
          {{"completion", "bash", "x"}, "wavecast completion bash", {"x"}, std::nullopt},
          {{"__completeNoDesc"}, "wavecast __complete", {}, std::nullopt},
          {{"__complete", "version", "--help"},
           "wavecast __complete",
           {"version", "--help"},
           std::nullopt},
          // no-descriptions stands alone on the shells, but on completion it is undefined and
          // takes the next word as its value.
          {{"completion", "bash", "--no-descriptions", "x"},
           "wavecast completion bash",
           {"--no-descriptions", "x"},
           std::nullopt},
          {{"completion", "--no-descriptions", "bash"},
           "wavecast completion",
           {"--no-descriptions", "bash"},
           std::nullopt},
          {{"completion", "--no-descriptions", "bash", "zsh"},
           "wavecast completion zsh",
           {"--no-descriptions", "bash"},
           std::nullopt},
      });
}

// Counterpart of the undefined-flag rows above: once help is a known boolean, the word after it is
// looked up. "--help foo bar" therefore complains about "foo", where the bare tree took "foo" as a
// value and complained about "bar".
TEST_F(LookupTest, DefinedBooleanFlagsDoNotTakeTheNextWord) {
  AttachHelp(root);
  // Serves the row "completion -h bash": with -h a known boolean on completion, "bash" is still
  // read as a command word, and "-h" stays among the remaining arguments.
  AttachHelp(completion);
  ExpectSelections(
      root, {
                {{"--help", "version"}, "wavecast version", {"--help"}, std::nullopt},
                {{"-h", "version"}, "wavecast version", {"-h"}, std::nullopt},
                {{"-h", "foo"}, kRoot, {"-h", "foo"}, Unknown("\"foo\"")},
                {{"--help", "foo", "bar"}, kRoot, {"--help", "foo", "bar"}, Unknown("\"foo\"")},
                {{"completion", "-h", "bash"}, "wavecast completion bash", {"-h"}, std::nullopt},
                // Names and shorthands match exactly; anything else is undefined.
                {{"--helpx", "version"}, kRoot, {"--helpx", "version"}, std::nullopt},
                {{"-H", "version"}, kRoot, {"-H", "version"}, std::nullopt},
                {{"completion", "--no-descriptions", "bash"},
                 "wavecast completion",
                 {"--no-descriptions", "bash"},
                 std::nullopt},
            });
}

// Lookup has to split flags from values just as the parser will; otherwise a flag's value could be
// mistaken for a command.
TEST_F(LookupTest, DefinedValueFlagsTakeTheNextWordAsTheParserReadsThem) {
  AttachHelp(root);
  // A boolean and a value flag with one-letter shorthands are the least needed to form groups such
  // as -vf and -fv, where the order of the letters decides who gets the next word.
  DefineBoolFlag(PersistentFlags(root), "verbose", "v", false, "talk more");
  DefineStringFlag(PersistentFlags(root), "file", "f", "", "file");
  // A group is read letter by letter. In -vf, v is boolean and f ends the group without a value,
  // so f takes the first "version" and the second one selects the command. In -fv the rest of the
  // group, "v", is already f's value, so the next word is free. -xf stops at the unknown x and
  // takes nothing, unlike a lone undefined -x.
  ExpectSelections(
      root,
      {
          {{"--file", "version", "version"},
           "wavecast version",
           {"--file", "version"},
           std::nullopt},
          {{"-f", "version", "version"}, "wavecast version", {"-f", "version"}, std::nullopt},
          // A group that ends in a value flag takes the next word too.
          {{"-vf", "version", "version"}, "wavecast version", {"-vf", "version"}, std::nullopt},
          {{"-hvf", "version"}, kRoot, {"-hvf", "version"}, std::nullopt},
          // Its value inside the group, or a byte that names no flag: the next word is not
          // taken.
          {{"-fv", "version"}, "wavecast version", {"-fv"}, std::nullopt},
          {{"-vfx", "version"}, "wavecast version", {"-vfx"}, std::nullopt},
          {{"-vh", "version"}, "wavecast version", {"-vh"}, std::nullopt},
          {{"-xf", "version"}, "wavecast version", {"-xf"}, std::nullopt},
          {{"-vf=", "version"}, "wavecast version", {"-vf="}, std::nullopt},
          // Removing the command word skips the value in the same way.
          {{"-vf", "version", "version", "a"},
           "wavecast version",
           {"-vf", "version", "a"},
           std::nullopt},
      });
}

// Lookup itself refuses an unknown word only when three things hold: the selected command is the
// root, it has subcommands, and it has no argument rule. Each step below takes one of them away
// and expects no error.
TEST_F(LookupTest, DefaultCheckOnlyRefusesOnARootWithSubcommandsAndNoRule) {
  // A root without subcommands, so "foo" can only be an ordinary argument.
  Command lone{.use = "lone", .action = Succeed};
  EXPECT_EQ(TextOf(ResolveCommand(lone, {"foo"}).error), std::nullopt);

  // Clearing the rule leaves completion with subcommands and no rule, yet lookup still accepts
  // "bsh", because completion is not the root.
  completion.argRule = {};
  ExpectSelections(root, {{{"completion", "bsh"}, "wavecast completion", {"bsh"}, std::nullopt}});

  // It is the presence of a rule that turns the default check off. This one accepts everything,
  // and lookup hands "foo" back as a remaining argument.
  root.argRule = [](Command&, const Args&) -> MaybeError { return std::nullopt; };
  ExpectSelections(root, {{{"foo"}, kRoot, {"foo"}, std::nullopt}});
}

TEST_F(LookupTest, MessagesQuoteTheirWords) {
  // Control bytes and bytes that are not valid UTF-8 appear as \x escapes, quotes and backslashes
  // get a backslash, and valid UTF-8 such as é is printed unchanged. The raw strings hold the
  // escaped text literally, while the remaining arguments must keep the original bytes.
  ExpectSelections(root, {
                             {{"a\x01"}, kRoot, {"a\x01"}, Unknown(R"("a\x01")")},
                             {{"x\xff"}, kRoot, {"x\xff"}, Unknown(R"("x\xff")")},
                             {{"say\"hi\\"}, kRoot, {"say\"hi\\"}, Unknown(R"("say\"hi\\")")},
                             {{"caf\xc3\xa9"}, kRoot, {"caf\xc3\xa9"}, Unknown("\"caf\xc3\xa9\"")},
                         });
}

// Suggestions are sorted neither by closeness nor by name.
TEST_F(LookupTest, SeveralSuggestionsKeepSubcommandOrder) {
  Command verify{.use = "verify", .action = Succeed};
  // Added last, so verify follows version in the list; "ver" is a prefix of both.
  AddCommand(root, {&verify});
  EXPECT_EQ(
      TextOf(ResolveCommand(root, {"ver"}).error),
      "unknown command \"ver\" for \"wavecast\"\n\nDid you mean this?\n\tversion\n\tverify\n");
  // "sh" is one edit from "zsh" and two from "bash" and "fish", yet bash comes first because it
  // was added first. "powershell" is eight edits away and does not begin with "sh", so it is left
  // out.
  EXPECT_EQ(SuggestCommands(completion, "sh"), (Words{"bash", "zsh", "fish"}));
}

// Calls the rules directly, without lookup, and always on bash, so the messages that name a
// command carry its full path.
TEST_F(LookupTest, ArgumentRules) {
  struct Row {
    const char* label;
    ArgRule rule;
    Args args;
    std::optional<std::string> error;
  };
  // The counting rules look at the number of words only, so an empty string counts as one
  // argument. OnlyValidArgs compares exactly, which makes "On" invalid beside "on". MatchAll stops
  // at the first refusal: "x y" breaks both of its rules but reports the invalid word, while "on
  // off" passes the word check and fails on the count of two.
  const Row rows[] = {
      {"no arguments, none given", NoArgs(), {}, std::nullopt},
      {"no arguments, two given, the first named",
       NoArgs(),
       {"x", "y"},
       "unknown command \"x\" for \"wavecast completion bash\""},
      {"no arguments, control byte",
       NoArgs(),
       {"a\tb"},
       R"(unknown command "a\tb" for "wavecast completion bash")"},
      {"at least one, none given",
       MinimumArgs(1),
       {},
       "requires at least 1 arg(s), only received 0"},
      {"at least one, one given", MinimumArgs(1), {""}, std::nullopt},
      {"at least two, one given",
       MinimumArgs(2),
       {"a"},
       "requires at least 2 arg(s), only received 1"},
      {"exactly one, one given", ExactArgs(1), {"a"}, std::nullopt},
      {"exactly one, none given", ExactArgs(1), {}, "accepts 1 arg(s), received 0"},
      {"exactly one, two given", ExactArgs(1), {"a", "b"}, "accepts 1 arg(s), received 2"},
      {"exactly none, one given", ExactArgs(0), {""}, "accepts 0 arg(s), received 1"},
      {"at most one, one given", MaximumArgs(1), {"a"}, std::nullopt},
      {"at most one, two given",
       MaximumArgs(1),
       {"a", "b"},
       "accepts at most 1 arg(s), received 2"},
      {"between one and two, at both ends", RangeArgs(1, 2), {"a", "b"}, std::nullopt},
      {"between one and two, below",
       RangeArgs(1, 2),
       {},
       "accepts between 1 and 2 arg(s), received 0"},
      {"between one and two, above",
       RangeArgs(1, 2),
       {"a", "b", "c"},
       "accepts between 1 and 2 arg(s), received 3"},
      {"valid arguments only, all valid", OnlyValidArgs(), {"on", "off", "on"}, std::nullopt},
      {"valid arguments only, none given", OnlyValidArgs(), {}, std::nullopt},
      {"valid arguments only, the first invalid one named",
       OnlyValidArgs(),
       {"on", "On", "of"},
       "invalid argument \"On\" for \"wavecast completion bash\""},
      {"valid arguments only: a description is not a word",
       OnlyValidArgs(),
       {"turn on"},
       "invalid argument \"turn on\" for \"wavecast completion bash\""},
      {"all of several rules, the first refusal wins",
       MatchAll({OnlyValidArgs(), ExactArgs(1)}),
       {"x", "y"},
       "invalid argument \"x\" for \"wavecast completion bash\""},
      {"all of several rules, the second refuses",
       MatchAll({OnlyValidArgs(), ExactArgs(1)}),
       {"on", "off"},
       "accepts 1 arg(s), received 2"},
      {"all of several rules, all pass",
       MatchAll({OnlyValidArgs(), ExactArgs(1)}),
       {"off"},
       std::nullopt},
  };
  // Set after the rules were made but before they run: OnlyValidArgs reads the list from the
  // command it is called with. The first text of an entry is the accepted word, the second its
  // description, which may be missing.
  bash.validArgs = {{"on", "turn on"}, {"off"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(TextOf(row.rule(bash, row.args)), row.error);
  }
}

// Both words are lower-cased first, by Unicode rules and not just ASCII; insertions, deletions and
// substitutions are then counted in bytes, not characters.
TEST(EditDistanceTest, LevenshteinOverLowerCasedBytes) {
  struct Row {
    std::string_view a;
    std::string_view b;
    std::size_t distance;
  };
  // For example, "kitten" becomes "sitting" by changing k to s and e to i and adding g, which
  // makes 3. Between é and "e" one byte is substituted and one removed, so the distance is 2. The
  // É and é literals are split before "COLE" and "cole" because a hex escape swallows all hex
  // digits that follow, and C is one.
  const Row rows[] = {
      {"", "", 0},
      {"", "abc", 3},
      {"version", "version", 0},
      {"versio", "version", 1},
      {"versions", "version", 1},
      {"vresion", "version", 2},  // swapped neighbours: no transposition
      {"ab", "ba", 2},
      {"versionxx", "version", 2},
      {"versionxxx", "version", 3},
      {"kitten", "sitting", 3},
      {"VERSION", "version", 0},
      {"Help", "help", 0},
      {"\xc3\x89", "\xc3\xa9", 0},  // É, é
      {"\xc3\x89"
       "COLE",
       "\xc3\xa9"
       "cole",
       0},                       // ÉCOLE, école
      {"\xe2\x84\xaa", "k", 0},  // Kelvin sign lower-cases to one byte
      {"\xc3\xa9", "e", 2},      // é is two bytes
      {"\xc3\xa9", "", 2},
      {"\xe2\x82\xac", "", 3},      // €
      {"\xc3\xa9", "\xc3\xa8", 1},  // é, è share their lead byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.a)) + " / " +
                 testing::PrintToString(std::string(row.b)));
    EXPECT_EQ(EditDistance(row.a, row.b), row.distance);
    // The distance must not depend on which word was typed and which is the command name.
    EXPECT_EQ(EditDistance(row.b, row.a), row.distance);
  }
}

// The names are typed exactly, at distance zero, so an empty result can only come from the command
// being left out, not from the threshold.
TEST_F(LookupTest, OnlyAvailableCommandsAreSuggested) {
  EXPECT_EQ(SuggestCommands(root, "help"), Words{});
  EXPECT_EQ(SuggestCommands(root, "__complete"), Words{});
  EXPECT_EQ(SuggestCommands(root, "__completeNoDesc"), Words{});

  // Neither runnable nor with subcommands.
  Command idle{.use = "idle"};
  // Joined to the tree first, so that its missing action and subcommands are the only reason it is
  // not offered.
  AddCommand(root, {&idle});
  EXPECT_EQ(SuggestCommands(root, "idle"), Words{});

  // completion has no action and is offered only for its visible shells.
  for (Command* shell : {&bash, &zsh, &fish, &powershell})
    shell->hidden = true;
  // "completoin" is two edits from "completion" and was suggested while the shells were visible;
  // only their hidden marks have changed.
  EXPECT_EQ(SuggestCommands(root, "completoin"), Words{});
  // One visible runnable subcommand is enough to make completion available again.
  fish.hidden = false;
  EXPECT_EQ(SuggestCommands(root, "completoin"), Words{"completion"});
}

// The typed words are too short for the distance test: "VER" is four edits from "version", "cOMp"
// six from "completion" and "POWER" five from "powershell". Only the prefix comparison, which
// ignores case, can match them.
TEST_F(LookupTest, PrefixesMatchInAnyCase) {
  EXPECT_EQ(SuggestCommands(root, "VER"), Words{"version"});
  EXPECT_EQ(SuggestCommands(root, "cOMp"), Words{"completion"});
  EXPECT_EQ(SuggestCommands(completion, "POWER"), Words{"powershell"});
}

// The threshold is an inclusive limit on the edit distance. Zero or a negative value means the
// default of 2, and looking for suggestions writes that default back into the command.
TEST_F(LookupTest, SuggestionThreshold) {
  struct Row {
    int threshold;
    std::string_view typed;
    int stored;
    Words suggested;
  };
  // The rows come in pairs, one word exactly at the limit and one a single edit beyond it. With 3,
  // "versionxxx" is suggested and "versionxxxx" is not.
  const Row rows[] = {
      {0, "versionxx", 2, {"version"}},  {0, "versionxxx", 2, {}},
      {-4, "versionxx", 2, {"version"}}, {-4, "versionxxx", 2, {}},
      {3, "versionxxx", 3, {"version"}}, {3, "versionxxxx", 3, {}},
      {1, "versionx", 1, {"version"}},   {1, "versionxx", 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.threshold) + " " + std::string(row.typed));
    // Set again for each row, because the call below may replace the stored value.
    root.suggestionThreshold = row.threshold;
    EXPECT_EQ(SuggestCommands(root, row.typed), row.suggested);
    EXPECT_EQ(root.suggestionThreshold, row.stored);
  }
  // Shows that the error message follows the same setting: under the default limit "versionxxx"
  // gets no suggestion block.
  root.suggestionThreshold = 3;
  EXPECT_EQ(TextOf(ResolveCommand(root, {"versionxxx"}).error),
            Unknown("\"versionxxx\"", kSuggestVersion));
}

// Lookup stores the typed word on each command it passes through, not just on the one it finally
// selects.
TEST_F(LookupTest, RecordsCalledAsWordsOnTheWayDown) {
  ResolveCommand(root, {"completion", "bash"});
  EXPECT_EQ(completion.calledAsWord, "completion");
  EXPECT_EQ(bash.calledAsWord, "bash");
  // Lookup records the word but does not mark the command as called, and CalledAs answers with an
  // empty string until that mark is set. The test therefore sets it by hand.
  EXPECT_EQ(CalledAs(bash), "");
  bash.called = true;
  EXPECT_EQ(CalledAs(bash), "bash");

  request.called = true;
  // The word is kept as typed, so the alias can be told from the name even though both select the
  // same command.
  ResolveCommand(root, {"__completeNoDesc", "version", ""});
  EXPECT_EQ(CalledAs(request), "__completeNoDesc");
  // Every lookup overwrites the word.
  ResolveCommand(root, {"__complete", "version", ""});
  EXPECT_EQ(CalledAs(request), "__complete");
}

// The name ends at the first space of the use text, the path joins the names from the root down,
// and the full use line puts the parent's path before the whole use text.
TEST_F(LookupTest, NamesPathsAndFullUseLines) {
  // A tab does not end the name, so it is "run\tfast" and only "now" counts as the rest.
  Command tabbed{.use = "run\tfast now", .action = Succeed};
  // The use text already places "[flags]" itself, so the use line must not append it a second time
  // even though a flag is defined.
  Command marked{.use = "serve [flags] address", .action = Succeed};
  Command quiet{.use = "quiet", .action = Succeed};
  AddCommand(version, {&tabbed, &marked, &quiet});
  DefineBoolFlag(Flags(marked), "fast", "f", false, "go fast");
  // A hidden flag alone does not earn the " [flags]" suffix; the row that attaches help first
  // gives quiet a visible flag, and the suffix appears.
  DefineBoolFlag(Flags(quiet), "secret", "", false, "not shown").hidden = true;
  // A persistent flag of an ancestor counts for its descendants' use lines.
  Command group{.use = "group"};
  Command leaf{.use = "leaf", .action = Succeed};
  AddCommand(version, {&group});
  AddCommand(group, {&leaf});
  DefineBoolFlag(PersistentFlags(group), "verbose", "", false, "say more");

  struct Row {
    Command* cmd;
    bool attachHelpFirst;
    std::string_view name;
    std::string path;
    std::string fullUse;
  };
  // Row order matters, because an attached help flag stays on its command: the rows without it
  // must precede those with it for root, the help command and quiet. The first help row also shows
  // that the help flag just attached to the root does not count for its subcommands.
  const Row rows[] = {
      {&root, false, "wavecast", "wavecast", "wavecast"},
      {&root, true, "wavecast", "wavecast", "wavecast [flags]"},
      {root.helpCommand, false, "help", "wavecast help", "wavecast help [command]"},
      {root.helpCommand, true, "help", "wavecast help", "wavecast help [command] [flags]"},
      {&bash, true, "bash", "wavecast completion bash", "wavecast completion bash"},
      {&zsh, false, "zsh", "wavecast completion zsh", "wavecast completion zsh [flags]"},
      {&request, true, "__complete", "wavecast __complete", "wavecast __complete [command-line]"},
      {&tabbed, false, "run\tfast", "wavecast version run\tfast", "wavecast version run\tfast now"},
      {&marked, false, "serve", "wavecast version serve", "wavecast version serve [flags] address"},
      {&quiet, false, "quiet", "wavecast version quiet", "wavecast version quiet"},
      {&quiet, true, "quiet", "wavecast version quiet", "wavecast version quiet [flags]"},
      {&leaf, false, "leaf", "wavecast version group leaf", "wavecast version group leaf [flags]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fullUse);
    // The help command's pointer is filled in by AddHelpCommand in the fixture, not by this test,
    // so it is checked before use.
    ASSERT_NE(row.cmd, nullptr);
    if (row.attachHelpFirst) AttachHelp(*row.cmd);
    EXPECT_EQ(Name(*row.cmd), row.name);
    EXPECT_EQ(CommandPath(*row.cmd), row.path);
    EXPECT_EQ(FullUseLine(*row.cmd), row.fullUse);
  }
}

TEST(CommandTreeTest, RemoveKeepsOrderAndClearsParent) {
  Command parent{.use = "parent"};
  Command a{.use = "a"};
  Command longest{.use = "longest [x]"};
  Command c{.use = "ccc"};
  Command d{.use = "d"};
  AddCommand(parent, {&a, &longest, &c, &d});
  EXPECT_EQ(parent.subcommands, (std::vector<Command*>{&a, &longest, &c, &d}));
  // Counts the name only: "longest" has 7 letters, and the "[x]" after it is ignored.
  EXPECT_EQ(parent.longestSubcommandName, 7u);

  // Passed in a different order than they were added, to show that the order of the remaining
  // commands does not depend on it.
  RemoveCommand(parent, {&d, &longest});
  EXPECT_EQ(parent.subcommands, (std::vector<Command*>{&a, &c}));
  EXPECT_EQ(longest.parent, nullptr);
  EXPECT_EQ(d.parent, nullptr);
  EXPECT_EQ(a.parent, &parent);
  EXPECT_EQ(c.parent, &parent);
  // The width has to shrink when its longest holder leaves: of the remaining "a" and "ccc" the
  // longer has 3 letters.
  EXPECT_EQ(parent.longestSubcommandName, 3u);
}

// The offending command comes second in the list, so the check has to look beyond the first entry.
// GoogleTest runs the statement in a child process and matches the text against its error output,
// so the abort does not end the test program.
TEST(CommandTreeDeathTest, CommandCannotBeItsOwnChild) {
  Command cmd{.use = "loop"};
  Command other{.use = "other"};
  EXPECT_DEATH(AddCommand(cmd, {&other, &cmd}), "Command can't be a child of itself");
}

}  // namespace
}  // namespace wavecast::cmdline
