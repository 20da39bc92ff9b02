// Sources of flag values beside the command line: the interface through which a program's
// variables and files give flags their values, set on the root of its tree. The layer itself
// reads only the command line; wavecast/config/sources.h implements the other sources.
//
// One precedence holds in every part of a run: the command line wins over every other source,
// so the layer parses it first and then asks the sources for the flags it left unset. What the
// sources set does not mark a flag as changed: Changed and completion's "already given" still
// mean the command line only.
#pragma once

#include <string>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/error.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

class ValueSources {
 public:
  virtual ~ValueSources() = default;

  // A run of `root` over `args` (the words after the program name) starts: what the previous
  // run found is forgotten. Called before the run's lookup, so the sources may add commands of
  // their own that these words can reach.
  virtual void StartRun(Command& root, const Args& args) = 0;

  // After the command line of `cmd` was parsed from `words` (the words after its command
  // path): gives the flags that `cmd` sees and that the command line left unset their values
  // from the other sources. `completing` is set in a completion request, which reports the
  // error on the side instead of failing.
  virtual MaybeError Apply(Command& cmd, const Args& words, bool completing) = 0;

  // Whether a source other than the command line set `flag` in this run; a required flag, and
  // a flag of a group, counts as given then.
  virtual bool Sets(const Flag& flag) const = 0;

  // The variable that gives `flag` of `cmd` its value, for help's "[env: NAME]"; empty when
  // none does.
  virtual std::string Variable(const Command& cmd, const Flag& flag) const = 0;
};

}  // namespace wavecast::cmdline
