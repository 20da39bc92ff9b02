// roomctl's command tree: a chat server's rooms, operated from the command line. The program
// prints what it would do; it shows how a program defines commands, typed, counted and negatable
// flags, value checks, flag and command groups, argument rules and actions on the layer.
#pragma once

#include <wavecast/cmdline/command.h>

namespace roomctl {

// The root of the tree, built on the first call; the tree lives until the process ends.
wavecast::cmdline::Command& CommandTree();

// Runs the process's command line on the tree; on an error, after the layer's report, ends the
// process with status 2 for a usage error and 1 for roomctl's own failure.
void Execute();

}  // namespace roomctl
