// The execution pipeline of one run: completing the tree with the layer's own commands,
// resolving the arguments, parsing flags, answering help requests, checking arguments, running
// the action and reporting every failure.
#pragma once

#include "cmdline/command.h"

namespace wavecast::cmdline {

struct RunResult {
  Command* command;  // the selected command, never null
  MaybeError error;  // final text, already reported on the error streams
};

// Runs the command line of the process (its arguments after the program name) on the root of
// `cmd`'s tree.
RunResult RunCommandLine(Command& cmd);

// The same with an explicit argument list.
RunResult RunCommandLine(Command& cmd, const Args& args);

// How executing one command ended.
struct Outcome {
  enum class Kind { kDone, kHelpRequested, kFailed };
  Kind kind = Kind::kDone;
  MaybeError error{};  // set for kFailed
};

// Executes `cmd` with the arguments that lookup left for it: help flag, flag parsing, help
// request, argument rule, action.
Outcome ExecuteCommand(Command& cmd, const Args& args);

// The process's arguments after the program name.
Args ProcessArgs();

}  // namespace wavecast::cmdline
