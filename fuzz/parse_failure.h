// What the targets over the flag parser share: the check that a parse failure is of one of the
// parser's kinds and that its text names what the input holds.
#pragma once

#include <string>
#include <vector>

#include "wavecast/cmdline/error.h"

namespace wavecast::fuzz {

// Checks a failure of ParseArguments over `args`, by its kind:
//   kBadFlagSyntax   the whole argument, a long form whose name begins with "-" or "="
//   kUnknownFlag     the long name of an argument, or the rest of a short group
//   kFlagNeedsValue  the last argument, or the last byte of it as the rest of its group
//   kInvalidValue    a refused text
// Any other kind breaks the invariant. `valuesTaken` says whether the set has flags that take a
// value: without them "--" always ends the flags and no flag ever needs a value.
void CheckParseFailure(const std::vector<std::string>& args, const cmdline::Error& error,
                       bool valuesTaken);

}  // namespace wavecast::fuzz
