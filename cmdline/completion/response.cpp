/*
 * Turns computed completions into the text answer a shell script reads: one candidate per line,
 * then a last line with a colon and the directive's number. WriteResponse drops active help lines
 * when an environment variable switches them off, under either the layer's own name or one derived
 * from the root's name. The directive is also spelled out in words in a separate message after the
 * answer.
 */
#include "wavecast/cmdline/completion/response.h"

#include <cstdlib>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {

namespace {

// Indexed by bit position: entry i names the directive with value 1 << i, so the order must follow
// the bits.
constexpr std::string_view kDirectiveNames[] = {
    "ShellCompDirectiveError",      "ShellCompDirectiveNoSpace",
    "ShellCompDirectiveNoFileComp", "ShellCompDirectiveFilterFileExt",
    "ShellCompDirectiveFilterDirs", "ShellCompDirectiveKeepOrder",
};

// An unset variable equals nothing, not even an empty value.
bool EnvEquals(const char* name, std::string_view value) {
  const char* set = std::getenv(name);
  return set != nullptr && value == set;
}

bool ActiveHelpDisabled(const Command& completed) {
  if (EnvEquals(kLayerActiveHelpVariable, "0")) return true;
  return EnvEquals(ActiveHelpVariable(Name(Root(completed))).c_str(), "0");
}

}  // namespace

std::string DirectiveNames(Directive directive) {
  const auto value = static_cast<unsigned>(directive);
  // Six named bits reach at most 63; a larger value would hold a bit without a name.
  if (value >= 64) {
    return "ERROR: unexpected ShellCompDirective value: " + std::to_string(value);
  }
  if (value == 0) return "ShellCompDirectiveDefault";
  std::string names;
  // Names come out from the lowest bit up: 6 has bits 1 and 2 set and gives
  // "ShellCompDirectiveNoSpace, ShellCompDirectiveNoFileComp".
  for (unsigned bit = 0; bit < 6; ++bit) {
    if ((value & (1u << bit)) == 0) continue;
    if (!names.empty()) names += ", ";
    names += kDirectiveNames[bit];
  }
  return names;
}

std::string ActiveHelpVariable(std::string_view programName) {
  std::string name;
  // The suffix takes 12 bytes, and each rune adds just one: my-tool becomes MY_TOOL_ACTIVE_HELP.
  name.reserve(programName.size() + 12);
  for (std::size_t pos = 0; pos < programName.size();) {
    const DecodedRune decoded = DecodeRune(programName, pos);
    pos += decoded.size;
    char32_t rune = decoded.rune;
    if (rune >= U'a' && rune <= U'z') rune -= U'a' - U'A';
    // The only letters outside ASCII whose upper case is an ASCII letter.
    if (rune == U'\u0131') rune = U'I';
    if (rune == U'\u017f') rune = U'S';
    const bool kept =
        (rune >= U'A' && rune <= U'Z') || (rune >= U'0' && rune <= U'9') || rune == U'_';
    name += kept ? static_cast<char>(rune) : '_';
  }
  name += "_ACTIVE_HELP";
  return name;
}

void WriteResponse(const Command& completed, const Completions& completions, bool descriptions) {
  std::string out;
  bool activeHelpKnown = false;
  bool activeHelpDisabled = false;
  for (const std::string& candidate : completions.candidates) {
    std::string_view line = candidate;
    if (line.starts_with(kActiveHelpMarker)) {
      // The environment is read at most once per answer, and only when a candidate carries the
      // marker.
      if (!activeHelpKnown) {
        activeHelpDisabled = ActiveHelpDisabled(completed);
        activeHelpKnown = true;
      }
      if (activeHelpDisabled) continue;
    }
    // A line break inside a candidate would read as a further candidate, so only its first line is
    // kept.
    line = line.substr(0, line.find('\n'));
    // A candidate with a tab but no name offers nothing to insert: trimmed whole, its
    // description would stand in for the name. Its tab is then in the white space trimmed off.
    std::string_view text;
    bool nameless = false;
    if (descriptions) {
      text = TrimSpace(line);
      const auto lead =
          text.empty() ? line.size() : static_cast<std::size_t>(text.data() - line.data());
      // For "\tdesc" the trimmed text starts at offset 1 and the tab lies before it, so the
      // candidate is skipped; "name\tdesc" has offset 0 and stays.
      nameless = line.substr(0, lead).find('\t') != std::string_view::npos;
    } else {
      const std::size_t tab = line.find('\t');
      text = TrimSpace(line.substr(0, tab));
      nameless = text.empty() && tab != std::string_view::npos;
    }
    if (nameless) continue;
    out += text;
    out += '\n';
  }
  // Written even when no candidate is left, so the answer still ends with its directive.
  out += ':';
  out += std::to_string(static_cast<unsigned>(completions.directive));
  out += '\n';
  // The scripts read the answer and ignore a failure to deliver it; nothing more can be said.
  (void)OutOrStdout(completed).Write(out);
  PrintErr(completed,
           "Completion ended with directive: " + DirectiveNames(completions.directive) + "\n");
}

}  // namespace wavecast::cmdline
