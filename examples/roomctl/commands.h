// roomctl's command tree: a chat server's rooms, operated from the command line. The program
// prints what it would do; it shows how a program defines commands, typed, counted and negatable
// flags, value checks, flag and command groups, argument rules and actions on the layer.
#pragma once

#include <wavecast/cmdline/command.h>
#include <wavecast/cmdline/execute.h>

namespace roomctl {

// The root of the tree, built on the first call; the tree lives until the process ends.
wavecast::cmdline::Command& CommandTree();

// Runs the command line `args` (the words after the program name) on the tree and returns the
// exit status: 0, 2 after a usage error and 1 after roomctl's own failure, which the layer has
// reported. `streams` stand in for the process's standard output and standard error, as in a
// test.
int Execute(const wavecast::cmdline::Args& args, wavecast::cmdline::Streams streams = {});

}  // namespace roomctl
