// The tree check on a small fixture per problem, on wavecast's own tree, and the stop of a run
// that meets a problem the check names.
#include "wavecast/cmdline/tree_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "cli/root.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/completion/completion_command.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_groups.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/help_internal.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {
namespace {

MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

// Commands that a row puts together: app above a and b, x for below them.
struct Tree {
  Command app{.use = "app", .action = Succeed};
  Command a{.use = "a", .action = Succeed};
  Command b{.use = "b", .action = Succeed};
  Command x{.use = "x", .action = Succeed};
};

struct Row {
  const char* name;
  std::function<void(Tree&)> build;
  std::string report;
};

const Row kRows[] = {
    {"NoProblem",
     [](Tree& t) {
       AddCommand(t.app, {&t.a, &t.b});
       AddCommand(t.a, {&t.x});
       DefineBoolFlag(PersistentFlags(t.app), "verbose", "v", false, "talk");
       // A long name defined again below hides the inherited flag; so does a help flag of the
       // program's own, which leaves -h free.
       DefineBoolFlag(Flags(t.a), "verbose", "v", false, "talk more");
       DefineBoolFlag(Flags(t.b), "help", "", false, "help for b");
       DefineStringFlag(Flags(t.b), "host", "h", "", "host");
       t.b.aliases = {"bee"};
     },
     ""},
    {"CommandUnderTwoParents",
     [](Tree& t) {
       AddCommand(t.app, {&t.a, &t.b});
       AddCommand(t.a, {&t.x});
       AddCommand(t.b, {&t.x});
     },
     "app a x: also added under app b\n"},
    {"CommandTwiceUnderOneParent",
     [](Tree& t) {
       AddCommand(t.app, {&t.a});
       AddCommand(t.app, {&t.a});
     },
     "app a: added twice under app\n"},
    {"SameName",
     [](Tree& t) {
       t.b.use = "a [thing]";
       AddCommand(t.app, {&t.a, &t.b});
     },
     "app a: two subcommands of app have this name\n"},
    {"AliasIsAnotherName",
     [](Tree& t) {
       t.b.aliases = {"a"};
       AddCommand(t.app, {&t.a, &t.b});
     },
     "app b: alias \"a\" is also the name of app a\n"},
    {"NameIsAnotherAlias",
     [](Tree& t) {
       t.a.aliases = {"go"};
       t.b.use = "go";
       AddCommand(t.app, {&t.a, &t.b});
     },
     "app go: name \"go\" is also an alias of app a\n"},
    {"SameAlias",
     [](Tree& t) {
       t.a.aliases = {"go"};
       t.b.aliases = {"run", "go"};
       AddCommand(t.app, {&t.a, &t.b});
     },
     "app b: alias \"go\" is also an alias of app a\n"},
    {"LocalShorthandClashesWithAnInheritedOne",
     [](Tree& t) {
       AddCommand(t.app, {&t.a});
       AddCommand(t.a, {&t.x});
       DefineBoolFlag(PersistentFlags(t.app), "verbose", "v", false, "talk");
       DefineBoolFlag(Flags(t.a), "version", "v", false, "print the version");
     },
     "app a: --verbose from app: unable to redefine shorthand \"v\": already used for flag "
     "version\n"},
    // Reported where the two meet first, not again below.
    {"PersistentShorthandsClash",
     [](Tree& t) {
       AddCommand(t.app, {&t.a});
       AddCommand(t.a, {&t.x});
       DefineBoolFlag(PersistentFlags(t.app), "verbose", "v", false, "talk");
       DefineBoolFlag(PersistentFlags(t.a), "version", "v", false, "print the version");
     },
     "app a: --verbose from app: unable to redefine shorthand \"v\": already used for flag "
     "version\n"},
    // a hides app's --verbose from itself but not from x, which sees both -v.
    {"ShorthandsClashOnlyBelow",
     [](Tree& t) {
       AddCommand(t.app, {&t.a});
       AddCommand(t.a, {&t.x});
       DefineBoolFlag(PersistentFlags(t.app), "verbose", "v", false, "talk");
       DefineBoolFlag(Flags(t.a), "verbose", "", false, "talk");
       DefineBoolFlag(PersistentFlags(t.a), "version", "v", false, "print the version");
     },
     "app a x: --verbose from app: unable to redefine shorthand \"v\": already used for flag "
     "version\n"},
    {"OwnFlagTakesTheHelpShorthand",
     [](Tree& t) {
       AddCommand(t.app, {&t.a});
       DefineStringFlag(Flags(t.a), "host", "h", "", "host");
     },
     "app a: --help, which the layer adds: unable to redefine shorthand \"h\": already used for "
     "flag host\n"},
    // Once, on the command that hands it down, though every command below sees it.
    {"InheritedFlagTakesTheHelpShorthand",
     [](Tree& t) {
       AddCommand(t.app, {&t.a, &t.b});
       DefineStringFlag(PersistentFlags(t.app), "host", "h", "", "host");
     },
     "app: --host: unable to redefine shorthand \"h\": already used for flag help, which the "
     "layer adds\n"},
    {"HelpFlagOfAnotherKind",
     [](Tree& t) {
       AddCommand(t.app, {&t.a});
       DefineStringFlag(Flags(t.a), "help", "", "", "topic");
     },
     "app a: --help is a string flag, but the layer reads it as a boolean\n"},
    {"FlagHidesOneOfAnotherKind",
     [](Tree& t) {
       AddCommand(t.app, {&t.a});
       AddCommand(t.a, {&t.x});
       DefineIntFlag(PersistentFlags(t.app), "port", "p", 80, "port");
       DefineStringFlag(Flags(t.a), "port", "p", "", "port name");
     },
     "app a: --port is a string flag, but the --port from app it hides is an int flag\n"},
    // A group may name an inherited flag, not one of another command.
    {"FlagGroupOverAFlagTheCommandDoesNotHave",
     [](Tree& t) {
       AddCommand(t.app, {&t.a, &t.b});
       DefineBoolFlag(PersistentFlags(t.app), "verbose", "v", false, "talk");
       DefineBoolFlag(Flags(t.a), "json", "", false, "json");
       DefineBoolFlag(Flags(t.b), "csv", "", false, "csv");
       t.a.flagGroups.push_back(AtMostOneOf({"json", "verbose", "csv"}));
     },
     "app a: flag group names a flag it does not have: --csv\n"},
    // Every problem, in the order of the tree.
    {"ManyProblems",
     [](Tree& t) {
       t.b.aliases = {"a"};
       AddCommand(t.app, {&t.a, &t.b});
       AddCommand(t.a, {&t.x});
       AddCommand(t.b, {&t.x});
       DefineStringFlag(Flags(t.x), "host", "h", "", "host");
     },
     "app b: alias \"a\" is also the name of app a\n"
     "app a x: also added under app b\n"
     "app a x: --help, which the layer adds: unable to redefine shorthand \"h\": already used for "
     "flag host\n"},
};

class TreeCheckTest : public testing::TestWithParam<Row> {};

TEST_P(TreeCheckTest, ReportsEveryProblemWithItsPath) {
  Tree t;
  GetParam().build(t);
  EXPECT_EQ(CheckTree(t.app), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TreeCheckTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

TEST(TreeCheckTest, WavecastsTreeHasNoProblem) {
  Command& root = cli::CommandTree();
  EXPECT_EQ(CheckTree(root), "");
  // Nor with the commands the layer adds at each run.
  AddHelpCommand(root);
  AddCompletionCommand(root);
  EXPECT_EQ(CheckTree(root), "");
}

// A clash stops the runs that meet it with the words the check uses; a debug build stops every
// run, with the whole list.
void RunMeetingAClash(const Args& args) {
  Tree t;
  AddCommand(t.app, {&t.a});
  DefineBoolFlag(PersistentFlags(t.app), "verbose", "v", false, "talk");
  DefineBoolFlag(Flags(t.a), "version", "v", false, "print the version");
  StringStream out;
  t.app.outStream = &out;
  t.app.errStream = &out;
  RunCommandLine(t.app, args);
}

TEST(TreeCheckDeathTest, AProblemThatStopsARunStopsItInTheCheckWords) {
  const char* kStop = "unable to redefine shorthand \"v\": already used for flag version";
  for (const Args& args : {Args{"a"}, Args{"a", "--help"}, Args{"__complete", "a", "-"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_DEATH(RunMeetingAClash(args), kStop);
  }
#ifdef NDEBUG
  // Only the command that sees both flags meets the clash.
  EXPECT_EXIT(
      {
        RunMeetingAClash({});
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
#else
  EXPECT_DEATH(RunMeetingAClash({}), std::string("^app a: --verbose from app: ") + kStop);
#endif
}

}  // namespace
}  // namespace wavecast::cmdline
