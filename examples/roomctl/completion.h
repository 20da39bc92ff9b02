// roomctl's shell completion: where the candidates for each argument and flag value come from.
// The layer's request command asks these sources; the scripts that `roomctl completion SHELL`
// prints present the answers.
#pragma once

#include <wavecast/cmdline/command.h>

namespace roomctl {

// Each sets the completion sources of its commands, once their flags are defined; the tree
// calls each where it builds those commands and flags. The root's also adds the completion
// command, with a script for each of the layer's eight shells:
//   --rooms-file, -f   file names ending in .txt
//   --config           file names ending in .toml
//   serve's flags      none after --port, certificates, folders, origins' schemes
//   rooms join         the rooms of the rooms file, then nothing
//   rooms create       nothing: the name is a new one
//   send               a room, then an event, then a hint that the rest is the message
void AddRootCompletion(wavecast::cmdline::Command& root);
void AddServeCompletion(wavecast::cmdline::Command& serve);
void AddRoomsCompletion(wavecast::cmdline::Command& list, wavecast::cmdline::Command& join,
                        wavecast::cmdline::Command& create);
void AddSendCompletion(wavecast::cmdline::Command& send);

}  // namespace roomctl
