// The program's root command and `Execute`, the one call through which the entry point runs the
// command line and turns its outcome into the exit status.
#pragma once

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/execute.h"

namespace wavecast::cli {

// NOLINTNEXTLINE(bugprone-dynamic-static-initializers): declared here, defined in root.cpp
extern cmdline::Command& rootCmd;

// rootCmd with the program's commands added, as every run and the build-time tools see it.
cmdline::Command& CommandTree();

// A new root command, as rootCmd is made, with no subcommands yet; with NewVersionCommand, a
// tree of the program's own for a test or a fuzz target.
cmdline::Command NewRootCommand();

// The process's command line (its arguments after the program name) prepared on the command
// tree: the layer's commands added and the arguments looked up, nothing written yet. Whether a
// shell reads its output tells the entry point whether it may write its start-up line.
cmdline::PreparedRun PrepareRun();

// Finishes `run`. Returns on success (help included); on a failure prints the bare error text
// and a newline on standard output and exits with status 1.
void Execute(cmdline::PreparedRun& run);

// Runs the process's command line on the command tree: Execute(PrepareRun()).
void Execute();

}  // namespace wavecast::cli
