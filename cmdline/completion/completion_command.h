// Completion scripts: the script that makes a shell ask the program for candidates on every Tab
// press, generated from the templates embedded at build time; and the layer's `completion`
// command, one subcommand per shell, that prints them. Every run adds the command with the
// default shells, a program may add it itself with others, and it may also write the scripts
// itself, at build time for one.
#pragma once

#include <span>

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
// The scripts go to the root's output stream as it is now, or without one to the standard
// output of the run that prints them. Every run calls it with the four default shells; a
// program that wants others calls it itself, with its list, before running:
//   AddCompletionCommand(root, kAllShells);
// The completion command made here is then kept, placed again after the help command.
void AddCompletionCommand(Command& root, std::span<const Shell> shells = kDefaultShells);

// Builds the script of `shell` for the root's program in memory and writes it in one piece;
// returns the write failure. With `descriptions` false the script requests bare names.
MaybeError WriteCompletionScript(Shell shell, const Command& root, OutputStream& out,
                                 bool descriptions);

}  // namespace wavecast::cmdline
