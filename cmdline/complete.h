// Completion requests: the hidden request command that the shell scripts call on every Tab
// press, the candidate algorithm that answers it from the command tree, and the response that
// the scripts read (candidate lines, then the directive line), with its diagnostics on the side.
//
// A request is the hot path of the program: it throws nothing and does only the work that its
// answer needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/completions.h"
#include "wavecast/cmdline/lookup.h"

namespace wavecast::cmdline {

// The printed names of the set bits in ascending order, joined by ", ":
//   0 -> ShellCompDirectiveDefault
//   6 -> ShellCompDirectiveNoSpace, ShellCompDirectiveNoFileComp
//   64 -> ERROR: unexpected ShellCompDirective value: 64
std::string DirectiveNames(Directive directive);

inline constexpr std::string_view kRequestName = "__complete";
inline constexpr std::string_view kRequestNoDescName = "__completeNoDesc";
// Shared by every program on this layer; its value "0" turns active help off whatever the
// program's own variable says.
inline constexpr char kLayerActiveHelpVariable[] = "CMDLINE_ACTIVE_HELP";

// The program's own active-help variable: wavecast -> WAVECAST_ACTIVE_HELP, my-tool ->
// MY_TOOL_ACTIVE_HELP.
std::string ActiveHelpVariable(std::string_view programName);

// Adds the request command to the root, resolves `args` once and keeps the command only when
// that lookup selected it (by its name or its alias); returns that lookup. The request command
// is thus part of the tree only in a run that is a completion request.
Resolution InstallRequestCommand(Command& root, const Args& args);

// True for the request command, however it was reached.
bool IsRequestCommand(const Command& cmd);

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

// Writes the answer: each candidate as a line on `completed`'s output stream (active-help lines
// dropped when active help is off, descriptions dropped when `descriptions` is false, first
// line only, trimmed; a candidate with a tab but no name before it dropped), then
// ":<directive>", then the closing line on its error stream.
void WriteResponse(const Command& completed, const Completions& completions, bool descriptions);

}  // namespace wavecast::cmdline
