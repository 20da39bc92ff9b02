// The flags of a command: the sets its flags are defined in, the flag set composed from them and
// the persistent flags of its ancestors, the derived local and inherited sets, the help flag,
// and parsing a command's arguments.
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
// A new set of the local flags that are not persistent flags of the command.
FlagSet LocalNonPersistentFlags(const Command& cmd);

// The flag named `name` in the command's own set, its persistent set or its ancestors'
// persistent sets, in that order.
Flag* FindCommandFlag(const Command& cmd, std::string_view name);

// Defines -h/--help ("help for <name>") unless the command's flag set has a flag named help.
// Help texts list the flag only on a command it was attached to: the pipeline attaches it to
// the command it runs, the help command to the command it shows, a completion request to the
// command it completes.
void AttachHelp(Command& cmd);

// Parses `args` with the command's flag set; succeeds at once, touching nothing, when the
// command's flag parsing is off. The positional arguments are read from ComposeFlagSet(cmd)
// afterwards; a flag defined between the parse and that read starts a new set without them.
MaybeError ParseCommandFlags(Command& cmd, const Args& args);

// Passes a parse failure through the nearest flag-error hook on the way to the root; without
// one the failure is returned unchanged. The hook's result keeps the failure's kind.
Error ApplyFlagErrorHook(Command& cmd, Error error);

}  // namespace wavecast::cmdline
