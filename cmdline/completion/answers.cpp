/*
 * Builds completion answers, each a candidate list with directive bits. Some functions start a
 * fresh answer with a fixed directive; the wrappers take an existing one and only add a bit, so
 * they nest in any order.
 */
#include "wavecast/cmdline/completion/answers.h"

#include <utility>

namespace wavecast::cmdline {

namespace {

Completions WithBits(Completions answer, Directive bits) {
  // Or-ing keeps the bits already set: 4 with 32 gives 36, and adding a bit twice changes nothing.
  answer.directive = answer.directive | bits;
  return answer;
}

}  // namespace

std::string Candidate(const ValidArg& arg) {
  if (arg.description.empty()) return arg.word;
  std::string line = arg.word;
  line += '\t';
  line += arg.description;
  return line;
}

Completions MatchingArgs(const std::vector<ValidArg>& list, std::string_view toComplete) {
  Completions answer{.candidates = {}, .directive = Directive::kNoFileComp};
  for (const ValidArg& arg : list) {
    // An empty `toComplete` matches every word; case counts, so "D" does not find debug.
    if (arg.word.starts_with(toComplete)) answer.candidates.push_back(Candidate(arg));
  }
  return answer;
}

Completions NoFileNames(Completions answer) {
  return WithBits(std::move(answer), Directive::kNoFileComp);
}

Completions NoMoreCompletions(Command&, const Args&, std::string_view) {
  return NoFileNames();
}

Completions NoSpace(Completions answer) {
  return WithBits(std::move(answer), Directive::kNoSpace);
}

Completions KeepOrder(Completions answer) {
  return WithBits(std::move(answer), Directive::kKeepOrder);
}

Completions FileExtensions(std::vector<std::string> extensions) {
  return {.candidates = std::move(extensions), .directive = Directive::kFilterFileExt};
}

Completions FoldersOnly(std::string folder) {
  Completions answer{.candidates = {}, .directive = Directive::kFilterDirs};
  // Without this check an empty folder would yield one empty candidate instead of none.
  if (!folder.empty()) answer.candidates.push_back(std::move(folder));
  return answer;
}

Completions CompletionError() {
  return {.candidates = {}, .directive = Directive::kError};
}

void AddActiveHelp(Completions& answer, std::string_view line) {
  // The marker ends in its own blank, so the line is appended directly.
  std::string candidate(kActiveHelpMarker);
  candidate += line;
  answer.candidates.push_back(std::move(candidate));
}

}  // namespace wavecast::cmdline
