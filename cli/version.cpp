#include "cli/version.h"

#include <string>

#include "wavecast/cmdline/output.h"

namespace wavecast::cli {

namespace {

// Straight to standard output, not to the command's output stream.
cmdline::MaybeError PrintVersion(cmdline::Command& cmd, const cmdline::Args&) {
  (void)cmdline::StandardOut(cmd).Write(std::string("Socket io server version ") + kVersion +
                                        " \n");
  return std::nullopt;
}

}  // namespace

cmdline::Command NewVersionCommand() {
  return {
      .use = "version",
      .shortDesc = "Print the version number of wavecast",
      .longDesc = "Print the version number of wavecast",
      .action = PrintVersion,
  };
}

// Never destroyed, like rootCmd.
cmdline::Command& versionCmd = *new cmdline::Command(NewVersionCommand());

}  // namespace wavecast::cli
