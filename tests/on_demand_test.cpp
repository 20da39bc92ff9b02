// Commands and flags built on demand (command.h): the same tree, built eagerly and on demand,
// answers every command line with the same bytes; each builder runs at most once per tree, and
// only when something needs what it builds; the whole-tree check (tree_check.h) reports what a
// builder contradicts, and the check before a run builds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/manpage.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/stream.h"
#include "wavecast/cmdline/tree_check.h"

namespace wavecast::cmdline {
namespace {

// Every command the trees below are made of lives until the test process ends, as a program's
// tree does.
Command& Kept(Command command) {
  static std::vector<std::unique_ptr<Command>> kept;
  kept.push_back(std::make_unique<Command>(std::move(command)));
  return *kept.back();
}

// How often each builder ran, by the command path it built for.
std::map<std::string, int>& Calls() {
  static std::map<std::string, int> calls;
  return calls;
}

void Count(const Command& cmd, std::string_view part) {
  ++Calls()[CommandPath(cmd) + std::string(part)];
}

MaybeError Echo(Command& cmd, const Args& args) {
  std::string line = CommandPath(cmd);
  for (const std::string& arg : args)
    line += " " + arg;
  return OutOrStdout(cmd).Write(line + "\n");
}

// What each command is beside what listing shows; the eager tree calls these on its records,
// the tree on demand from its builders.
void FillRootFlags(Command& cmd) {
  Count(cmd, " flags");
  DefineStringFlag(PersistentFlags(cmd), "config", "c", "app.toml", "configuration file");
}

void FillDeployFlags(Command& cmd) {
  Count(cmd, " flags");
  FlagSet& flags = Flags(cmd);
  DefineBoolFlag(flags, "dry-run", "n", false, "print what would change");
  DefineIntFlag(flags, "replicas", "r", 1, "how many copies run");
  DefineStringFlag(flags, "region", "", "", "where it runs").completionValues = {{"eu", "Europe"},
                                                                                 {"us", "America"}};
}

void FillDeploy(Command& cmd) {
  Count(cmd, "");
  cmd.longDesc = "Deploys one app.\nIt keeps the old version until the new one answers.";
  cmd.action = Echo;
  cmd.argRule = ExactArgs(1);
}

void FillLeaf(Command& cmd) {
  Count(cmd, "");
  cmd.action = Echo;
}

constexpr std::string_view kDeployAliases[] = {"d", "ship"};
constexpr std::string_view kRestoreAliases[] = {"load"};

constexpr DeclaredCommand kDbCommands[] = {
    {.use = "backup", .shortDesc = "Copy the database", .runnable = true, .build = FillLeaf},
    {.use = "restore FILE",
     .aliases = kRestoreAliases,
     .shortDesc = "Put a copy back",
     .runnable = true,
     .build = FillLeaf},
    {.use = "vacuum",
     .shortDesc = "Reclaim space",
     .hidden = true,
     .runnable = true,
     .build = FillLeaf},
};

void FillDb(Command& cmd) {
  Count(cmd, "");
  cmd.declaredSubcommands = kDbCommands;
}

// A group whose only subcommand is hidden: not available, so never listed.
void FillAdmin(Command& cmd) {
  Count(cmd, "");
  cmd.subcommandsBuilder = [](Command& admin) {
    Count(admin, " subcommands");
    Command& purge = Kept({.use = "purge", .shortDesc = "Remove everything", .hidden = true});
    purge.action = Echo;
    AddCommand(admin, {&purge});
  };
}

constexpr DeclaredCommand kTopCommands[] = {
    {.use = "deploy APP",
     .aliases = kDeployAliases,
     .shortDesc = "Deploy an app",
     .group = "App Commands",
     .runnable = true,
     .build =
         [](Command& cmd) {
           FillDeploy(cmd);
           cmd.flagsBuilder = FillDeployFlags;
         }},
    {.use = "db", .shortDesc = "Work on the database", .hasSubcommands = true, .build = FillDb},
    {.use = "admin", .shortDesc = "Administer", .build = FillAdmin},
    {.use = "a-name-longer-than-eleven",
     .shortDesc = "Widens the name column",
     .runnable = true,
     .build = FillLeaf},
    {.use = "legacy",
     .shortDesc = "The old way",
     .hidden = true,
     .runnable = true,
     .build = FillLeaf},
};

Command Root() {
  return {
      .use = "app", .shortDesc = "Run apps", .longDesc = "Runs apps in the cloud.", .action = Echo};
}

// A command of the eager tree made as the layer makes one from its declaration.
Command* Made(const DeclaredCommand& declared) {
  return &Kept(
      {.use = std::string(declared.use),
       .aliases = std::vector<std::string>(declared.aliases.begin(), declared.aliases.end()),
       .shortDesc = std::string(declared.shortDesc),
       .group = std::string(declared.group),
       .hidden = declared.hidden});
}

// Both trees end in an eagerly added `status` after the declared commands. The trees live until
// the test process ends, as a program's tree does.
Command& Status() {
  auto* status = &Kept({.use = "status", .shortDesc = "Show what runs", .group = "App Commands"});
  status->action = Echo;
  return *status;
}

Command& EagerTree(StringStream& out, StringStream& err) {
  Command& root = Kept(Root());
  root.outStream = &out;
  root.errStream = &err;
  FillRootFlags(root);
  for (const DeclaredCommand& declared : kTopCommands) {
    Command* cmd = Made(declared);
    AddCommand(root, {cmd});
    declared.build(*cmd);
    for (const DeclaredCommand& below : cmd->declaredSubcommands) {
      Command* sub = Made(below);
      AddCommand(*cmd, {sub});
      below.build(*sub);
    }
    cmd->declaredSubcommands = {};
    // Taken off the command before they run, so that the layer never calls them.
    for (Builder Command::*field : {&Command::subcommandsBuilder, &Command::flagsBuilder}) {
      Builder builder = std::exchange(cmd->*field, {});
      if (builder) builder(*cmd);
    }
  }
  AddCommand(root, {&Status()});
  return root;
}

Command& TreeOnDemand(StringStream& out, StringStream& err) {
  Command& root = Kept(Root());
  root.outStream = &out;
  root.errStream = &err;
  root.flagsBuilder = FillRootFlags;
  root.subcommandsBuilder = [](Command& cmd) {
    Count(cmd, " subcommands");
    cmd.declaredSubcommands = kTopCommands;
    AddCommand(cmd, {&Status()});
  };
  return root;
}

struct Answer {
  std::string out;
  std::string err;
  std::optional<std::string> error;
};

Answer Ask(Command& root, StringStream& out, StringStream& err, const Args& args) {
  StringStream processOut;
  StringStream processErr;
  RunResult result = RunCommandLine(root, args, {.out = &processOut, .err = &processErr});
  Answer answer{
      .out = out.str() + processOut.str(), .err = err.str() + processErr.str(), .error = {}};
  if (result.error) answer.error = result.error->text;
  return answer;
}

const std::vector<Args> kCommandLines = {
    {},
    {"--help"},
    {"help"},
    {"help", "deploy"},
    {"help", "db"},
    {"help", "db", "restore"},
    {"help", "admin"},
    {"help", "nosuch"},
    {"deploy", "--help"},
    {"ship", "web", "--replicas", "3", "--region=eu", "-n"},
    {"deploy"},
    {"deploy", "web", "--replicas", "many"},
    {"-c", "other.toml", "db", "load", "x"},
    {"db"},
    {"db", "vacuum"},
    {"db", "nosuch"},
    {"admin"},
    {"admin", "purge"},
    {"legacy"},
    {"status", "--config=x"},
    {"depoly"},
    {"d", "--help"},
    {"adm"},
    {"a-name"},
    {"completion", "bash"},
    {"__complete", ""},
    {"__completeNoDesc", ""},
    {"__complete", "d"},
    {"__complete", "db", ""},
    {"__complete", "db", "l"},
    {"__complete", "admin", ""},
    {"__complete", "deploy", "-"},
    {"__complete", "deploy", "--region", ""},
    {"__complete", "deploy", "--region=u"},
    {"__complete", "ship", "-r", ""},
    {"__complete", "help", ""},
    {"__complete", "help", "db", ""},
    {"__complete", "-c", "x", "db", "b"},
    {"__complete", "nosuch", ""},
    {"__complete", "deploy", "--bogus="},
};

std::string Shown(const Args& args) {
  std::string text = "[";
  for (const std::string& arg : args)
    text += (text.size() > 1 ? " " : "") + arg;
  return text + "]";
}

TEST(OnDemandTest, AnswersAsTheEagerTreeDoes) {
  for (const Args& args : kCommandLines) {
    SCOPED_TRACE(Shown(args));
    StringStream eagerOut, eagerErr, lazyOut, lazyErr;
    const Answer eager = Ask(EagerTree(eagerOut, eagerErr), eagerOut, eagerErr, args);
    const Answer lazy = Ask(TreeOnDemand(lazyOut, lazyErr), lazyOut, lazyErr, args);
    EXPECT_EQ(lazy.out, eager.out);
    EXPECT_EQ(lazy.err, eager.err);
    EXPECT_EQ(lazy.error, eager.error);
    // Every line gives an answer; an empty pair on both sides would compare equal for nothing.
    EXPECT_FALSE(eager.out.empty() && eager.err.empty());
  }
}

// The answers that tell a wrong listing from a right one, spelled out once: the listing of the
// root without the hidden, the unavailable and the help command's own entry out of order, the
// widened name column, and the declared aliases.
TEST(OnDemandTest, ListingsReadTheDeclarations) {
  StringStream out, err;
  Command& root = TreeOnDemand(out, err);
  const Answer listing = Ask(root, out, err, {"__complete", ""});
  EXPECT_EQ(listing.out,
            "a-name-longer-than-eleven\tWidens the name column\n"
            "completion\tGenerate the autocompletion script for the specified shell\n"
            "db\tWork on the database\n"
            "deploy\tDeploy an app\n"
            "help\tHelp about any command\n"
            "status\tShow what runs\n"
            ":4\n");
  StringStream helpOut, helpErr;
  const Answer help = Ask(TreeOnDemand(helpOut, helpErr), helpOut, helpErr, {"help", "ship"});
  EXPECT_NE(help.out.find("\nAliases:\n  deploy, d, ship\n"), std::string::npos) << help.out;
  StringStream rootOut, rootErr;
  const Answer usage = Ask(TreeOnDemand(rootOut, rootErr), rootOut, rootErr, {"--help"});
  const std::string column = std::string(
      std::string_view("a-name-longer-than-eleven").size() - std::string_view("db").size() + 1,
      ' ');
  EXPECT_NE(usage.out.find("\n  db" + column + "Work on the database\n"), std::string::npos)
      << usage.out;
}

TEST(OnDemandTest, BuildersRunOnlyForWhatARequestNeeds) {
  struct Row {
    Args args;
    std::map<std::string, int> calls;
  };
  const Row rows[] = {
      // Listing the root builds none of its declared commands, and nothing below them.
      // The root's flags are built in every run that executes a command: they are inherited.
      {{"__complete", ""}, {{"app subcommands", 1}, {"app flags", 1}}},
      {{"--help"}, {{"app subcommands", 1}, {"app flags", 1}}},
      {{"depoly"}, {{"app subcommands", 1}}},
      // A leaf request builds the leaf and its parent, and the flags on its way.
      {{"__complete", "deploy", "--region", ""},
       {{"app subcommands", 1}, {"app flags", 1}, {"app deploy", 1}, {"app deploy flags", 1}}},
      {{"db", "backup", "--help"},
       {{"app subcommands", 1}, {"app flags", 1}, {"app db", 1}, {"app db backup", 1}}},
      // Listing db builds db, not its commands.
      {{"__complete", "db", ""}, {{"app subcommands", 1}, {"app flags", 1}, {"app db", 1}}},
      // admin is listed at the root from its declaration; its own listing runs its builder.
      {{"help", "admin"},
       {{"app subcommands", 1}, {"app flags", 1}, {"app admin", 1}, {"app admin subcommands", 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Shown(row.args));
    Calls().clear();
    StringStream out, err;
    Ask(TreeOnDemand(out, err), out, err, row.args);
    EXPECT_EQ(Calls(), row.calls);
  }
}

TEST(OnDemandTest, EachBuilderRunsAtMostOncePerTree) {
  Calls().clear();
  StringStream out, err;
  Command& root = TreeOnDemand(out, err);
  for (const Args& args : kCommandLines)
    Ask(root, out, err, args);
  BuildAll(root);
  for (const auto& [builder, count] : Calls())
    EXPECT_EQ(count, 1) << builder;
  // Every builder of the tree ran by now: the root's two, five declared commands, three below
  // db, admin's subcommands and deploy's flags.
  EXPECT_EQ(Calls().size(), 12u);
}

// A tree serves one run after another: each line of the table, run after the one before it (and,
// on the second pass, after the last), answers on the tree on demand as on a fresh eager tree.
// The declared commands that lookup built stay outside `subcommands` all along, so a run clears
// what the last one left on them too.
TEST(OnDemandTest, OneTreeAnswersLineAfterLineAsAFreshTree) {
  StringStream out, err;
  Command& reused = TreeOnDemand(out, err);
  for (int pass = 0; pass < 2; ++pass) {
    for (const Args& args : kCommandLines) {
      SCOPED_TRACE(Shown(args));
      const std::size_t outFrom = out.str().size();
      const std::size_t errFrom = err.str().size();
      const Answer got = Ask(reused, out, err, args);
      StringStream eagerOut, eagerErr;
      const Answer want = Ask(EagerTree(eagerOut, eagerErr), eagerOut, eagerErr, args);
      EXPECT_EQ(got.out.substr(outFrom), want.out);
      EXPECT_EQ(got.err.substr(errFrom), want.err);
      EXPECT_EQ(got.error, want.error);
    }
  }
}

TEST(OnDemandTest, SubcommandsBuildsThemAllInAddingOrder) {
  StringStream out, err;
  Command& root = TreeOnDemand(out, err);
  // A command that lookup built first keeps its place.
  ASSERT_NE(FindSubcommand(root, "ship"), nullptr);
  std::vector<std::string> names;
  for (const Command* sub : Subcommands(root)) {
    names.emplace_back(Name(*sub));
    EXPECT_EQ(sub->parent, &root);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"deploy", "db", "admin", "a-name-longer-than-eleven",
                                             "legacy", "status"}));
  EXPECT_EQ(FindSubcommand(root, "ship"), root.subcommands[0]);
  EXPECT_EQ(FindSubcommand(root, "nosuch"), nullptr);
}

TEST(OnDemandTest, ManualPagesAgree) {
  StringStream eagerOut, eagerErr, lazyOut, lazyErr;
  Command& eager = EagerTree(eagerOut, eagerErr);
  Command& lazy = TreeOnDemand(lazyOut, lazyErr);
  for (Command* root : {&eager, &lazy}) {
    PrepareRun(*root, {});
    PrepareManPage(*root);
  }
  EXPECT_EQ(RenderManPage(lazy, {}), RenderManPage(eager, {}));
}

// Listings sort by name and keep adding order among equal names, declared commands and added
// ones alike, whatever the count.
TEST(OnDemandTest, SortedListingKeepsAddingOrderAmongEqualNames) {
  const std::string_view names = "bdabcacbbdaccab";
  for (std::size_t count = 0; count <= names.size(); ++count) {
    SCOPED_TRACE(count);
    std::vector<DeclaredCommand> declared;
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      texts.push_back(std::string(1, names[i]) + " " + std::to_string(i));
    // The first half declared, the rest added after them.
    for (std::size_t i = 0; i < count / 2; ++i)
      declared.push_back({.use = texts[i], .shortDesc = texts[i], .runnable = true});
    Command parent{.use = "app", .declaredSubcommands = declared};
    std::vector<std::unique_ptr<Command>> added;
    for (std::size_t i = count / 2; i < count; ++i) {
      added.push_back(std::make_unique<Command>(Command{.use = texts[i], .shortDesc = texts[i]}));
      AddCommand(parent, {added.back().get()});
    }
    std::vector<std::string> expected = texts;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::string& a, const std::string& b) { return a[0] < b[0]; });
    std::vector<std::string> listed;
    for (const ListedCommand& sub : SortedListing(parent))
      listed.emplace_back(sub.ShortDesc());
    EXPECT_EQ(listed, expected);
  }
}

