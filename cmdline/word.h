// What one command-line word looks like on its face: a flag word or not, the long or the short
// form, an inline value, the terminator. Flag parsing, lookup and completion build their own,
// different rules on these (they really do read `---x` and `-abc` differently); the shared part
// lives here so that the three never disagree about the basics.
#pragma once

#include <string_view>

namespace wavecast::cmdline {

// Starts with "-":  -h -> true   - -> true   --help -> true   h -> false   "" -> false
constexpr bool StartsWithDash(std::string_view word) {
  return !word.empty() && word[0] == '-';
}

// The long form starts with "--":  --help -> true   --- -> true   -- -> true   -h -> false
constexpr bool IsLongForm(std::string_view word) {
  return word.size() >= 2 && word[0] == '-' && word[1] == '-';
}

// The short form is one dash and then something other than a dash:
//   -h -> true   -abc -> true   -= -> true   - -> false   --h -> false
constexpr bool IsShortForm(std::string_view word) {
  return word.size() >= 2 && word[0] == '-' && word[1] != '-';
}

// The word carries a value after "=":  --help=0 -> true   -h= -> true   --help -> false
constexpr bool HasInlineValue(std::string_view word) {
  return word.find('=') != std::string_view::npos;
}

// "--" alone ends the flags; every word after it is positional.
constexpr bool IsTerminator(std::string_view word) {
  return word == "--";
}

}  // namespace wavecast::cmdline
