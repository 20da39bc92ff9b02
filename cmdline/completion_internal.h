// The layer's `completion` command, one subcommand per shell, which the pipeline adds to the
// root of every run; and the name the scripts derive their variables from.
#pragma once

#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// Adds `completion` with its subcommands bash, zsh, fish and powershell to the root, unless the
// root has no subcommands or already has a command named or aliased `completion`. The scripts
// go to the root's output stream as it is now, or without one to the standard output of the
// run that prints them.
void AddCompletionCommand(Command& root);

// True for the four shell subcommands of the layer's completion command.
bool IsScriptCommand(const Command& cmd);

// The program name with every "-" and ":" turned into "_", for shell variable names:
//   wavecast -> wavecast    my-tool:x -> my_tool_x
std::string VariableSafeName(std::string_view programName);

}  // namespace wavecast::cmdline
