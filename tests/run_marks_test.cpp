// A second run on a tree answers as a first run on a fresh tree: each row runs one command line
// and then another on the same tree, and compares what the second printed with what it prints
// on a tree that never ran. The rows aim at one mark each that a run leaves behind.
#include "wavecast/cmdline/run_marks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/root.h"
#include "cli/version.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_groups.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {
namespace {

// wavecast's tree, and `serve` with a flag of every kind that a run changes: a bound variable,
// a choice whose default is not among its choices, a list, a count, a negatable boolean bound
// to a variable, two flags of which at most one may be given, and a persistent flag on the root.
struct Tree {
  Command root = cli::NewRootCommand();
  Command version = cli::NewVersionCommand();
  Command serve{.use = "serve", .shortDesc = "Serve"};
  std::int64_t port = 0;  // bound to --port
  bool ack = false;       // bound to --[no-]ack

  Tree() {
    AddCommand(root, {&version, &serve});
    DefineStringFlag(PersistentFlags(root), "config", "c", "wavecast.conf", "settings file");
    DefineIntFlag(Flags(serve), "port", "p", 8080, "port", &port);
    DefineChoiceFlag(Flags(serve), "mode", "", {"fast", "safe"}, "unset", "mode");
    DefineStringsFlag(Flags(serve), "origin", "", {"a"}, "origins");
    DefineCountFlag(Flags(serve), "loud", "l", "louder");
    DefineNegatableBoolFlag(Flags(serve), "ack", "", true, "acknowledge", &ack);
    DefineBoolFlag(Flags(serve), "json", "", false, "as JSON");
    DefineBoolFlag(Flags(serve), "csv", "", false, "as CSV");
    serve.flagGroups.push_back(AtMostOneOf({"json", "csv"}));
    serve.action = [this](Command& cmd, const Args& args) -> MaybeError {
      std::string line = "port=" + std::to_string(port) + " mode=" + GetString(cmd, "mode") +
                         " config=" + GetString(cmd, "config") +
                         " loud=" + std::to_string(GetCount(cmd, "loud")) +
                         " ack=" + (ack ? "true" : "false") + " origins=";
      for (const std::string& origin : GetStrings(cmd, "origin"))
        line += origin + ";";
      line += " args=" + std::to_string(args.size()) + "\n";
      return StandardOut(cmd).Write(line);
    };
  }
};

struct Printed {
  std::string out;
  std::string err;
  bool failed;
};

Printed RunOn(Command& root, const Args& args) {
  StringStream out;
  StringStream err;
  const RunResult result = RunCommandLine(root, args, {.out = &out, .err = &err});
  return {out.str(), err.str(), result.error.has_value()};
}

TEST(RunMarksTest, ASecondRunAnswersAsOnAFreshTree) {
  struct Row {
    const char* mark;
    Args first;
    Args second;
  };
  const Row rows[] = {
      {"flag values and a bound variable", {"serve", "-p", "1", "--mode=fast"}, {"serve"}},
      {"a persistent flag's value", {"-c", "x", "serve"}, {"serve"}},
      {"a list's value", {"serve", "--origin", "b", "--origin", "c"}, {"serve"}},
      {"a count", {"serve", "-lll"}, {"serve"}},
      {"a negated boolean and its bound variable", {"serve", "--no-ack"}, {"serve"}},
      {"a negated boolean's given mark: both names are offered again",
       {"serve", "--no-ack"},
       {"__complete", "serve", "--"}},
      {"a flag group's given flag", {"serve", "--json"}, {"serve", "--csv"}},
      {"changed marks: a given flag is offered again",
       {"serve", "-p", "1"},
       {"__complete", "serve", "-"}},
      {"the help flag attached to the root, unknown to the next lookup", {}, {"-h", "version"}},
      {"the help flag attached by the help command", {"help"}, {"-h", "version"}},
      {"the help flag attached by a completion request", {"__complete", "-"}, {"-h", "version"}},
      {"the completion command's descriptions switch",
       {"completion", "bash", "--no-descriptions"},
       {"completion", "bash"}},
      {"a failed parse's values", {"serve", "-p", "1", "--bogus"}, {"serve"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mark);
    Tree fresh;
    const Printed want = RunOn(fresh.root, row.second);
    Tree reused;
    RunOn(reused.root, row.first);
    const Printed got = RunOn(reused.root, row.second);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
    EXPECT_EQ(got.failed, want.failed);
  }
}

// What a run learned about the commands it passed is gone once the next run starts.
TEST(RunMarksTest, CalledMarksAndPositionalArgumentsAreThoseOfTheLastRun) {
  Tree tree;
  RunOn(tree.root, {"serve", "x", "y"});
  RunOn(tree.root, {"version"});
  EXPECT_EQ(CalledAs(tree.serve), "");
  EXPECT_EQ(CalledAs(tree.version), "version");
  EXPECT_EQ(CalledAs(tree.root), "");
  EXPECT_EQ(ComposeFlagSet(tree.serve).Positional(), Args{});
}

// Listings read the tree as the run finds it: a command renamed since the last run is listed,
// in name order and padded, by its new name, as on a tree defined with that name.
TEST(RunMarksTest, ListingsFollowTheTreeAsTheRunFindsIt) {
  auto nothing = [](Command&, const Args&) -> MaybeError { return std::nullopt; };
  Tree tree;
  Command b{.use = "b", .shortDesc = "B", .action = nothing};
  Command c{.use = "c", .shortDesc = "C", .action = nothing};
  AddCommand(tree.version, {&c, &b});
  RunOn(tree.root, {"version", "--help"});
  c.use = "a-much-longer-name";

  Tree fresh;
  Command freshB{.use = "b", .shortDesc = "B", .action = nothing};
  Command freshC{.use = "a-much-longer-name", .shortDesc = "C", .action = nothing};
  AddCommand(fresh.version, {&freshC, &freshB});
  EXPECT_EQ(RunOn(tree.root, {"version", "--help"}).out,
            RunOn(fresh.root, {"version", "--help"}).out);
}

// The request command that a request keeps must not make a root without other subcommands
// refuse its arguments in the next run.
TEST(RunMarksTest, ARequestLeavesNoCommandBehind) {
  Args seen;
  Command root{.use = "echo", .action = [&seen](Command&, const Args& args) -> MaybeError {
                 seen = args;
                 return std::nullopt;
               }};
  RunOn(root, {"__complete", ""});
  EXPECT_FALSE(RunOn(root, {"word"}).failed);
  EXPECT_EQ(seen, Args{"word"});
  EXPECT_TRUE(root.subcommands.empty());
}

}  // namespace
}  // namespace wavecast::cmdline
