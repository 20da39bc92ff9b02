// The kind every failure of a run carries, and what a program makes of it: the exit status and
// whether the usage text follows its own failures.
#include "wavecast/cmdline/error.h"

#include <gtest/gtest.h>

#include <string>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {
namespace {

MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

// A command for each way a run can fail.
struct Tree {
  StringStream out;
  StringStream err;
  Command root{.use = "app"};
  Command serve{.use = "serve", .action = Succeed, .argRule = NoArgs()};
  Command send{.use = "send", .action = Succeed, .argRule = MinimumArgs(1)};
  Command custom{.use = "custom", .action = Succeed};
  Command fail{.use = "fail"};
  Command hooked{.use = "hooked", .action = Succeed};
  Command strict{.use = "strict"};

  Tree() {
    DefineIntFlag(Flags(serve), "port", "p", 80, "port");
    DefineStringFlag(Flags(send), "as", "", "", "sender").required = true;
    // A rule of the program's own, which says nothing of its kind.
    custom.argRule = [](Command&, const Args&) -> MaybeError { return Error{"need a colour"}; };
    fail.action = [](Command&, const Args&) -> MaybeError { return Error{"disk on fire"}; };
    hooked.preRun = [](Command&, const Args&) -> MaybeError { return Error{"hook refused"}; };
    // An action that checks its input itself and says so.
    strict.action = [](Command&, const Args&) -> MaybeError {
      return Error{"colour \"mauve\" unknown", ErrorKind::kInvalidValue};
    };
    AddCommand(root, {&serve, &send, &custom, &fail, &hooked, &strict});
    root.outStream = &out;
    root.errStream = &err;
  }
};

struct FailureRow {
  Args args;
  ErrorKind kind;
  bool usageError;
};

const FailureRow kFailures[] = {
    {{"nope"}, ErrorKind::kUnknownCommand, true},
    {{"serve", "--bogus"}, ErrorKind::kUnknownFlag, true},
    {{"serve", "-x"}, ErrorKind::kUnknownFlag, true},
    {{"serve", "---x"}, ErrorKind::kBadFlagSyntax, true},
    {{"serve", "--=x"}, ErrorKind::kBadFlagSyntax, true},
    {{"serve", "--port"}, ErrorKind::kFlagNeedsValue, true},
    {{"serve", "-p"}, ErrorKind::kFlagNeedsValue, true},
    {{"serve", "--port=x"}, ErrorKind::kInvalidValue, true},
    {{"serve", "--help=maybe"}, ErrorKind::kInvalidValue, true},
    {{"send", "a"}, ErrorKind::kRequiredFlagMissing, true},
    {{"send", "--as", "me"}, ErrorKind::kArgumentRule, true},
    {{"serve", "now"}, ErrorKind::kArgumentRule, true},
    {{"custom"}, ErrorKind::kArgumentRule, true},
    {{"fail"}, ErrorKind::kActionFailed, false},
    {{"hooked"}, ErrorKind::kActionFailed, false},
    {{"strict"}, ErrorKind::kInvalidValue, true},
};

TEST(ErrorKindTest, EveryFailureOfARunCarriesItsKind) {
  for (const FailureRow& row : kFailures) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    Tree t;
    const RunResult result = RunCommandLine(t.root, row.args);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, row.kind);
    EXPECT_EQ(IsUsageError(result.error->kind), row.usageError);
    // Without a setting every failure ends with status 1.
    EXPECT_EQ(ExitStatus(result), 1);
  }
}

TEST(ErrorKindTest, OnlyTheProgramsOwnFailureIsNoUsageError) {
  for (const ErrorKind kind :
       {ErrorKind::kUnknownCommand, ErrorKind::kUnknownFlag, ErrorKind::kBadFlagSyntax,
        ErrorKind::kFlagNeedsValue, ErrorKind::kInvalidValue, ErrorKind::kRequiredFlagMissing,
        ErrorKind::kArgumentRule}) {
    EXPECT_TRUE(IsUsageError(kind)) << static_cast<int>(kind);
  }
  EXPECT_FALSE(IsUsageError(ErrorKind::kActionFailed));
  EXPECT_EQ(Error{"no note 99"}.kind, ErrorKind::kActionFailed);
}

TEST(ErrorKindTest, AFlagErrorHookRewordsButKeepsTheKind) {
  Tree t;
  t.root.flagErrorHook = [](Command&, const Error& error) {
    return Error{"wrapped: " + error.text};
  };
  const RunResult result = RunCommandLine(t.root, {"serve", "-p"});
  ASSERT_TRUE(result.error.has_value());
  EXPECT_EQ(result.error->text, "wrapped: flag needs an argument: 'p' in -p");
  EXPECT_EQ(result.error->kind, ErrorKind::kFlagNeedsValue);
}

TEST(ExitStatusTest, TheRootMapsKindsToStatuses) {
  for (const FailureRow& row : kFailures) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    Tree t;
    t.root.exitStatus = [](ErrorKind kind) { return IsUsageError(kind) ? 2 : 1; };
    EXPECT_EQ(ExitStatus(RunCommandLine(t.root, row.args)), row.usageError ? 2 : 1);
  }
  // A success and a help request end with 0 whatever the map says.
  for (const Args& args : {Args{"serve"}, Args{"--help"}, Args{"send", "--help"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    Tree t;
    t.root.exitStatus = [](ErrorKind) { return 7; };
    EXPECT_EQ(ExitStatus(RunCommandLine(t.root, args)), 0);
  }
}

TEST(ExitStatusTest, TheMapIsTheRootsForEveryCommand) {
  Tree t;
  t.root.exitStatus = [](ErrorKind kind) { return kind == ErrorKind::kUnknownFlag ? 64 : 1; };
  // One that a subcommand sets is not read.
  t.serve.exitStatus = [](ErrorKind) { return 3; };
  EXPECT_EQ(ExitStatus(RunCommandLine(t.serve, {"serve", "--bogus"})), 64);
}

TEST(ReportTest, UsageAfterTheProgramsOwnFailureCanBeLeftOut) {
  const std::string kSendUsage =
      "Usage:\n  app send [flags]\n\nFlags:\n      --as string   sender (required)\n  -h, --help   "
      "     help "
      "for send\n\n";
  struct Row {
    Args args;
    std::string err;
    std::string out;
  };
  const Row rows[] = {
      // The program's own failures: the error line alone.
      {{"fail"}, "Error: disk on fire\n", ""},
      {{"hooked"}, "Error: hook refused\n", ""},
      // Usage errors keep their usage text, or the hint after an unknown command.
      {{"send", "a"}, "Error: required flag(s) \"as\" not set\n", kSendUsage},
      {{"strict"},
       "Error: colour \"mauve\" unknown\n",
       "Usage:\n  app strict [flags]\n\nFlags:\n  -h, --help   help for strict\n\n"},
      {{"nope"}, "Error: unknown command \"nope\" for \"app\"\nRun 'app --help' for usage.\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    Tree t;
    t.root.usageAfterActionError = false;
    RunCommandLine(t.root, row.args);
    EXPECT_EQ(t.err.str(), row.err);
    EXPECT_EQ(t.out.str(), row.out);
  }
  // By default the usage text follows every failure but a lookup's.
  Tree t;
  RunCommandLine(t.root, {"fail"});
  EXPECT_EQ(t.err.str(), "Error: disk on fire\n");
  EXPECT_EQ(t.out.str(), "Usage:\n  app fail [flags]\n\nFlags:\n  -h, --help   help for fail\n\n");
}

}  // namespace
}  // namespace wavecast::cmdline
