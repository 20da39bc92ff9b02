#include "cli/root.h"

#include <cstdlib>

#include "cli/version.h"
#include "wavecast/cmdline/execute.h"

namespace wavecast::cli {

namespace {

cmdline::MaybeError RunRoot(cmdline::Command&, const cmdline::Args&) {
  (void)cmdline::StdOut().Write("wavvecast called\n");
  return std::nullopt;
}

// The tree is assembled on first use rather than by a static constructor, so no
// initialisation order between source files matters.
void AssembleTree() {
  if (versionCmd.parent == nullptr) cmdline::AddCommand(rootCmd, {&versionCmd});
}

}  // namespace

cmdline::Command NewRootCommand() {
  return {
      .use = "wavecast",
      .shortDesc = "A socket.io server",
      .action = RunRoot,
  };
}

// Never destroyed: the tree lives until the process ends, and tearing it down at exit would cost
// a completion request several thousand instructions for nothing.
cmdline::Command& rootCmd = *new cmdline::Command(NewRootCommand());

cmdline::Command& CommandTree() {
  AssembleTree();
  return rootCmd;
}

bool OutputReadByShell() {
  return cmdline::OutputReadByShell(CommandTree());
}

void Execute() {
  cmdline::RunResult result = cmdline::RunCommandLine(CommandTree());
  if (!result.error) return;
  (void)cmdline::StdOut().Write(result.error->text + "\n");
  std::exit(cmdline::ExitStatus(result));
}

}  // namespace wavecast::cli
