// Flag groups: rules over several flags of one command (at most one of them, at least one,
// exactly one, all or none), the check that execution runs, the lines help shows for them and
// the flags that completion no longer offers because of them.
//
// A group names flags by long name, the command's own or inherited ones, in the order its
// messages and help list them:
//   serve.flagGroups = {AllOrNone({"admin-user", "admin-password-file"})};
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

// The groups by rule, each with the message it refuses with (the flags in group order):
//   AtMostOneOf   --json and --csv cannot be used together     (the flags given)
//                 --a, --b and --c cannot be used together
//   AtLeastOneOf  one of --file, --url is required             (all of the group)
//   ExactlyOneOf  either of the two messages above
//   AllOrNone     --user needs --password, --token             (the first flag given, and the
//                                                               ones missing)
FlagGroup AtMostOneOf(std::initializer_list<std::string_view> names);
FlagGroup AtLeastOneOf(std::initializer_list<std::string_view> names);
FlagGroup ExactlyOneOf(std::initializer_list<std::string_view> names);
FlagGroup AllOrNone(std::initializer_list<std::string_view> names);

// What each group's steps do (FlagGroupSteps): execution refuses the first group of the
// command, in its order, that the flags given refuse (a name that no flag of the command has is
// a programming error and stops the program); help shows one line per group, in order:
//   Use at most one of: --json, --csv
//   Use exactly one of: --public, --private
//   Use at least one of: --file, --url
//   Use together: --user, --password
// and completion leaves out the other flags of an at-most-one or exactly-one group once one of
// them was given.

}  // namespace wavecast::cmdline
