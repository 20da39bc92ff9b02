#include "cli/root.h"

#include <cstdlib>

#include "cli/version.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/process_args.h"

namespace wavecast::cli {

namespace {

// Straight to standard output, not to the command's output stream.
cmdline::MaybeError RunRoot(cmdline::Command& cmd, const cmdline::Args&) {
  (void)cmdline::StandardOut(cmd).Write("wavvecast called\n");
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

cmdline::PreparedRun PrepareRun() {
  return cmdline::PrepareRun(CommandTree(), cmdline::ProcessArgs());
}

void Execute(cmdline::PreparedRun& run) {
  cmdline::RunResult result = run.Finish();
  if (!result.error) return;
  (void)cmdline::StandardOut(*result.command).Write(result.error->text + "\n");
  std::exit(cmdline::ExitStatus(result));
}

void Execute() {
  cmdline::PreparedRun run = PrepareRun();
  Execute(run);
}

}  // namespace wavecast::cli
