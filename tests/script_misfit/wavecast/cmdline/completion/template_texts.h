// Stands in for the embedded script templates in a build that must fail: bash's template takes
// an argument beyond its row's nine, fish's takes the request name (a text) as a number, and
// tcsh's takes an argument beyond the eleven of the shells added later.
#pragma once

#include <string_view>

namespace wavecast::cmdline::templates {

inline constexpr std::string_view kBash = "complete -F __start_%[1]s %[1]s %[10]s\n";
inline constexpr std::string_view kZsh = "#compdef %[1]s\n";
inline constexpr std::string_view kFish = "\ncomplete -c %[2]s -a '(%[3]d)'\n";
inline constexpr std::string_view kPowerShell = "# powershell completion for %-36[1]s\n";
inline constexpr std::string_view kNushell = "extern \"%[1]s\" []\n";
inline constexpr std::string_view kElvish = "set edit:completion:arg-completer[%[1]s] = $f\n";
inline constexpr std::string_view kXonsh = "completer add %[2]s f\n";
inline constexpr std::string_view kTcsh = "complete %[1]s 'p@*@`%[12]s`@'\n";

}  // namespace wavecast::cmdline::templates
