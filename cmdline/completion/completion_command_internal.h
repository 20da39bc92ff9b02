// What the layer asks of its `completion` command, which every run adds to the root
// (AddCompletionCommand, completion_command.h): whether a command is one of its shell
// subcommands; and the name the scripts derive their variables from.
#pragma once

#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// True for the shell subcommands of the layer's completion command.
bool IsScriptCommand(const Command& cmd);

// The program name with every "-" and ":" turned into "_", for shell variable names:
//   wavecast -> wavecast    my-tool:x -> my_tool_x
std::string VariableSafeName(std::string_view programName);

}  // namespace wavecast::cmdline
