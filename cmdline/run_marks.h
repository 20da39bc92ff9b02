// What a run leaves on the tree it ran on, and the tree put back as the program defined it
// before the next run, so that one tree serves any number of runs, in any order, each as a fresh
// process would run it.
#pragma once

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// Called as a run (or a manual page's preparation) starts on the root: clears what an earlier
// one left, then notes that this one leaves marks. The first run of a tree finds nothing to
// clear. Cleared on every command: flag values, bound variables and changed marks back at their
// defaults, positional arguments, the called mark and called-as word, the help flags that the
// layer attached (lookup must not see them before the run attaches its own), and the views of
// subcommands in name order and their widths, filled again on use; on the root, a request
// command that the last run kept. The `help` and `completion` commands stay, as the layer adds
// them to every run.
void StartFromDefinition(Command& root);

}  // namespace wavecast::cmdline
