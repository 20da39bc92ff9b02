// hello: a root command that greets the world, one subcommand that greets by name, and the
// layer's own `help` and `completion` commands (the latter with scripts for all eight shells).
#include <string>

#include <wavecast/cmdline.h>

namespace cmdline = wavecast::cmdline;

int main(int argc, char** argv) {
  cmdline::Command root{
      .use = "hello",
      .shortDesc = "Greet the world",
      .action =
          [](cmdline::Command& cmd, const cmdline::Args&) {
            return cmdline::OutOrStdout(cmd).Write("Hello, world!\n");
          },
  };
  cmdline::Command greet{
      .use = "greet name...",
      .shortDesc = "Greet each name given",
      .action = [](cmdline::Command& cmd, const cmdline::Args& names) -> cmdline::MaybeError {
        for (const std::string& name : names) {
          if (auto error = cmdline::OutOrStdout(cmd).Write("Hello, " + name + "!\n")) return error;
        }
        return std::nullopt;
      },
      .argRule = cmdline::MinimumArgs(1),
  };
  cmdline::AddCommand(root, {&greet});
  // Completion scripts for all eight shells rather than the default four.
  cmdline::AddCompletionCommand(root, cmdline::kAllShells);
  // Failures are already reported on standard error; the exit status tells the shell.
  return cmdline::ExitStatus(cmdline::RunCommandLine(root, cmdline::CommandLineArgs(argc, argv)));
}
