// What `config show` says about the sources of a root, from the options they were enabled
// with.
#pragma once

#include <string>

#include <wavecast/cmdline/command.h>

namespace wavecast::config::internal {

// Offers commands of the sources' own under `root`: `add` adds them at the start of the first
// run that may reach them or list the root's subcommands, so that runs into the program's
// other commands never build them.
void OfferCommands(cmdline::Command& root, void (*add)(cmdline::Command& root));
// Adds the offered commands now, unless a run has added them.
void AddOfferedCommands(cmdline::Command& root);

// The sources and their precedence in words, for the help of `config show`; empty when the
// root's sources are off.
std::string DescribeSources(const cmdline::Command& root);

}  // namespace wavecast::config::internal
