// The `completion` command: one subcommand per shell, each printing the script that makes that
// shell ask the program for candidates on every Tab press; and the generation of those scripts
// from the templates embedded at build time.
#pragma once

#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {

// Adds `completion` with its subcommands bash, zsh, fish and powershell to the root, unless the
// root has no subcommands or already has a command named or aliased `completion`. The scripts
// go to the root's output stream as it is now (standard output by default).
void AddCompletionCommand(Command& root);

// True for the four shell subcommands of the layer's completion command.
bool IsScriptCommand(const Command& cmd);

// The shells that the completion command writes scripts for, in the order of its subcommands.
enum class Shell { kBash, kZsh, kFish, kPowerShell };

// Builds the script of `shell` for the root's program in memory and writes it in one piece;
// returns the write failure. With `descriptions` false the script requests bare names.
MaybeError WriteCompletionScript(Shell shell, const Command& root, OutputStream& out,
                                 bool descriptions);

// The program name with every "-" and ":" turned into "_", for shell variable names:
//   wavecast -> wavecast    my-tool:x -> my_tool_x
std::string VariableSafeName(std::string_view programName);

}  // namespace wavecast::cmdline
