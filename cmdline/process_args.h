// The process's command-line arguments, read by the layer itself, and the run of them: the
// library wavecast::cmdline_args (libwavecast-cmdline-args.a), which a program links only when
// it asks for it, beside wavecast::cmdline.
//
// The arguments come from a hook that the C library runs before main and hands them to, so that
// a program's main can take no parameters and leave the command line to the layer. glibc does
// that; a C library that runs such hooks without arguments (musl) would leave the program blind
// to its command line, so the library builds against glibc only. A program that passes its own
// arguments, RunCommandLine(root, CommandLineArgs(argc, argv)), needs none of this.
#pragma once

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/execute.h"

namespace wavecast::cmdline {

// The process's arguments after the program name, each exactly as received; empty before the
// C library has run the hook (only code that runs ahead of it, in another initialiser, can see
// that).
Args ProcessArgs();

// A whole run of the process's arguments: RunCommandLine(cmd, ProcessArgs()).
RunResult RunCommandLine(Command& cmd);

}  // namespace wavecast::cmdline
