// The request command joins the tree only in a run whose words lead to it, by its name or its
// alias. What it answers is tested through the candidates and the response, and as a whole in
// whole-program cases (tests/program).
#include "wavecast/cmdline/completion/request.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace wavecast::cmdline {
namespace {

MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

TEST(RequestCommandTest, StaysOnlyForARequest) {
  Command other{.use = "tool", .action = Succeed};
  Command sub{.use = "sub", .action = Succeed};
  AddCommand(other, {&sub});
  for (const Args& args : {Args{}, Args{"sub"}, Args{"bogus"}, Args{"sub", "__complete"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Resolution found = InstallRequestCommand(other, args);
    EXPECT_FALSE(IsRequestCommand(*found.command));
    EXPECT_EQ(other.subcommands, std::vector<Command*>{&sub});
  }
  for (const Args& args : {Args{"__complete", "x"}, Args{"__completeNoDesc"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Resolution found = InstallRequestCommand(other, args);
    ASSERT_TRUE(IsRequestCommand(*found.command));
    EXPECT_EQ(other.subcommands.back(), found.command);
    EXPECT_EQ(found.command->calledAsWord, args[0]);
    RemoveCommand(other, {found.command});
  }
}

}  // namespace
}  // namespace wavecast::cmdline
