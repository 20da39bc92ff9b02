// Text rules shared by every message of the command-line layer: quoting in the forms that
// messages use, Unicode lower-casing and white-space trimming over UTF-8 text.
//
// All functions take raw bytes. Invalid UTF-8 never fails: each byte that is not part of a valid
// sequence is handled on its own, as described per function. "Printable" means general
// categories L, M, N, P and S, plus the ASCII space.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wavecast::cmdline {

// One decoded code point and the number of bytes it took. An invalid or truncated sequence,
// an overlong form, a surrogate or a value past U+10FFFF decodes as {U+FFFD, 1, false}.
struct DecodedRune {
  char32_t rune;
  std::size_t size;
  bool valid;
};

// Decodes the code point that starts at `text[pos]`; `pos` must be inside `text`.
DecodedRune DecodeRune(std::string_view text, std::size_t pos);

// Appends the UTF-8 encoding of `rune` to `out`.
void AppendUtf8(std::string& out, char32_t rune);

bool IsPrintable(char32_t rune);

// The Unicode White_Space property.
bool IsSpace(char32_t rune);

// Unicode simple lower-case mapping of one code point; unchanged when it has none.
char32_t ToLower(char32_t rune);

// Double-quoted form with backslash escapes:
//   abc        -> "abc"
//   a"b\c      -> "a\"b\\c"
//   tab\x01    -> "\t\x01"    (\a \b \f \n \r \t \v, else \xHH for control bytes and DEL)
//   \xff       -> "\xff"      (every byte outside valid UTF-8)
//   U+00A0     -> "\u00a0"    (\uHHHH or \UHHHHHHHH for other non-printable code points)
//   é          -> "é"         (printable non-ASCII stays)
std::string Quote(std::string_view text);

// Single-quoted character literal of one byte taken as a code point:
//   x -> 'x'    ' -> '\''    \ -> '\\'    0x01 -> '\x01'    0xC3 -> 'Ã'    0x80 -> '\u0080'
std::string QuoteChar(unsigned char byte);

// A word list in square brackets, words separated by single blanks, each in back quotes;
// a word with a back quote, a control character other than tab, DEL, U+FEFF or invalid UTF-8
// is written as Quote writes it instead:
//   {bogus, other} -> [`bogus` `other`]      {a`b} -> ["a`b"]
std::string QuoteWordList(const std::vector<std::string>& words);

// Simple lower-case mapping of every code point; each invalid byte becomes U+FFFD.
//   VERSION -> version    ÉCOLE -> école
std::string ToLower(std::string_view text);

// `text` without any trailing white space (White_Space property), ASCII or not.
std::string_view TrimTrailingSpace(std::string_view text);

// `text` without white space at either end:  " \tname\tdesc \u3000" -> "name\tdesc"
std::string_view TrimSpace(std::string_view text);

}  // namespace wavecast::cmdline
