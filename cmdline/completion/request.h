// The hidden request command that the shell scripts call on every Tab press: it is part of the
// tree only in a run that is a completion request, and its action answers with the candidates
// for the words typed so far, reporting a failure on the side.
//
// A request is the hot path of the program: it throws nothing and does only the work that its
// answer needs.
#pragma once

#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/lookup.h"

namespace wavecast::cmdline {

inline constexpr std::string_view kRequestName = "__complete";
inline constexpr std::string_view kRequestNoDescName = "__completeNoDesc";

// Adds the request command to the root, resolves `args` once and keeps the command only when
// that lookup selected it (by its name or its alias); returns that lookup. The request command
// is thus part of the tree only in a run that is a completion request.
Resolution InstallRequestCommand(Command& root, const Args& args);

// True for the request command, however it was reached.
bool IsRequestCommand(const Command& cmd);

}  // namespace wavecast::cmdline
