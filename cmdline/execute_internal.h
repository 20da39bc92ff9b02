// The first steps of a run, for the layer's own tests and fuzz targets.
#pragma once

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/lookup.h"

namespace wavecast::cmdline {

// The first steps of a run: the root completed with the layer's own commands and the lookup of
// the arguments. `found.command` is the selected command.
struct PreparedRun {
  Command* root;
  Resolution found;
};

PreparedRun PrepareRun(Command& root, const Args& args);

}  // namespace wavecast::cmdline
