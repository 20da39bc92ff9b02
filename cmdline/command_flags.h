// The flags of a command: its flag sets, how they are composed from the persistent flags of
// its ancestors, the derived local and inherited sets, the help flag, and parsing a command's
// arguments.
#pragma once

#include <string_view>

#include "cmdline/command.h"
#include "cmdline/flags.h"

namespace wavecast::cmdline {

// The command's flag set and persistent flag set, each created on first use.
FlagSet& Flags(Command& cmd);
FlagSet& PersistentFlags(Command& cmd);

// Merges the command's persistent flags and those of its ancestors (nearest wins) into its
// flag set. Nothing is ever removed.
void ComposeFlagSet(Command& cmd);

// Flags defined on the command itself (its flag set and persistent set, minus what it
// inherits), and the persistent flags it inherits from its ancestors.
FlagSet& LocalFlags(Command& cmd);
FlagSet& InheritedFlags(Command& cmd);
// A new set of the local flags that are not persistent flags of the command.
FlagSet LocalNonPersistentFlags(Command& cmd);

// The flag named `name` in the command's flag set, persistent set or inherited flags.
Flag* FindCommandFlag(Command& cmd, std::string_view name);

// Defines -h/--help ("help for <name>") unless the command has a flag named help.
void AttachHelp(Command& cmd);

// Parses `args` with the command's composed flag set; succeeds at once, touching nothing, when
// the command's flag parsing is off.
MaybeError ParseCommandFlags(Command& cmd, const Args& args);

// Passes a parse failure through the nearest flag-error hook on the way to the root; without
// one the failure is returned unchanged.
Error ApplyFlagErrorHook(Command& cmd, Error error);

}  // namespace wavecast::cmdline
