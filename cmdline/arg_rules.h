// Argument rules: the checks that a command's `argRule` makes of the positional arguments left
// after its flags. A command without a rule accepts any arguments, except that a root with
// subcommands refuses a first argument that names none of them, as lookup's default check.
#pragma once

#include <cstddef>
#include <vector>

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// Argument rules, each with the message it refuses with:
//   NoArgs()          unknown command %q for %q            (the first argument, the command path)
//   MinimumArgs(n)    requires at least %d arg(s), only received %d
//   ExactArgs(n)      accepts %d arg(s), received %d
//   MaximumArgs(n)    accepts at most %d arg(s), received %d
//   RangeArgs(n, m)   accepts between %d and %d arg(s), received %d
//   OnlyValidArgs()   invalid argument %q for %q           (the first argument that is not one of
//                                                           the command's valid arguments, the
//                                                           command path)
ArgRule NoArgs();
ArgRule MinimumArgs(std::size_t n);
ArgRule ExactArgs(std::size_t n);
ArgRule MaximumArgs(std::size_t n);
ArgRule RangeArgs(std::size_t n, std::size_t m);
ArgRule OnlyValidArgs();

// All of `rules`, in order; the first refusal wins:
//   MatchAll({OnlyValidArgs(), ExactArgs(1)})
ArgRule MatchAll(std::vector<ArgRule> rules);

}  // namespace wavecast::cmdline
