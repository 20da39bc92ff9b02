// Prints each of its arguments in brackets, as RunCommandLine(root) read them from the process.
#include <string>

#include <wavecast/cmdline.h>
#include <wavecast/cmdline/process_args.h>

namespace cmdline = wavecast::cmdline;

int main() {
  cmdline::Command root{
      .use = "args",
      .action = [](cmdline::Command& cmd, const cmdline::Args& args) -> cmdline::MaybeError {
        std::string line;
        for (const std::string& arg : args)
          line += "[" + arg + "]";
        return cmdline::OutOrStdout(cmd).Write(line + "\n");
      },
      .flagParsing = false,
  };
  return cmdline::RunCommandLine(root).error ? 1 : 0;
}
