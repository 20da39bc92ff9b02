// The response that the shell scripts read: candidate lines, then the directive line, then a
// closing line for people on the error stream. Active-help lines among the candidates are
// dropped when the user turned active help off.
#pragma once

#include <string>
#include <string_view>

#include "wavecast/cmdline/completion/answers.h"

namespace wavecast::cmdline {

// The printed names of the set bits in ascending order, joined by ", ":
//   0 -> ShellCompDirectiveDefault
//   6 -> ShellCompDirectiveNoSpace, ShellCompDirectiveNoFileComp
//   64 -> ERROR: unexpected ShellCompDirective value: 64
std::string DirectiveNames(Directive directive);

// Shared by every program on this layer; its value "0" turns active help off whatever the
// program's own variable says.
inline constexpr char kLayerActiveHelpVariable[] = "CMDLINE_ACTIVE_HELP";

// The program's own active-help variable: wavecast -> WAVECAST_ACTIVE_HELP, my-tool ->
// MY_TOOL_ACTIVE_HELP.
std::string ActiveHelpVariable(std::string_view programName);

// Writes the answer: each candidate as a line on `completed`'s output stream (active-help lines
// dropped when active help is off, descriptions dropped when `descriptions` is false, first
// line only, trimmed; a candidate with a tab but no name before it dropped), then
// ":<directive>", then the closing line on its error stream.
void WriteResponse(const Command& completed, const Completions& completions, bool descriptions);

}  // namespace wavecast::cmdline
