// What the pipeline does with a command's flags: attaching the help flag, parsing the
// command's arguments, passing a parse failure through the flag-error hooks and putting the
// flags back as defined before the next run; and the local flags that completion asks about.
// Not installed: programs leave these steps to a run.
#pragma once

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

// A new set of the local flags that are not persistent flags of the command.
FlagSet LocalNonPersistentFlags(const Command& cmd);

// Defines -h/--help ("help for <name>") unless the command's flag set has a flag named help.
// Help texts list the flag only on a command it was attached to: the pipeline attaches it to
// the command it runs, the help command to the command it shows, a completion request to the
// command it completes.
void AttachHelp(Command& cmd);

// The command's flags as the program defined them, as a new run starts: the help flag that
// the layer attached removed, every flag of its own sets back at its default (bound variables
// too) with its changed mark cleared, and no positional arguments from an earlier parse.
void ResetCommandFlags(Command& cmd);

// Parses `args` with the command's flag set; succeeds at once, touching nothing, when the
// command's flag parsing is off. The positional arguments are read from ComposeFlagSet(cmd)
// afterwards; a flag defined between the parse and that read starts a new set without them.
MaybeError ParseCommandFlags(Command& cmd, const Args& args);

// Passes a parse failure through the nearest flag-error hook on the way to the root; without
// one the failure is returned unchanged. The hook's result keeps the failure's kind.
Error ApplyFlagErrorHook(Command& cmd, Error error);

}  // namespace wavecast::cmdline
