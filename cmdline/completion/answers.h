// The vocabulary that commands, flags and the completion engine share: the directive that ends
// every completion answer, the candidate list, and the type of a completion function. It sits
// below both the command record and the request command, so neither includes the other for it.
//
// It also holds the helpers that a program's completion functions build their answers with:
// the common answers by the directive they carry, and candidates from a fixed list of words.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wavecast::cmdline {

struct Command;

// Command-line words, each exactly as the process received it.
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

// Whether every bit of `bits` is set in `directive`.
constexpr bool HasDirective(Directive directive, Directive bits) {
  return (static_cast<unsigned>(directive) & static_cast<unsigned>(bits)) ==
         static_cast<unsigned>(bits);
}

// Candidates that start with this are help lines for the user, not completions.
inline constexpr std::string_view kActiveHelpMarker = "_activeHelp_ ";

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

// One candidate line: the word alone, or the word, a tab and the description.
//   {"lobby", "Everyone"} -> "lobby\tEveryone"
//   {"lobby", ""}         -> "lobby"
std::string Candidate(const ValidArg& arg);

// The words of `list` that begin with `toComplete`, as candidates in list order; the answer
// offers no file names. This is what a fixed list of valid arguments or flag values completes
// to:
//   {info, debug} "d" -> "debug", directive 4
//   {info, debug} "x" -> none, directive 4
Completions MatchingArgs(const std::vector<ValidArg>& list, std::string_view toComplete);

// The common answers, named by the directive they carry. Each takes the candidates to offer
// and adds its bit; they combine: KeepOrder(NoFileNames(...)).
//
// Nothing more to offer, not even a file name: none -> directive 4.
Completions NoFileNames(Completions answer = {});
// The same as a completion function, for a command or flag after which nothing is offered:
//   serve.argCompletion = NoMoreCompletions;
Completions NoMoreCompletions(Command& cmd, const Args& args, std::string_view toComplete);
// No blank after the completed word, for a word that goes on ("https://"): directive + 2.
Completions NoSpace(Completions answer);
// The candidates in the order given rather than sorted: directive + 32.
Completions KeepOrder(Completions answer);
// File names with one of the extensions, written without the dot:
//   {"pem", "crt"} -> candidates pem, crt, directive 8
Completions FileExtensions(std::vector<std::string> extensions);
// Folder names only, in the working folder or, when `folder` is not empty, inside it:
//   ""     -> no candidates, directive 16
//   "data" -> candidate data, directive 16
Completions FoldersOnly(std::string folder = {});
// Something went wrong: no candidates, directive 1. The scripts then offer nothing of their
// own; bash, fish and PowerShell may still fall back to file names by themselves.
Completions CompletionError();

// Adds a line of help for the user (shown apart from the candidates, by the shells that show
// active help). The response drops it when the layer-wide or the program's own active-help
// variable is "0".
//   "no rooms file: rooms.txt" -> candidate "_activeHelp_ no rooms file: rooms.txt"
void AddActiveHelp(Completions& answer, std::string_view line);

}  // namespace wavecast::cmdline
