// roomctl's tree passes the tree check, as a program's own unit test would have it.
#include <gtest/gtest.h>

#include <wavecast/cmdline/execute.h>
#include <wavecast/cmdline/tree_check.h>

#include "commands.h"

namespace {

namespace cl = wavecast::cmdline;

TEST(RoomctlTreeTest, HasNoProblem) {
  cl::Command& root = roomctl::CommandTree();
  // Built whole, with what its builders build: the rooms commands and serve's and send's flags.
  EXPECT_EQ(cl::CheckWholeTree(root), "");
  // Nor with the commands the layer and the value sources add at a run that lists the root's
  // commands, as a prepared run has them.
  const cl::PreparedRun run = cl::PrepareRun(root, {});
  EXPECT_EQ(cl::Name(*root.subcommands.back()), "config");
  EXPECT_EQ(cl::CheckTree(root), "");
}

}  // namespace
