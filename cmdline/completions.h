// The vocabulary that commands, flags and the completion engine share: the directive that ends
// every completion answer, the candidate list, and the type of a completion function. It sits
// below both the command record and the request command, so neither includes the other for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wavecast::cmdline {

struct Command;

using Args = std::vector<std::string>;

// How a script is to treat the candidates of one answer. The bits combine; 64 and above is
// not a valid directive.
enum class Directive : unsigned {
  kDefault = 0,
  kError = 1,          // offer nothing
  kNoSpace = 2,        // no blank after the completed word
  kNoFileComp = 4,     // no file-name fallback when nothing matches
  kFilterFileExt = 8,  // the candidates are file-name extensions
  kFilterDirs = 16,    // complete directory names only
  kKeepOrder = 32,     // keep the candidates' order
};

constexpr Directive operator|(Directive a, Directive b) {
  return static_cast<Directive>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Candidates and directive for one word being completed. A candidate is a completion, or a
// completion, a tab and its description.
struct Completions {
  std::vector<std::string> candidates;
  Directive directive = Directive::kDefault;
};

// One word that a command accepts as an argument (or a flag as its value), with an optional
// description that completion shows beside it.
struct ValidArg {
  std::string word;
  std::string description{};
};

// Completes the word `toComplete` for a command, given its positional arguments typed before
// the word; the command's flags are already parsed from the typed words.
using ArgCompletion =
    std::function<Completions(Command&, const Args&, std::string_view toComplete)>;

}  // namespace wavecast::cmdline
