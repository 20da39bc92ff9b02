// Command lookup: turns an argument list into the selected command and the arguments left for
// it, before any flag is parsed; the suggestions for an unknown command word; and the full use
// line. The argument rules that lookup's default check stands beside are in arg_rules.h, the
// suggestions for an unknown flag, which compare names as these do, in flag_suggestions.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// What lookup selected, with the arguments left for it.
struct Resolution {
  Command* command;  // never null
  Args remaining;    // the arguments without the command words that led to `command`
  MaybeError error;  // from the default argument check
};

// Walks down from `root` one command word at a time, telling flag words from command words by
// the flags defined at this moment, and records the matching word on each command passed:
//   version a b        -> version, [a b]
//   --help version     -> root, [--help version]     (version is taken as the flag's value)
//   -x 1 version       -> version, [-x 1]
//   foo version        -> root, unknown command "foo" for "wavecast"
//   -- version         -> root, [-- version]
//   -vf x version      -> version, [-vf x]           (v a boolean, f a flag that takes a value)
// A selected command without an argument rule gets the default argument check: the root with
// subcommands refuses a remaining command word, with suggestions.
Resolution ResolveCommand(Command& root, const Args& args);

// Names of `cmd`'s available subcommands within its suggestion threshold of `typed`, or whose
// lower-cased name starts with the lower-cased `typed`; in subcommand order:
//   versio -> version    VERSION -> version    ver -> version    hlep -> (none: help is never
//   suggested)
std::vector<std::string> SuggestCommands(Command& cmd, std::string_view typed);

// The block that an unknown name's message ends with, empty for no names:
//   {"--port"} -> "\n\nDid you mean this?\n\t--port\n"
std::string SuggestionBlock(const std::vector<std::string>& names);

// Levenshtein distance over bytes after Unicode lower-casing; a swap of two neighbours costs 2.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The use line prefixed by the parent's command path, with " [flags]" appended when the command
// has a visible flag, flags in use line is on and the line has no "[flags]" yet:
//   wavecast help [command] [flags]
std::string FullUseLine(const Command& cmd);

}  // namespace wavecast::cmdline
