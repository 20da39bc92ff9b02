// The `completion` command: one subcommand per shell, each printing the script that makes that
// shell ask the program for candidates on every Tab press; and the generation of those scripts
// from the templates embedded at build time.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {

// The shells that the completion command can write scripts for.
enum class Shell { kBash, kZsh, kFish, kPowerShell, kNushell, kElvish, kXonsh, kTcsh };

// The four shells that every program gets, and all that the layer has scripts for.
inline constexpr Shell kDefaultShells[] = {Shell::kBash, Shell::kZsh, Shell::kFish,
                                           Shell::kPowerShell};
inline constexpr Shell kAllShells[] = {Shell::kBash,       Shell::kZsh,     Shell::kFish,
                                       Shell::kPowerShell, Shell::kNushell, Shell::kElvish,
                                       Shell::kXonsh,      Shell::kTcsh};

// Adds `completion` with one subcommand per shell of `shells`, in that order, to the root,
// unless the root has no subcommands or already has a command named or aliased `completion`.
// The scripts go to the root's output stream as it is now (standard output by default).
// Running the command line calls it with the four default shells; a program that wants others
// calls it itself, with its list, before running:
//   AddCompletionCommand(root, kAllShells);
// The completion command made here is then kept, placed again after the help command.
void AddCompletionCommand(Command& root, std::span<const Shell> shells = kDefaultShells);

// True for the shell subcommands of the layer's completion command.
bool IsScriptCommand(const Command& cmd);

// Builds the script of `shell` for the root's program in memory and writes it in one piece;
// returns the write failure. With `descriptions` false the script requests bare names.
MaybeError WriteCompletionScript(Shell shell, const Command& root, OutputStream& out,
                                 bool descriptions);

// The program name with every "-" and ":" turned into "_", for shell variable names:
//   wavecast -> wavecast    my-tool:x -> my_tool_x
std::string VariableSafeName(std::string_view programName);

}  // namespace wavecast::cmdline
