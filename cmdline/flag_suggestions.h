// Suggestions for a mistyped flag: the flags of similar names that a command sees, and the
// flag-error hook that ends an unknown flag's message with them. Names are compared as an
// unknown command's suggestions compare them (within the command's suggestion threshold, or
// starting with what was typed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/error.h"

namespace wavecast::cmdline {

// The flags `cmd` sees whose long names (or --no- forms of negatable booleans, right after the
// name) are within its suggestion threshold of `typed` or start with it, compared as command
// names are for an unknown command; in name order, written with their dashes. Hidden and
// deprecated flags are never suggested:
//   prot -> --port    no-ak -> --no-ack
std::vector<std::string> SuggestFlags(Command& cmd, std::string_view typed);

// A flag-error hook that ends an unknown long flag's message with SuggestFlags' block, as an
// unknown command's message ends; other failures, shorthands' included, pass unchanged. Set on
// the root, it serves every command:
//   root.flagErrorHook = SuggestSimilarFlags;
//   serve --prot 1 -> unknown flag: --prot\n\nDid you mean this?\n\t--port\n
Error SuggestSimilarFlags(Command& cmd, Error error);

}  // namespace wavecast::cmdline
