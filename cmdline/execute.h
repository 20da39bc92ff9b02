// The execution pipeline of one run: completing the tree with the layer's own commands,
// resolving the arguments, parsing flags, answering help requests, checking arguments, running
// the action and reporting every failure.
#pragma once

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/lookup.h"

namespace wavecast::cmdline {

// How a run of the command line ended: the command it selected and its failure, if any.
struct RunResult {
  Command* command;  // the selected command, never null
  MaybeError error;  // final text, already reported on the error streams, and its kind
};

// The exit status for a run's result: 0 without an error, else what the root's exitStatus maps
// the error's kind to, and 1 when the root maps none.
int ExitStatus(const RunResult& result);

// Runs the command line of the process (its arguments after the program name) on the root of
// `cmd`'s tree. When OutputReadByShell has prepared this run, its lookup is reused.
RunResult RunCommandLine(Command& cmd);

// The same with an explicit argument list.
RunResult RunCommandLine(Command& cmd, const Args& args);

// Whether the process's standard output in this run is read by a shell rather than a person:
// the run answers a completion request or prints a completion script, whatever its outcome, so
// nothing else may be written there. Prepares the run (the layer's commands added, the
// arguments looked up) for the RunCommandLine(cmd) that follows.
bool OutputReadByShell(Command& cmd);

// The first steps of a run: the root completed with the layer's own commands and the lookup of
// the arguments. `found.command` is the selected command.
struct PreparedRun {
  Command* root;
  Resolution found;
};

PreparedRun PrepareRun(Command& root, const Args& args);

}  // namespace wavecast::cmdline
