// The program's root command and `Execute`, the one call through which the entry point runs the
// command line and turns its outcome into the exit status.
#pragma once

#include "cmdline/command.h"

namespace wavecast::cli {

extern cmdline::Command rootCmd;

// rootCmd with the program's commands added, as every run and the build-time tools see it.
cmdline::Command& CommandTree();

// Whether this run's standard output is read by a shell (a completion answer or script), so
// that nothing but that output may be written there. Asks the command-line layer, whose lookup
// Execute then reuses.
bool OutputReadByShell();

// Runs the process's command line on the command tree. Returns on success (help included);
// on a failure prints the bare error text and a newline on standard output and exits with
// status 1.
void Execute();

}  // namespace wavecast::cli
