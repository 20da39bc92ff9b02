// The candidate engine: what a completion request offers for the words typed so far and the
// word being completed, computed from the command tree and the program's sources of candidates.
#pragma once

#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/completion/answers.h"

namespace wavecast::cmdline {

// What the candidate algorithm found for the typed words and the word being completed.
struct CandidateResult {
  Completions completions;
  Command* command = nullptr;  // the command being completed; null when lookup failed
  MaybeError error;            // to be reported on the side; the answer is still written
};

// Computes the candidates for completing `toComplete` after the words `typed` (the words after
// the program name) on the tree of `root`. Beside command and flag names they come from the
// program's sources: a flag's completion function or fixed values for a word that is the
// flag's value, else the command's completion function or its valid arguments. On wavecast's
// tree:
//   {} ""                     -> completion, help, version (with descriptions), directive 4
//   {"version"} ""            -> none, directive 0 (the shell falls back to file names)
//   {} "-"                    -> --help, -h, directive 4
//   {"foo"} ""                -> none, directive 0, error "Unable to find a command ..."
CandidateResult ComputeCandidates(Command& root, const Args& typed, std::string_view toComplete);

}  // namespace wavecast::cmdline
