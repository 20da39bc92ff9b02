// roomctl's shell completion: where the candidates for each argument and flag value come from.
// The layer's request command asks these sources; the scripts that `roomctl completion SHELL`
// prints present the answers.
#pragma once

#include <wavecast/cmdline/command.h>

namespace roomctl {

// The commands whose arguments and flag values roomctl completes, their flags already defined.
struct CompletedCommands {
  wavecast::cmdline::Command& root;
  wavecast::cmdline::Command& serve;
  wavecast::cmdline::Command& roomsList;
  wavecast::cmdline::Command& roomsJoin;
  wavecast::cmdline::Command& send;
};

// Sets the completion sources:
//   --rooms-file, -f   file names ending in .txt
//   serve --log-level  the levels that begin with the word, in their order
//   rooms join         the rooms of the rooms file, then nothing
//   send               a room, then an event, then a hint that the rest is the message
void AddCompletion(const CompletedCommands& commands);

}  // namespace roomctl
