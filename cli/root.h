// The program's root command and `Execute`, the one call through which the entry point runs the
// command line and turns its outcome into the exit status.
#pragma once

#include "wavecast/cmdline/command.h"

namespace wavecast::cli {

// NOLINTNEXTLINE(bugprone-dynamic-static-initializers): declared here, defined in root.cpp
extern cmdline::Command& rootCmd;

// rootCmd with the program's commands added, as every run and the build-time tools see it.
cmdline::Command& CommandTree();

// A new root command, as rootCmd is made, with no subcommands yet. A test that runs many
// command lines in one process builds a fresh tree for each from this and NewVersionCommand,
// since every run leaves state on the tree it ran on.
cmdline::Command NewRootCommand();

// Whether this run's standard output is read by a shell (a completion answer or script), so
// that nothing but that output may be written there. Asks the command-line layer, whose lookup
// Execute then reuses.
bool OutputReadByShell();

// Runs the process's command line on the command tree. Returns on success (help included);
// on a failure prints the bare error text and a newline on standard output and exits with
// status 1.
void Execute();

}  // namespace wavecast::cli
