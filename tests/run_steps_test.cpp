// The steps of a run around the action: required flags, deprecated flags and the hooks before
// and after the action, on a small tree whose hooks and actions log what ran.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {
namespace {

// root (persistent hooks) > group (its own persistent pre-hook) > item;
// root > leaf (pre- and post-hook, exactly one argument);
// root > picky (two required flags, a deprecated one).
struct Tree {
  // The root command keeps pointers to these two streams, and the hooks and actions capture the
  // tree's address, so a Tree must stay where it was built: a copied or moved one would still
  // write to the old object.
  StringStream out;
  StringStream err;
  std::vector<std::string> log;
  // Compared with the name given to Step, not with the logged entry. The empty default matches no
  // step, so nothing fails unless a test sets it; picky's own action does not look at it.
  std::string failIn;  // the hook or action of this name fails

  Command root{.use = "tool"};
  Command group{.use = "group"};
  Command item{.use = "item"};
  Command leaf{.use = "leaf"};
  Command picky{.use = "picky"};

  Tree() {
    root.action = Step("root");
    root.persistentPreRun = Step("root.persistentPre");
    root.persistentPostRun = Step("root.persistentPost");
    // With a persistent pre-hook but no post-hook here, a run of item has to take the two from
    // different levels: the pre-hook from group, the post-hook from root.
    group.persistentPreRun = Step("group.persistentPre");
    item.action = Step("item");
    leaf.action = Step("leaf");
    leaf.preRun = Step("leaf.pre");
    leaf.postRun = Step("leaf.post");
    leaf.argRule = ExactArgs(1);
    // Logs the flag values instead of the arguments, so the tests can tell an empty value from a
    // given one and see which of two values won.
    picky.action = [this](Command& cmd, const Args&) -> MaybeError {
      log.push_back("picky as=" + GetString(cmd, "as") + " old=" + GetString(cmd, "old"));
      return std::nullopt;
    };
    picky.argRule = NoArgs();
    // Defined before "as", although the expected messages name "as" first: the report does not
    // follow the order of definition.
    DefineStringFlag(Flags(picky), "zone", "", "", "zone").required = true;
    DefineStringFlag(Flags(picky), "as", "a", "", "name").required = true;
    DefineStringFlag(Flags(picky), "old", "o", "", "former name").deprecated = "use --as instead";
    AddCommand(root, {&group, &leaf, &picky});
    AddCommand(group, {&item});
    root.outStream = &out;
    root.errStream = &err;
  }

  // Builds a hook or action that logs its own name, then the command it was called with and the
  // arguments. A hook inherited from the root thus shows the command being run: for `leaf a` the
  // root's pre-hook logs "root.persistentPre(leaf a)". The name is captured by value because the
  // parameter is gone by the time the step runs.
  Action Step(std::string name) {
    return [this, name](Command& cmd, const Args& args) -> MaybeError {
      std::string entry = name + "(" + std::string(Name(cmd));
      for (const std::string& arg : args)
        entry += " " + arg;
      // Logged before the failure check, so a failing step is itself the last entry of the log.
      log.push_back(entry + ")");
      if (name == failIn) return Error{name + " failed"};
      return std::nullopt;
    };
  }

