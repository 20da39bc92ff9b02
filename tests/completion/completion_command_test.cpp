// The completion command as the layer adds it to any root, and the scripts it generates for a
// program whose name needs the variable-safe form. The program's own outputs are whole-program
// cases (tests/program).
#include "wavecast/cmdline/completion/completion_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/completion/completion_command_internal.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/help_internal.h"

namespace wavecast::cmdline {
namespace {

MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

std::vector<std::string> Names(const std::vector<Command*>& commands) {
  std::vector<std::string> names;
  for (const Command* cmd : commands)
    names.emplace_back(Name(*cmd));
  return names;
}

TEST(AddCompletionCommandTest, AddedOnceAfterTheOthers) {
  Command root{.use = "tool", .action = Succeed};
  Command sub{.use = "sub", .action = Succeed};
  AddCommand(root, {&sub});
  AddHelpCommand(root);
  AddCompletionCommand(root);
  AddCompletionCommand(root);
  EXPECT_EQ(Names(root.subcommands), (std::vector<std::string>{"sub", "help", "completion"}));
  Command& completion = *root.subcommands.back();
  EXPECT_EQ(root.completionCommand, &completion);
  EXPECT_EQ(Names(completion.subcommands),
            (std::vector<std::string>{"bash", "zsh", "fish", "powershell"}));
  EXPECT_EQ(LongDescription(completion),
            "Generate the autocompletion script for tool for the specified shell.\n"
            "See each sub-command's help for details on how to use the generated script.\n");
  for (Command* shell : completion.subcommands) {
    SCOPED_TRACE(Name(*shell));
    EXPECT_TRUE(IsScriptCommand(*shell));
    EXPECT_EQ(shell->flagsInUseLine, Name(*shell) != "bash");
    const Flag* flag = Flags(*shell).Lookup("no-descriptions");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->shorthand, "");
    EXPECT_EQ(flag->usage, "disable completion descriptions");
    EXPECT_EQ(shell->argCompletion(*shell, {}, "").directive, Directive::kNoFileComp);
  }
  EXPECT_FALSE(IsScriptCommand(completion));
  EXPECT_FALSE(IsScriptCommand(sub));
}

// A program that asks for its own shells adds the command before running; a run keeps it, with
// its shells, and places it after help as it places the one it makes itself.
TEST(AddCompletionCommandTest, ProgramsOwnShellsKeptByTheRun) {
  StringStream captured;
  Command root{.use = "tool", .action = Succeed, .outStream = &captured};
  Command sub{.use = "sub", .action = Succeed};
  AddCommand(root, {&sub});
  AddCompletionCommand(root, kAllShells);
  ASSERT_NE(root.completionCommand, nullptr);
  AddHelpCommand(root);
  AddCompletionCommand(root);
  EXPECT_EQ(Names(root.subcommands), (std::vector<std::string>{"sub", "help", "completion"}));
  const Command& completion = *root.completionCommand;
  EXPECT_EQ(Names(completion.subcommands),
            (std::vector<std::string>{"bash", "zsh", "fish", "powershell", "nushell", "elvish",
                                      "xonsh", "tcsh"}));
  // tcsh shows no descriptions: no flag to turn them off, and its script asks for bare names.
  for (Command* shell : completion.subcommands) {
    SCOPED_TRACE(Name(*shell));
    EXPECT_EQ(Flags(*shell).Lookup("no-descriptions") != nullptr, Name(*shell) != "tcsh");
  }
  StringStream tcsh;
  ASSERT_FALSE(WriteCompletionScript(Shell::kTcsh, root, tcsh, true).has_value());
  EXPECT_NE(tcsh.str().find("__completeNoDesc"), std::string::npos);

  EXPECT_FALSE(RunCommandLine(root, {"completion", "nushell", "--no-descriptions"}).error);
  EXPECT_TRUE(captured.str().starts_with("# nushell completion for tool "));
  EXPECT_NE(captured.str().find("__completeNoDesc"), std::string::npos);
}

TEST(AddCompletionCommandTest, NotWhereTheRootHasNoRoomForIt) {
  Command bare{.use = "tool", .action = Succeed};
  AddCompletionCommand(bare);
  EXPECT_TRUE(bare.subcommands.empty());

  Command named{.use = "tool"};
  Command own{.use = "completion", .action = Succeed};
  AddCommand(named, {&own});
  AddCompletionCommand(named);
  EXPECT_EQ(named.subcommands, std::vector<Command*>{&own});

  Command aliased{.use = "tool"};
  Command other{.use = "complete", .aliases = {"completion"}, .action = Succeed};
  AddCommand(aliased, {&other});
  AddCompletionCommand(aliased);
  EXPECT_EQ(aliased.subcommands, std::vector<Command*>{&other});
}

// One descriptions switch serves all the shells, and the scripts go to the stream that the
// root had when the command was built.
TEST(AddCompletionCommandTest, SharedSwitchAndCapturedStream) {
  StringStream captured;
  StringStream later;
  Command root{.use = "tool", .action = Succeed};
  Command sub{.use = "sub", .action = Succeed};
  AddCommand(root, {&sub});
  root.outStream = &captured;
  AddCompletionCommand(root);
  root.outStream = &later;
  const RunResult result = RunCommandLine(root, {"completion", "fish", "--no-descriptions"});
  EXPECT_FALSE(result.error.has_value());
  EXPECT_EQ(later.str(), "");
  EXPECT_NE(captured.str().find("__completeNoDesc"), std::string::npos);
  Command& bash = *root.completionCommand->subcommands[0];
  ASSERT_NE(Flags(bash).Lookup("no-descriptions"), nullptr);
  EXPECT_EQ(Flags(bash).Lookup("no-descriptions")->value->String(), "true");
}

TEST(VariableSafeNameTest, Rows) {
  EXPECT_EQ(VariableSafeName("wavecast"), "wavecast");
  EXPECT_EQ(VariableSafeName("my-tool:x"), "my_tool_x");
  EXPECT_EQ(VariableSafeName("a.b"), "a.b");
}

// Scripts for a name that needs the safe form and is longer than the header's column.
TEST(ScriptGenerationTest, NamesFilledPerShell) {
  Command root{.use = "my-tool:with-a-rather-long-name-here"};
  StringStream bash;
  StringStream fish;
  StringStream powershell;
  ASSERT_FALSE(WriteCompletionScript(Shell::kBash, root, bash, true).has_value());
  ASSERT_FALSE(WriteCompletionScript(Shell::kFish, root, fish, false).has_value());
  ASSERT_FALSE(WriteCompletionScript(Shell::kPowerShell, root, powershell, true).has_value());
  EXPECT_TRUE(bash.str().starts_with(
      "# bash completion V2 for my-tool:with-a-rather-long-name-here -*- shell-script -*-\n"));
  EXPECT_NE(bash.str().find("__start_my-tool:with-a-rather-long-name-here"), std::string::npos);
  EXPECT_TRUE(fish.str().starts_with(
      "# fish completion for my-tool:with-a-rather-long-name-here -*- shell-script -*-\n\n"));
  EXPECT_NE(fish.str().find("__my_tool_with_a_rather_long_name_here_"), std::string::npos);
  EXPECT_NE(fish.str().find("MY_TOOL_WITH_A_RATHER_LONG_NAME_HERE_ACTIVE_HELP"), std::string::npos);
  EXPECT_NE(fish.str().find("__completeNoDesc"), std::string::npos);
  EXPECT_NE(powershell.str().find("__my_tool_with_a_rather_long_name_hereCompleterBlock"),
            std::string::npos);
}

// A script is written in one piece; a stream that refuses it returns the failure.
class FailingStream final : public OutputStream {
 public:
  MaybeError Write(std::string_view text) override {
    ++writes;
    size = text.size();
    return Error{"write /dev/stdout: no space left on device"};
  }
  int writes = 0;
  std::size_t size = 0;
};

TEST(ScriptGenerationTest, OneWriteAndItsFailure) {
  Command root{.use = "tool"};
  for (Shell shell : kAllShells) {
    FailingStream out;
    const MaybeError error = WriteCompletionScript(shell, root, out, true);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->text, "write /dev/stdout: no space left on device");
    EXPECT_EQ(out.writes, 1);
    EXPECT_GT(out.size, 100u);
  }
}

}  // namespace
}  // namespace wavecast::cmdline
