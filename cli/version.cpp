#include "cli/version.h"

#include <string>

namespace wavecast::cli {

namespace {

cmdline::MaybeError PrintVersion(cmdline::Command&, const cmdline::Args&) {
  (void)cmdline::StdOut().Write(std::string("Socket io server version ") + kVersion + " \n");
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
