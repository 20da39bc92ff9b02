/*
 * Cross-checks a parser failure against the arguments that caused it. CheckParseFailure collects
 * the words that may have been read as flags, then branches on the error's kind: the text must
 * open with that kind's wording, and for all but a refused value, what it names must be found in
 * the input. The collected words are views into the argument strings, so they hold only while that
 * list is unchanged.
 */
#include "fuzz/parse_failure.h"

#include <cstddef>
#include <string_view>

#include "fuzz/fuzz_input.h"

namespace wavecast::fuzz {

namespace {

using cmdline::ErrorKind;

// The arguments that the parser may have read as flags: all of them when a flag may take
// "--" as its value, else those before the first "--".
std::vector<std::string_view> FlagWords(const std::vector<std::string>& args, bool valuesTaken) {
  std::vector<std::string_view> words;
  for (const std::string& arg : args) {
    if (arg == "--" && !valuesTaken) break;
    // A lone "-" is too short to count as a flag, while "--" passes when values are taken.
    if (arg.size() >= 2 && arg[0] == '-') words.emplace_back(arg);
  }
  return words;
}

template <typename Test>
bool Some(const std::vector<std::string_view>& words, Test test) {
  for (const std::string_view word : words) {
    if (test(word)) return true;
  }
  return false;
}

// The rest of a short group that a shorthand failure names after "' in -":
//   unknown shorthand flag: 'x' in -xy -> xy
std::string_view NamedGroup(std::string_view text) {
  // Searching from the end matters when the group itself holds "' in -": the result is then a
  // shorter tail, which still ends the same argument.
  const std::size_t in = text.rfind("' in -");
  Require(in != std::string_view::npos, "shorthand message shape", text);
  return text.substr(in + 6);
}

}  // namespace

void CheckParseFailure(const std::vector<std::string>& args, const cmdline::Error& error,
                       bool valuesTaken) {
  const std::string_view text = error.text;
  const std::vector<std::string_view> words = FlagWords(args, valuesTaken);
  auto after = [text](std::string_view prefix) {
    Require(text.starts_with(prefix), "kind and text disagree", text);
    return text.substr(prefix.size());
  };
  switch (error.kind) {
    case ErrorKind::kBadFlagSyntax: {
      const std::string_view arg = after("bad flag syntax: ");
      Require(arg.starts_with("---") || arg.starts_with("--="), "bad flag syntax of a good form",
              text);
      Require(Some(words, [&](std::string_view w) { return w == arg; }),
              "bad flag syntax names no argument", text);
      return;
    }
    case ErrorKind::kUnknownFlag:
      if (text.starts_with("unknown flag: --")) {
        const std::string_view name = after("unknown flag: --");
        Require(Some(words,
                     [&](std::string_view w) {
                       // For name "foo", "--foo" and "--foo=1" match but "--foobar" does not. The
                       // length test comes first so that the index stays inside the word.
                       return w.starts_with("--") && w.substr(2).starts_with(name) &&
                              (w.size() == 2 + name.size() || w[2 + name.size()] == '=');
                     }),
                "unknown flag names no argument", text);
      } else {
        after("unknown shorthand flag: '");
        const std::string_view rest = NamedGroup(text);
        // Only the end is compared, since the message may name just the rest of a group: "xy"
        // matches "-hxy".
        Require(Some(words, [&](std::string_view w) { return w.ends_with(rest); }),
                "shorthand message names no group", text);
      }
      return;
    case ErrorKind::kFlagNeedsValue: {
      Require(valuesTaken, "a flag needs a value where none takes one", text);
      const std::string_view named = after("flag needs an argument: ");
      // Must come before the args.back() calls below, which are undefined on an empty list.
      Require(!args.empty(), "a flag needs a value in no arguments", text);
      if (named.starts_with("--")) {
        Require(args.back() == named, "a long flag needs an argument only last", text);
      } else {
        const std::string_view rest = NamedGroup(text);
        Require(rest.size() == 1, "a shorthand needs an argument only as the last of its group",
                text);
        Require(args.back().ends_with(rest),
                "a shorthand needs an argument only at the end of the last word", text);
      }
      return;
    }
    case ErrorKind::kInvalidValue:
      // Only the opening words are checked; the refused text is not compared with the arguments.
      after("invalid argument \"");
      return;
    default:
      Broken("not a parse failure's kind", text);
  }
}

}  // namespace wavecast::fuzz
