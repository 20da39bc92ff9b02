// What the layer reads of a command's subcommands beside the listings a program may read.
#pragma once

#include <cstddef>
#include <vector>

namespace wavecast::cmdline {

// Defined in command.h, which every caller includes; named here only, so that the two headers
// do not include each other.
struct Command;
class ListedCommand;

// The subcommands in adding order without running any builder: what exists so far, as a check
// of the tree sees it before a run.
std::vector<ListedCommand> ListSubcommandsSoFar(const Command& cmd);

// The greatest name length among the subcommands, declared ones included.
std::size_t LongestSubcommandName(const Command& cmd);

}  // namespace wavecast::cmdline
