// Completion scripts: the script that makes a shell ask the program for candidates on every Tab
// press, generated from the templates embedded at build time. The layer's `completion` command
// prints them; a program may also write them itself, at build time for one.
#pragma once

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {

// The shells that the completion command writes scripts for, in the order of its subcommands.
enum class Shell { kBash, kZsh, kFish, kPowerShell };

// Builds the script of `shell` for the root's program in memory and writes it in one piece;
// returns the write failure. With `descriptions` false the script requests bare names.
MaybeError WriteCompletionScript(Shell shell, const Command& root, OutputStream& out,
                                 bool descriptions);

}  // namespace wavecast::cmdline