// Declarations that contradict their builders, each reported on a line of its own.
void NoAction(Command& cmd) {
  cmd.longDesc = "nothing to run";
}

void WithAction(Command& cmd) {
  cmd.action = Echo;
}

void Renamed(Command& cmd) {
  cmd.action = Echo;
  cmd.use = "other";
  cmd.shortDesc = "changed";
}

void Regrouped(Command& cmd) {
  cmd.action = Echo;
  cmd.group = "Other";
}

constexpr DeclaredCommand kHiddenOnly[] = {
    {.use = "inner", .hidden = true, .runnable = true, .build = WithAction},
};

void OnlyHidden(Command& cmd) {
  cmd.declaredSubcommands = kHiddenOnly;
}

TEST(OnDemandTest, WholeTreeCheckReportsWhatBuildersContradict) {
  struct Row {
    const char* name;
    DeclaredCommand declared;
    std::string report;
  };
  const Row rows[] = {
      {"consistent", {.use = "x", .runnable = true, .build = WithAction}, ""},
      {"runnable without action",
       {.use = "x", .runnable = true, .build = NoAction},
       "app x: declared runnable, built without an action\n"},
      {"action not declared",
       {.use = "x", .build = WithAction},
       "app x: declared without an action, built runnable\n"},
      {"subcommands that are all hidden",
       {.use = "x", .hasSubcommands = true, .build = OnlyHidden},
       "app x: declared with available subcommands, built without any\n"},
      {"texts changed",
       {.use = "x", .shortDesc = "said", .runnable = true, .build = Renamed},
       "app other: use line changed by its builder\n"
       "app other: short description changed by its builder\n"},
      {"group changed",
       {.use = "x", .runnable = true, .build = Regrouped},
       "app x: group title changed by its builder\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DeclaredCommand table[] = {row.declared};
    Command root{.use = "app", .declaredSubcommands = table};
    EXPECT_EQ(CheckWholeTree(root), row.report);
  }

  StringStream out, err;
  EXPECT_EQ(CheckWholeTree(TreeOnDemand(out, err)), "");

  Command liar{.use = "app"};
  Command group{.use = "group",
                .subcommandsBuilder = [](Command& cmd) { AddCommand(cmd, {&Status()}); }};
  AddCommand(liar, {&group});
  EXPECT_EQ(CheckWholeTree(liar),
            "app group: said to build no available subcommand, its builder gives some\n");
}

// Before a run, the check reads what exists: declared names count, builders do not run.
TEST(OnDemandTest, TreeCheckBuildsNothing) {
  constexpr DeclaredCommand kTwice[] = {
      {.use = "deploy", .runnable = true, .build = WithAction},
      {.use = "deploy", .runnable = true, .build = WithAction},
  };
  Calls().clear();
  Command root{.use = "app", .declaredSubcommands = kTwice, .flagsBuilder = FillRootFlags};
  EXPECT_EQ(CheckTree(root), "app deploy: two subcommands of app have this name\n");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(root.flagSet, nullptr);
  EXPECT_TRUE(root.builtDeclared.empty());
}

}  // namespace
}  // namespace wavecast::cmdline
