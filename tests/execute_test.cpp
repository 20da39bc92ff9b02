// The execution pipeline on a small tree with captured streams, where the layer's messages go,
// and the fatal error check.
#include "wavecast/cmdline/execute.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/output_internal.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {
namespace {

// The root and version as the program has them, an aliased command with an argument rule, a
// failing command, a group without action (with a rule its help request never reaches) and a
// hidden command that does not parse flags. Every action logs its name and arguments.
struct Tree {
  StringStream out;
  StringStream err;
  // Gains one "name(args)" entry for each action that runs, so an empty log proves that a run
  // stopped before it reached an action.
  std::string log;

  Command root{.use = "wavecast", .shortDesc = "Serve socket.io"};
  Command version{.use = "version", .shortDesc = "Print the version number of wavecast"};
  Command pick{.use = "pick", .aliases = {"choose"}, .shortDesc = "Pick nothing"};
  Command broken{.use = "broken", .shortDesc = "Always fails"};
  Command group{.use = "group", .shortDesc = "Group things"};
  Command item{.use = "item", .shortDesc = "One item"};
  // With flag parsing off, words that look like flags reach the action as plain arguments: "raw
  // --bogus -h" logs "raw(--bogus -h)" and gives neither a flag error nor help.
  Command raw{.use = "raw", .hidden = true, .flagParsing = false};

  // The actions capture this, so a Tree has to stay at its address. The actions in a copy would
  // still log into the original.
  Tree() {
    root.action = Logging("wavvecast called\n");
    version.action = Logging("Socket io server version v0.1 \n");
    pick.action = Logging("picked\n");
    pick.argRule = NoArgs();
    // Logs before it fails, so the row for this command can tell an action that ran and returned
    // an error, "broken()", from one that was not reached, "".
    broken.action = [this](Command& cmd, const Args& args) -> MaybeError {
      Log(cmd, args);
      return Error{"broken on purpose"};
    };
    group.argRule = NoArgs();
    item.action = Logging("");
    raw.action = Logging("");
    // The tree links commands by address, so they are members that live as long as the root. The
    // order here differs from name order on purpose of the listing: usage text sorts by name and
    // leaves out the hidden raw.
    AddCommand(root, {&version, &pick, &broken, &group, &raw});
    AddCommand(group, {&item});
    // Only the root gets streams. The other commands find them through their ancestors, so item,
    // two levels down, prints to the same out.
    root.outStream = &out;
    root.errStream = &err;
  }

  void Log(const Command& cmd, const Args& args) {
    log += Name(cmd);
    log += '(';
    // A blank goes before each argument but the first, so {"a", "b"} becomes "a b". An argument
    // that itself holds a blank would look like two.
    for (std::size_t i = 0; i < args.size(); ++i)
      log += (i > 0 ? " " : "") + args[i];
    log += ')';
  }

