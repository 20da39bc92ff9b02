// Help and usage output: the help text (description, then usage text) and the usage text
// (use lines, aliases, subcommands, flag tables) of a command, rendered afresh from the tree.
#pragma once

#include <string>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

// The aligned table of a flag set's visible flags, one line per flag:
//   "  -h, --help   help for wavecast\n"
std::string FlagTable(const FlagSet& flags);

// The rendered texts, read from the tree as it is: a flag shows only once it is defined (the
// help flag once AttachHelp has run for the command).
std::string RenderHelp(const Command& cmd);
std::string RenderUsage(const Command& cmd);

// Writes the help text to the output stream (default standard output); a write failure is
// reported as a line on the error stream and not returned.
void PrintHelp(const Command& cmd);

// Writes the usage text to the output stream (default standard error); a write failure is
// reported as a line on the error stream and returned.
MaybeError PrintUsage(const Command& cmd);

// The usage text rendered into memory: what PrintUsage writes, without writing it anywhere.
std::string UsageText(const Command& cmd);

}  // namespace wavecast::cmdline
