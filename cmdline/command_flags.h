// The flags of a command: the sets its flags are defined in, the flag set composed from them and
// the persistent flags of its ancestors, and the derived local and inherited sets.
//
// Composition is a view: the command's own sets hold only what was defined in them, and the
// composed sets are rebuilt on use whenever one of their sources (the command's own sets, the
// chain of ancestors, their persistent sets) has changed. So every query sees the flags that
// exist at that moment, and a flag defined on the command wins over an inherited flag of the
// same name, whichever was defined first. A command whose flags come from its flagsBuilder gets
// them before the first of these operations that reads them, on it or on a descendant.
#pragma once

#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

// The sets that flags are defined in: the command's own, and the persistent set that it hands
// down to its descendants; each created on first use. The command's flags builder, if it has
// not run yet, runs first.
FlagSet& Flags(Command& cmd);
FlagSet& PersistentFlags(Command& cmd);

// The command's flag set: its own flags, then its persistent flags, then those of its
// ancestors, nearest first; a name already present is passed over. This is the set that is
// parsed, that lookup consults and that holds the positional arguments of the latest parse.
const FlagSet& ComposeFlagSet(const Command& cmd);

// Flags of the command itself (its flag set and persistent set, minus what it inherits), and
// the persistent flags it inherits from its ancestors.
const FlagSet& LocalFlags(const Command& cmd);
const FlagSet& InheritedFlags(const Command& cmd);

// The flag named `name` in the command's own set, its persistent set or its ancestors'
// persistent sets, in that order.
Flag* FindCommandFlag(const Command& cmd, std::string_view name);

}  // namespace wavecast::cmdline