  // Takes the text by value and copies it into the lambda, because the action runs long after this
  // call has returned.
  Action Logging(std::string text) {
    return [this, text](Command& cmd, const Args& args) -> MaybeError {
      Log(cmd, args);
      Print(cmd, text);
      return std::nullopt;
    };
  }
};

// The run itself adds completion and help, which Tree does not define, so they belong in the
// expected list. The root shows both a [flags] and a [command] line because it has an action as
// well as subcommands.
const std::string kRootUsage =
    "Usage:\n"
    "  wavecast [flags]\n"
    "  wavecast [command]\n"
    "\n"
    "Available Commands:\n"
    "  broken      Always fails\n"
    "  completion  Generate the autocompletion script for the specified shell\n"
    "  group       Group things\n"
    "  help        Help about any command\n"
    "  pick        Pick nothing\n"
    "  version     Print the version number of wavecast\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for wavecast\n"
    "\n"
    "Use \"wavecast [command] --help\" for more information about a command.\n";
// Help is the short description, an empty line and the usage text. This must stay below
// kRootUsage: globals of one file are initialised in the order they are defined, and an earlier
// position would read an unconstructed string.
const std::string kRootHelp = "Serve socket.io\n\n" + kRootUsage;
const std::string kVersionUsage =
    "Usage:\n"
    "  wavecast version [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for version\n";
// The Aliases section starts with the command's own name, then its aliases. It appears only in
// this usage text, as the other commands have none.
const std::string kPickUsage =
    "Usage:\n"
    "  wavecast pick [flags]\n"
    "\n"
    "Aliases:\n"
    "  pick, choose\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for pick\n";
const std::string kBrokenUsage =
    "Usage:\n"
    "  wavecast broken [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for broken\n";
// Without an action the group has no "wavecast group [flags]" line. The name column keeps its
// width even though "item" is the only entry.
const std::string kGroupHelp =
    "Group things\n"
    "\n"
    "Usage:\n"
    "  wavecast group [command]\n"
    "\n"
    "Available Commands:\n"
    "  item        One item\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for group\n"
    "\n"
    "Use \"wavecast group [command] --help\" for more information about a command.\n";

const std::string kUnknownFoo = R"(unknown command "foo" for "wavecast")";
// A lookup error is followed by a hint to ask for help, in contrast to execution errors, which
// bring the whole usage text.
const std::string kFooReport = "Error: " + kUnknownFoo + "\nRun 'wavecast --help' for usage.\n";
const std::string kBogus = "unknown flag: --bogus";

TEST(RunCommandLineTest, OutcomesAndReports) {
  struct Row {
    Args args;
    // A pointer to member lets one table name a command before any Tree exists; each row then
    // resolves it in its own tree.
    Command Tree::*selected;
    // An empty optional means that the run must succeed, which stays distinct from an error whose
    // text is empty.
    std::optional<std::string> error;
    std::string out;
    std::string err;
    std::string log;
  };
  // Some rows fix which rule wins. After "--" the word "version" is an argument of the root, not a
  // command. "--help=false" is no help request, so the action runs. An unknown flag beats --help
  // in either order, while a help request beats the argument rule, as "pick --help x" shows.
  const Row rows[] = {
      // Success: the action gets the positional arguments.
      {{}, &Tree::root, {}, "wavvecast called\n", "", "wavecast()"},
      {{"version", "a", "b"},
       &Tree::version,
       {},
       "Socket io server version v0.1 \n",
       "",
       "version(a b)"},
      {{"--", "version"}, &Tree::root, {}, "wavvecast called\n", "", "wavecast(version)"},
      {{"--help=false"}, &Tree::root, {}, "wavvecast called\n", "", "wavecast()"},
      {{"choose"}, &Tree::pick, {}, "picked\n", "", "pick()"},
      {{"raw", "--bogus", "-h"}, &Tree::raw, {}, "", "", "raw(--bogus -h)"},
      // Lookup errors: the hint line, no usage text; flags after the word are never parsed.
      {{"foo"}, &Tree::root, kUnknownFoo, "", kFooReport, ""},
      {{"foo", "--help"}, &Tree::root, kUnknownFoo, "", kFooReport, ""},
      {{"versio"},
       &Tree::root,
       "unknown command \"versio\" for \"wavecast\"\n\nDid you mean this?\n\tversion\n",
       "",
       "Error: unknown command \"versio\" for \"wavecast\"\n\nDid you mean this?\n\tversion\n"
       "\nRun 'wavecast --help' for usage.\n",
       ""},
      // Execution errors: the error line, then the usage text and an empty line.
      {{"--bogus"}, &Tree::root, kBogus, kRootUsage + "\n", "Error: " + kBogus + "\n", ""},
      {{"version", "--bogus"},
       &Tree::version,
       kBogus,
       kVersionUsage + "\n",
       "Error: " + kBogus + "\n",
       ""},
      {{"--bogus", "--help"},
       &Tree::root,
       kBogus,
       kRootUsage + "\n",
       "Error: " + kBogus + "\n",
       ""},
      {{"--help", "--bogus"},
       &Tree::root,
       kBogus,
       kRootUsage + "\n",
       "Error: " + kBogus + "\n",
       ""},
      {{"pick", "x"},
       &Tree::pick,
       R"(unknown command "x" for "wavecast pick")",
       kPickUsage + "\n",
       "Error: unknown command \"x\" for \"wavecast pick\"\n",
       ""},
      {{"broken"},
       &Tree::broken,
       "broken on purpose",
       kBrokenUsage + "\n",
       "Error: broken on purpose\n",
       "broken()"},
      // Help requests: the help text, no error, no action, no argument rule.
      {{"--help"}, &Tree::root, {}, kRootHelp, "", ""},
      {{"-h", "version"}, &Tree::root, {}, kRootHelp, "", ""},
      {{"version", "-h", "extra"},
       &Tree::version,
       {},
       "Print the version number of wavecast\n\n" + kVersionUsage,
       "",
       ""},
      {{"pick", "--help", "x"}, &Tree::pick, {}, "Pick nothing\n\n" + kPickUsage, "", ""},
      {{"group"}, &Tree::group, {}, kGroupHelp, "", ""},
      {{"group", "x"}, &Tree::group, {}, kGroupHelp, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    // A fresh tree for each row, because the streams and the log only accumulate and a run leaves
    // its own commands behind in the tree.
    Tree t;
    const RunResult result = RunCommandLine(t.root, row.args);
    EXPECT_EQ(result.command, &(t.*row.selected));
    EXPECT_EQ(result.error ? std::optional(result.error->text) : std::nullopt, row.error);
    EXPECT_EQ(t.out.str(), row.out);
    EXPECT_EQ(t.err.str(), row.err);
    EXPECT_EQ(t.log, row.log);
  }
}

TEST(RunCommandLineTest, RecordsTheCalledAsWordOfTheCommandRun) {
  struct Row {
    Args args;
    Command Tree::*cmd;
    // The word as typed, not the command's name: "choose" selects pick and is recorded as
    // "choose".
    std::string calledAs;
    std::string rootCalledAs;
  };
  // The root's word is set only when the root itself runs. With {"version"} it stays empty, and
  // with {"foo"} it does too, since lookup failed although the result names the root.
  const Row rows[] = {
      {{}, &Tree::root, "wavecast", "wavecast"},
      {{"version"}, &Tree::version, "version", ""},
      {{"choose"}, &Tree::pick, "choose", ""},
      {{"group", "item"}, &Tree::item, "item", ""},
      {{"foo"}, &Tree::root, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    Tree t;
    RunCommandLine(t.root, row.args);
    EXPECT_EQ(CalledAs(t.*row.cmd), row.calledAs);
    EXPECT_EQ(CalledAs(t.root), row.rootCalledAs);
    // Holds for {"group", "item"} as well: a command that lookup merely passes through on the way
    // to the one it runs gets no word.
    EXPECT_EQ(CalledAs(t.group), "");
  }
}

TEST(RunCommandLineTest, RunsOnTheRootOfTheGivenCommand) {
  Tree t;
  // Starts from item, two levels down. The words are still looked up from the root, or "version"
  // would not be found below item.
  const RunResult result = RunCommandLine(t.item, {"version"});
  EXPECT_EQ(result.command, &t.version);
  EXPECT_EQ(t.log, "version()");
  // The layer's commands follow the program's own: help, then completion; the request command
  // is gone again, since this run is no request.
  const std::vector<Command*>& subs = t.root.subcommands;
  // Asserted rather than expected: with fewer than two entries the unsigned size() - 2 below would
  // wrap round and index far outside the vector.
  ASSERT_GE(subs.size(), 2u);
  EXPECT_EQ(subs[subs.size() - 2], t.root.helpCommand);
  EXPECT_EQ(subs.back(), t.root.completionCommand);
  EXPECT_EQ(Name(*subs.back()), "completion");
}

TEST(RunCommandLineTest, FlagErrorsPassThroughTheNearestHook) {
  Tree t;
  // Set on the root while the error arises in version, which has no hook of its own. What the hook
  // returns replaces the error both in the result and in the report, but the usage text printed is
  // still version's.
  t.root.flagErrorHook = [](Command&, Error error) { return Error{"wrapped: " + error.text}; };
  const RunResult result = RunCommandLine(t.root, {"version", "--bogus"});
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->text, "wrapped: " + kBogus);
  EXPECT_EQ(t.err.str(), "Error: wrapped: " + kBogus + "\n");
  EXPECT_EQ(t.out.str(), kVersionUsage + "\n");
}

class FailingStream final : public OutputStream {
 public:
  // Reports the failure through the return value, as the interface does, and throws nothing.
  MaybeError Write(std::string_view) override { return Error{"disk full"}; }
};

// A program's tree without streams of its own: what its runs print goes to the run's streams.
struct PlainTree {
  Command root{.use = "tool"};
  Command say{.use = "say", .shortDesc = "Say the words"};
  Command quiet{.use = "quiet", .shortDesc = "Say nothing", .argRule = NoArgs()};

  PlainTree() {
    // Prints through Print, which falls back to standard error when no command up the tree has a
    // stream; quiet below asks for standard output explicitly. The pair lets a test see both
    // streams of a run.
    say.action = [](Command& cmd, const Args& words) -> MaybeError {
      for (const std::string& word : words)
        Print(cmd, word + "\n");
      return std::nullopt;
    };
    quiet.action = [](Command& cmd, const Args&) -> MaybeError {
      // The result of the write is the action's result, so a failed write would become the run's
      // error.
      return StandardOut(cmd).Write("(straight to standard output)\n");
    };
    AddCommand(root, {&say, &quiet});
  }
};

TEST(RunTest, AShellReadsTheOutputOfRequestsAndScriptsWhateverTheirOutcome) {
  struct Row {
    Args args;
    bool readByShell;
  };
  // The first word decides. "say __complete" is false because there the word is only an argument
  // of say, and "completion" without a shell is false as well.
  const Row rows[] = {
      {{"__complete", ""}, true},
      {{"__completeNoDesc", "s"}, true},
      {{"__complete"}, true},  // its argument rule fails, but the answer is still the shell's
      {{"completion", "bash"}, true},
      {{"completion", "zsh", "extra"}, true},
      {{"completion"}, false},
      {{"say", "__complete"}, false},
      {{"sya"}, false},
      {{}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    PlainTree t;
    StringStream out;
    StringStream err;
    PreparedRun run = PrepareRun(t.root, row.args, {.out = &out, .err = &err});
    // Asked between preparing and finishing, so a caller can learn who reads the output before any
    // of it is written.
    EXPECT_EQ(run.OutputReadByShell(), row.readByShell);
    EXPECT_EQ(out.str() + err.str(), "") << "nothing is written before the run is finished";
    run.Finish();
    // Either stream will do: the rows include answers, scripts, help and error reports, which do
    // not share one destination.
    EXPECT_NE(out.str() + err.str(), "");
  }
}

TEST(RunTest, WritesToItsStreamsInsteadOfTheProcesss) {
  struct Row {
    Args args;
    std::string out;  // the beginning of standard output, for a script
    std::string err;
  };
  // The usage text after an execution error goes to the tree's output stream if one is set and
  // otherwise to standard error. That is why "quiet x" has it in err here, while the same kind of
  // error in Tree leaves it in out.
  const Row rows[] = {
      {{"say", "a", "b"}, "", "a\nb\n"},  // print writes to standard error by default
      {{"quiet"}, "(straight to standard output)\n", ""},
      {{"sya"},
       "",
       "Error: unknown command \"sya\" for \"tool\"\n\nDid you mean this?\n\tsay\n\n"
       "Run 'tool --help' for usage.\n"},
      {{"quiet", "x"},
       "",
       "Error: unknown command \"x\" for \"tool quiet\"\nUsage:\n  tool quiet [flags]\n\nFlags:\n"
       "  -h, --help   help for quiet\n\n"},
      {{"__complete", "q"},
       "quiet\tSay nothing\n:4\n",
       "Completion ended with directive: ShellCompDirectiveNoFileComp\n"},
      {{"completion", "fish", "--no-descriptions"}, "# fish completion for tool", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    PlainTree t;
    StringStream out;
    StringStream err;
    RunCommandLine(t.root, row.args, {.out = &out, .err = &err});
    // Only the beginning of a completion script is compared, while other output must match in
    // full. Reading args[0] means each row needs at least one word.
    EXPECT_EQ(row.args[0] == "completion" ? out.str().substr(0, row.out.size()) : out.str(),
              row.out);
    EXPECT_EQ(err.str(), row.err);
    // Once the run is over, the process's streams are the defaults again.
    EXPECT_EQ(&StandardOut(t.say), &StdOut());
    EXPECT_EQ(&StandardErr(t.say), &StdErr());
  }
}

// A run's fatal report goes to the run's standard error, as the process's would.
TEST(RunTest, FatalReportGoesToTheRunsStandardError) {
  struct Exited {};
  // Throwing takes the place of ending the process, so the test can go on and read what was
  // reported first.
  SetFatalExitForTesting([](int) { throw Exited{}; });
  PlainTree t;
  StringStream out;
  FailingStream failing;
  t.root.outStream = &failing;  // the unknown topic's usage text cannot be written
  StringStream err;
  EXPECT_THROW(RunCommandLine(t.root, {"help", "x"}, {.out = &out, .err = &err}), Exited);
  // The replacement is shared by the whole process, so it is removed here; a later test that
  // expects a real exit would otherwise meet the exception.
  SetFatalExitForTesting(nullptr);
  EXPECT_EQ(err.str(), "disk full\nError: disk full\n");
}

// A root without subcommands takes every word as an argument, also in the lookup that the
// request command is installed for.
TEST(RunTest, ARootWithoutSubcommandsTakesCommandWordsAsArguments) {
  // Declared before root, whose action holds a reference to it, so it outlives that action.
  Args seen;
  Command root{.use = "echo", .action = [&seen](Command&, const Args& args) -> MaybeError {
                 seen = args;
                 return std::nullopt;
               }};
  StringStream out;
  StringStream err;
  const RunResult result = RunCommandLine(root, {"a", "b"}, {.out = &out, .err = &err});
  EXPECT_EQ(result.command, &root);
  EXPECT_FALSE(result.error.has_value());
  EXPECT_EQ(seen, (Args{"a", "b"}));
  EXPECT_EQ(err.str(), "");
  // Nothing the run installed remains, not even help and completion, which do stay in a tree that
  // has subcommands of its own.
  EXPECT_TRUE(root.subcommands.empty());
}

TEST(RunDeathTest, FinishedOnceAndOneAtATime) {
  // The whole setup sits inside the statement, which runs in a child process, so the abort leaves
  // this process untouched.
  EXPECT_DEATH(
      {
        PlainTree t;
        PreparedRun run = PrepareRun(t.root, {"say"});
        run.Finish();
        run.Finish();
      },
      "a run is finished once");
  // The second run is prepared from say, not from the root, which shows that the guard covers the
  // whole tree and not just the command passed in. The first run is still unfinished at that
  // point.
  EXPECT_DEATH(
      {
        PlainTree t;
        PreparedRun first = PrepareRun(t.root, {"say"});
        PreparedRun second = PrepareRun(t.say, {"say"});
      },
      "a run is already under way on this tree");
}

TEST(RunTest, AMovedRunIsTheSameRun) {
  PlainTree t;
  StringStream out;
  StringStream err;
  PreparedRun prepared = PrepareRun(t.root, {"quiet"}, {.out = &out, .err = &err});
  PreparedRun moved = std::move(prepared);
  // Only the new object is finished. It must still know the command and streams given to the old
  // one.
  EXPECT_EQ(moved.Finish().command, &t.quiet);
  EXPECT_EQ(out.str(), "(straight to standard output)\n");
}

TEST(CommandLineArgsTest, TheWordsAfterTheProgramName) {
  // An argument count of zero is legal and leaves not even a program name to skip. The terminating
  // null is not counted, so words below has a count of 4, and its empty word must be kept.
  const char* const none[] = {nullptr};
  const char* const program[] = {"tool", nullptr};
  const char* const words[] = {"tool", "a", "", "-x", nullptr};
  EXPECT_EQ(CommandLineArgs(0, none), Args{});
  EXPECT_EQ(CommandLineArgs(1, program), Args{});
  EXPECT_EQ(CommandLineArgs(4, words), (Args{"a", "", "-x"}));
}

TEST(StreamTest, NearestAncestorsStreamElseTheDefault) {
  StringStream rootOut;
  StringStream rootErr;
  StringStream midOut;
  StringStream leafErr;
  Command root{.use = "root"};
  Command mid{.use = "mid"};
  Command leaf{.use = "leaf"};
  Command bare{.use = "bare"};
  Command lone{.use = "lone"};
  AddCommand(root, {&mid});
  AddCommand(mid, {&leaf, &bare});
  root.outStream = &rootOut;
  root.errStream = &rootErr;
  // mid sets only an output stream and leaf only an error stream, so the two searches must climb
  // separately: leaf takes out from mid but err from itself, and bare takes err from the root, two
  // levels up.
  mid.outStream = &midOut;
  leaf.errStream = &leafErr;

  struct Row {
    const Command* cmd;
    const OutputStream* out;
    const OutputStream* err;
  };
  const Row rows[] = {
      {&root, &rootOut, &rootErr},
      {&mid, &midOut, &rootErr},
      {&leaf, &midOut, &leafErr},
      {&bare, &midOut, &rootErr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(*row.cmd));
    EXPECT_EQ(&OutOrStdout(*row.cmd), row.out);
    // Despite its name this looks for the output stream too. It differs from OutOrStdout only in
    // the default, which is what lone, a command outside the tree, shows below.
    EXPECT_EQ(&OutOrStderr(*row.cmd), row.out);
    EXPECT_EQ(&ErrOrStderr(*row.cmd), row.err);
  }
  EXPECT_EQ(&OutOrStdout(lone), &StdOut());
  EXPECT_EQ(&OutOrStderr(lone), &StdErr());
  EXPECT_EQ(&ErrOrStderr(lone), &StdErr());
}

TEST(StreamTest, PrintOperationsChooseTheirStream) {
  struct Row {
    const char* label;
    std::function<void(const Command&)> print;
    std::string out;
    std::string err;
  };
  // The line forms put one blank between words, even before an empty one: {"a", "b c", ""} gives
  // "a b c " and the newline. Print leaves its text as it is, double blank included.
  const Row rows[] = {
      {"print", [](const Command& c) { Print(c, "a  b"); }, "a  b", ""},
      {"print line",
       [](const Command& c) {
         PrintLn(c, {"a", "b c", ""});
       },
       "a b c \n", ""},
      {"print empty line", [](const Command& c) { PrintLn(c, {}); }, "\n", ""},
      {"print formatted",
       [](const Command& c) {
         PrintF(c, "%s=%v\n", {"k", "v"});
       },
       "k=v\n", ""},
      {"print error", [](const Command& c) { PrintErr(c, "x"); }, "", "x"},
      {"print error line",
       [](const Command& c) {
         PrintErrLn(c, {"Error:", "bad"});
       },
       "", "Error: bad\n"},
      {"print error formatted",
       [](const Command& c) { PrintErrF(c, "Run '%v --help' for usage.\n", {"wavecast"}); }, "",
       "Run 'wavecast --help' for usage.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    StringStream out;
    StringStream err;
    Command root{.use = "root"};
    Command child{.use = "child"};
    AddCommand(root, {&child});
    root.outStream = &out;
    root.errStream = &err;
    // Prints on the child, which has no streams, so each operation also has to find the root's.
    row.print(child);
    EXPECT_EQ(out.str(), row.out);
    EXPECT_EQ(err.str(), row.err);
  }
}

void PrintWithoutStreams() {
  Command lone{.use = "lone"};
  Print(lone, "print ");
  PrintLn(lone, {"line"});
  PrintF(lone, "%s ", {"formatted"});
  PrintErr(lone, "error ");
  PrintErrLn(lone, {"error", "line"});
  PrintErrF(lone, "%v\n", {"error formatted"});
  // EXPECT_EXIT needs the process to end by itself; returning from here would fail the test.
  std::exit(0);
}

TEST(StreamDeathTest, EveryPrintOperationDefaultsToStandardError) {
  // The six calls share one stream, so their pieces join in call order: "print " and "line" make
  // the first line, then "formatted ", "error " and "error line" the second. A call that wrote to
  // standard output would leave a gap.
  EXPECT_EXIT(PrintWithoutStreams(), testing::ExitedWithCode(0),
              "^print line\nformatted error error line\nerror formatted\n$");
}

TEST(FormatTest, FillsPlaceholdersInOrder) {
  struct Row {
    std::string actual;
    std::string_view expected;
  };
  // "%%" yields one percent sign and uses up no argument, so "%%s" gives "%s" with "a" left over.
  // Inserted text is not scanned again: "%s" passed as an argument comes out as "%s" and does not
  // swallow "b". Surplus arguments are ignored.
  const Row rows[] = {
      {Format("%s and %v", {"a", "b"}), "a and b"},
      {Format("100%%", {}), "100%"},
      {Format("%%s", {"a"}), "%s"},
      {Format("%s|%s", {"%s", "b"}), "%s|b"},
      {Format("plain", {"unused"}), "plain"},
      // A missing argument leaves its placeholder as written.
      {Format("%s-%s", {"a"}), "a-%s"},
      {Format("trailing %", {}), "trailing %"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(row.actual, row.expected);
  }
}

void CheckFatalWithoutError() {
  CheckFatal(std::nullopt);
  // Reached only if CheckFatal returns. The exit status alone could not show that, so the test
  // matches this line as well.
  std::fputs("still running\n", stderr);
  std::exit(0);
}

TEST(CheckFatalDeathTest, NothingWithoutAnError) {
  EXPECT_EXIT(CheckFatalWithoutError(), testing::ExitedWithCode(0), "^still running\n$");
}

TEST(CheckFatalDeathTest, ReportsOnStandardErrorAndExitsWithOne) {
  EXPECT_EXIT(CheckFatal(Error{"disk full"}), testing::ExitedWithCode(1), "^Error: disk full\n$");
}

}  // namespace
}  // namespace wavecast::cmdline