  // Returns the error's text, or an empty string when the run succeeded, so expected errors in the
  // rows can be plain strings.
  std::string Run(const Args& args) {
    RunResult result = RunCommandLine(root, args);
    return result.error ? result.error->text : "";
  }
};

using Log = std::vector<std::string>;

TEST(HooksTest, RunInOrderWithTheNearestPersistentOnes) {
  struct Row {
    const char* label;
    Args args;
    Log log;
  };
  const Row rows[] = {
      {"pre-hooks, action, post-hooks",
       {"leaf", "a"},
       {"root.persistentPre(leaf a)", "leaf.pre(leaf a)", "leaf(leaf a)", "leaf.post(leaf a)",
        "root.persistentPost(leaf a)"}},
      {"a command's own persistent hooks count",
       {},
       {"root.persistentPre(tool)", "root(tool)", "root.persistentPost(tool)"}},
      {"the nearest persistent pre-hook, the root's post-hook",
       {"group", "item"},
       {"group.persistentPre(item)", "item(item)", "root.persistentPost(item)"}},
      {"not for a help request", {"leaf", "a", "--help"}, {}},
      {"not for a command without action", {"group"}, {}},
      {"not before a refused argument list", {"leaf"}, {}},
      {"not before missing required flags", {"picky"}, {}},
      {"not for a flag error", {"leaf", "a", "--bogus"}, {}},
      {"not for the help command", {"help", "leaf"}, {}},
      {"not for the completion command's shells", {"completion", "bash"}, {}},
      {"not for the request command", {"__complete", "leaf", ""}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Tree tree;
    // The result is dropped because some rows are meant to fail; only which steps ran matters
    // here.
    tree.Run(row.args);
    EXPECT_EQ(tree.log, row.log);
  }
}

// Each row makes one step fail and expects the log to stop right there. With "leaf.post" failing,
// four entries remain and the root's persistent post-hook is absent.
TEST(HooksTest, AnErrorEndsTheRunAsTheActionsWould) {
  struct Row {
    const char* failIn;
    Log log;
  };
  const Row rows[] = {
      {"root.persistentPre", {"root.persistentPre(leaf a)"}},
      {"leaf.pre", {"root.persistentPre(leaf a)", "leaf.pre(leaf a)"}},
      // The post-hooks run only after the action succeeded.
      {"leaf", {"root.persistentPre(leaf a)", "leaf.pre(leaf a)", "leaf(leaf a)"}},
      {"leaf.post",
       {"root.persistentPre(leaf a)", "leaf.pre(leaf a)", "leaf(leaf a)", "leaf.post(leaf a)"}},
      {"root.persistentPost",
       {"root.persistentPre(leaf a)", "leaf.pre(leaf a)", "leaf(leaf a)", "leaf.post(leaf a)",
        "root.persistentPost(leaf a)"}},
  };
  // The usage is that of the command being run, even when the hook that failed belongs to the
  // root.
  const std::string leafUsage =
      "Usage:\n  tool leaf [flags]\n\nFlags:\n  -h, --help   help for leaf\n\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failIn);
    Tree tree;
    tree.failIn = row.failIn;
    const std::string failure = std::string(row.failIn) + " failed";
    EXPECT_EQ(tree.Run({"leaf", "a"}), failure);
    EXPECT_EQ(tree.log, row.log);
    // The error line goes to the error stream and the usage to standard output, so the two are
    // compared separately.
    EXPECT_EQ(tree.err.str(), "Error: " + failure + "\n");
    EXPECT_EQ(tree.out.str(), leafUsage);
  }
}

// Rows that break two rules at once show which is checked first: `picky extra` lacks both flags
// and has a surplus argument, and the flags are reported; once both are given, the argument is
// refused.
TEST(RequiredFlagsTest, CheckedAfterHelpAndBeforeTheArgumentRule) {
  struct Row {
    Args args;
    std::string error;
    Log log;
  };
  const Row rows[] = {
      {{"picky"}, R"(required flag(s) "as", "zone" not set)", {}},
      {{"picky", "--zone", "z"}, R"(required flag(s) "as" not set)", {}},
      {{"picky", "-a", "ann"}, R"(required flag(s) "zone" not set)", {}},
      // An empty value is a value given.
      {{"picky", "--as=", "--zone="},
       "",
       {"root.persistentPre(picky)", "picky as= old=", "root.persistentPost(picky)"}},
      // The help flag wins; the argument rule comes after.
      {{"picky", "--help"}, "", {}},
      {{"picky", "extra"}, R"(required flag(s) "as", "zone" not set)", {}},
      {{"picky", "extra", "--as=a", "--zone=z"}, R"(unknown command "extra" for "tool picky")", {}},
      // A flag error wins over everything.
      {{"picky", "--bogus"}, "unknown flag: --bogus", {}},
  };
  for (const Row& row : rows) {
    Tree tree;
    // The first row has no second argument, hence the size check before indexing.
    SCOPED_TRACE(row.args.size() > 1 ? row.args[1] : "");
    EXPECT_EQ(tree.Run(row.args), row.error);
    EXPECT_EQ(tree.log, row.log);
  }
}

TEST(RequiredFlagsTest, InheritedOnesCountButNotForTheLayersCommands) {
  Tree tree;
  // Required on the root's persistent flags, so it is demanded of item two levels down, yet the
  // help, completion and request commands must run without it.
  DefineStringFlag(PersistentFlags(tree.root), "token", "", "", "token").required = true;
  EXPECT_EQ(tree.Run({"group", "item"}), R"(required flag(s) "token" not set)");
  EXPECT_EQ(tree.Run({"group", "item", "--token", "t"}), "");
  for (const Args& args : {Args{"help"}, Args{"completion", "bash"}, Args{"__complete", ""}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(tree.Run(args), "");
  }
}

TEST(DeprecatedFlagsTest, StillWorkAndSayOnceOnTheErrorStream) {
  const std::string note = "Flag --old has been deprecated, use --as instead\n";
  struct Row {
    Args args;
    std::string err;
    Log log;
  };
  // With `-o x --old=y` the flag is given twice, by both of its names: the note is still expected
  // once, and the later value, y, is the one the action sees.
  const Row rows[] = {
      {{"picky", "--as=a", "--zone=z"},
       "",
       {"root.persistentPre(picky)", "picky as=a old=", "root.persistentPost(picky)"}},
      {{"picky", "--as=a", "--zone=z", "--old", "x"},
       note,
       {"root.persistentPre(picky)", "picky as=a old=x", "root.persistentPost(picky)"}},
      {{"picky", "--as=a", "--zone=z", "-o", "x", "--old=y"},
       note,
       {"root.persistentPre(picky)", "picky as=a old=y", "root.persistentPost(picky)"}},
      // Said before the help text or a later refusal.
      {{"picky", "-ox", "--help"}, note, {}},
      {{"picky", "-ox"}, note + "Error: required flag(s) \"as\", \"zone\" not set\n", {}},
  };
  for (const Row& row : rows) {
    Tree tree;
    SCOPED_TRACE(row.args.back());
    tree.Run(row.args);
    // The whole stream is compared, so a repeated note would fail the row.
    EXPECT_EQ(tree.err.str(), row.err);
    EXPECT_EQ(tree.log, row.log);
  }
  Tree tree;
  tree.Run({"picky", "--help"});
  EXPECT_EQ(tree.out.str(),
            "Usage:\n  tool picky [flags]\n\nFlags:\n"
            "  -a, --as string     name (required)\n"
            "  -h, --help          help for picky\n"
            "      --zone string   zone (required)\n")
      << "deprecated flags are not listed, required ones marked";
}

}  // namespace
}  // namespace wavecast::cmdline
