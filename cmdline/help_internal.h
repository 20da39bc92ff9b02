// The layer's `help` command, which the pipeline adds to the root of every run.
#pragma once

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// Makes the root's help command once and (re)appends it at the end of the root's subcommands;
// does nothing for a root without subcommands.
void AddHelpCommand(Command& root);

}  // namespace wavecast::cmdline
