// wavecast with its tree built on demand: the root's subcommands come from a builder, which
// declares `version` by what listing it needs, and `version` is built when a run first needs
// more of it. The root's flags come from a builder too. The whole-program table runs on this
// binary as on wavecast and expects the same bytes. The entry point is wavecast's own.
#include <string>

#include "cli/root.h"
#include "cli/version.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/process_args.h"
#include "wavecast/logging/main.h"

namespace {

namespace cmdline = wavecast::cmdline;

// The eagerly made command whose texts and behaviour the declaration and its builder take.
const cmdline::Command& Version() {
  static const cmdline::Command& version =
      *new cmdline::Command(wavecast::cli::NewVersionCommand());
  return version;
}

void BuildVersion(cmdline::Command& cmd) {
  const cmdline::Command& made = Version();
  cmd.longDesc = made.longDesc;
  cmd.action = made.action;
  cmd.argRule = made.argRule;
}

cmdline::Command& TreeOnDemand() {
  static cmdline::Command& root = []() -> cmdline::Command& {
    auto& made = *new cmdline::Command(wavecast::cli::NewRootCommand());
    made.subcommandsBuilder = [](cmdline::Command& cmd) {
      static const cmdline::DeclaredCommand declared[] = {{.use = Version().use,
                                                           .shortDesc = Version().shortDesc,
                                                           .runnable = true,
                                                           .build = BuildVersion}};
      cmd.declaredSubcommands = declared;
    };
    // wavecast's root defines no flags; the layer's help flag then joins what this built.
    made.flagsBuilder = [](cmdline::Command&) {};
    return made;
  }();
  return root;
}

}  // namespace

int main() {
  wavecast::logging::Logger logger = wavecast::logging::GetLogger(
      {.Name = "main", .Level = wavecast::logging::Debug, .Appender = nullptr});
  cmdline::PreparedRun run = cmdline::PrepareRun(TreeOnDemand(), cmdline::ProcessArgs());
  if (!run.OutputReadByShell()) logger.Debug("hello world");
  cmdline::RunResult result = run.Finish();
  if (!result.error) return 0;
  (void)cmdline::StandardOut(*result.command).Write(result.error->text + "\n");
  return cmdline::ExitStatus(result);
}
