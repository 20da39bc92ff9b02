/*
 * Decodes UTF-8 one code point at a time and builds quoting, lower-casing and trimming on that.
 * The loops take a step from DecodeRune, use its rune or, where `valid` is false, treat the byte
 * apart, and move on by `size`, which is at least 1, so they end on any input. Questions about a
 * code point are answered by comparison for ASCII and by binary search in the sorted Unicode
 * tables above it. No state is kept between calls.
 */
#include "wavecast/cmdline/text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

#include "wavecast/cmdline/unicode_tables.h"

namespace wavecast::cmdline {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char kHexDigits[] = "0123456789abcdef";

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The search finds the first range that starts after `rune`, so only the one before it can hold
// `rune`; this needs ranges sorted by `first` and not overlapping. No range before it means `rune`
// lies below the whole table.
bool InRanges(std::span<const unicode::RuneRange> ranges, char32_t rune) {
  auto it = std::upper_bound(
      ranges.begin(), ranges.end(), rune,
      [](char32_t value, const unicode::RuneRange& range) { return value < range.first; });
  return it != ranges.begin() && rune <= std::prev(it)->last;
}

// Appends a backslash, `marker` and the low `digits` hex digits of `value`.
void AppendHexEscape(std::string& out, char marker, char32_t value, int digits) {
  out += '\\';
  out += marker;
  // Starts at the highest digit, so leading zeros are kept: 0xA0 with 4 digits uses shifts 12, 8,
  // 4, 0 and gives 00a0.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHexDigits[(value >> shift) & 0xF];
  }
}

// The escape rules shared by Quote and QuoteChar; `quote` is the delimiter being used, which
// gets a backslash like the backslash itself.
void AppendQuotedRune(std::string& out, char32_t rune, char quote) {
  // Tested before IsPrintable, because the delimiter and the backslash are printable and would go
  // out bare. The other kind of quote needs no backslash.
  if (rune == static_cast<char32_t>(quote) || rune == U'\\') {
    out += '\\';
    out += static_cast<char>(rune);
    return;
  }
  if (IsPrintable(rune)) {
    AppendUtf8(out, rune);
    return;
  }
  switch (rune) {
    case U'\a':
      out += "\\a";
      return;
    case U'\b':
      out += "\\b";
      return;
    case U'\f':
      out += "\\f";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\t':
      out += "\\t";
      return;
    case U'\v':
      out += "\\v";
      return;
    default:
      break;
  }
  if (rune < 0x20 || rune == 0x7F) {
    AppendHexEscape(out, 'x', rune, 2);
  } else if (rune < 0x10000) {
    AppendHexEscape(out, 'u', rune, 4);
  } else {
    AppendHexEscape(out, 'U', rune, 8);
  }
}

// Whether the word can be shown between back quotes without hiding or mangling anything.
bool CanBackQuote(std::string_view word) {
  // The word is copied raw between the back quotes, where nothing can be escaped, so one
  // unsuitable code point rules it out.
  for (std::size_t pos = 0; pos < word.size();) {
    const DecodedRune decoded = DecodeRune(word, pos);
    if (!decoded.valid) return false;
    const char32_t rune = decoded.rune;
    if ((rune < 0x20 && rune != U'\t') || rune == U'`' || rune == 0x7F || rune == 0xFEFF) {
      return false;
    }
    pos += decoded.size;
  }
  return true;
}

}  // namespace

DecodedRune DecodeRune(std::string_view text, std::size_t pos) {
  // Size 1 makes a caller try the very next byte as a new lead, so a broken sequence does not
  // swallow valid text after it.
  constexpr DecodedRune kInvalid{kReplacement, 1, false};
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) return {lead, 1, true};

  // The allowed range of the second byte excludes overlong forms (E0, F0), surrogates (ED)
  // and values past U+10FFFF (F4); later bytes are plain continuation bytes.
  std::size_t size;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t rune;
  // 0xC0 and 0xC1 could start only overlong forms, so they end in the last branch with stray
  // continuation bytes and 0xF5 and above.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    rune = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    rune = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    rune = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kInvalid;
  }
  if (text.size() - pos < size) return kInvalid;
  const unsigned char second = byteAt(pos + 1);
  if (second < low || second > high) return kInvalid;
  // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
  rune = (rune << 6) | (second & 0x3Fu);
  for (std::size_t i = 2; i < size; ++i) {
    const unsigned char next = byteAt(pos + i);
    if (!IsContinuation(next)) return kInvalid;
    rune = (rune << 6) | (next & 0x3Fu);
  }
  return {rune, size, true};
}

void AppendUtf8(std::string& out, char32_t rune) {
  const auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (rune < 0x80) {
    put(rune);
  } else if (rune < 0x800) {
    put(0xC0 | (rune >> 6));
    put(0x80 | (rune & 0x3F));
  } else if (rune < 0x10000) {
    put(0xE0 | (rune >> 12));
    put(0x80 | ((rune >> 6) & 0x3F));
    put(0x80 | (rune & 0x3F));
  } else {
    put(0xF0 | (rune >> 18));
    put(0x80 | ((rune >> 12) & 0x3F));
    put(0x80 | ((rune >> 6) & 0x3F));
    put(0x80 | (rune & 0x3F));
  }
}

bool IsPrintable(char32_t rune) {
  if (rune < 0x80) return rune >= 0x20 && rune < 0x7F;
  return InRanges(unicode::kPrintable, rune);
}

bool IsSpace(char32_t rune) {
  if (rune < 0x80) return rune == U' ' || (rune >= U'\t' && rune <= U'\r');
  return InRanges(unicode::kWhiteSpace, rune);
}

char32_t ToLower(char32_t rune) {
  if (rune < 0x80) return rune >= U'A' && rune <= U'Z' ? rune + 32 : rune;
  const std::span<const unicode::LowerRun> runs = unicode::kLowerCase;
  auto it = std::upper_bound(
      runs.begin(), runs.end(), rune,
      [](char32_t value, const unicode::LowerRun& run) { return value < run.first; });
  if (it == runs.begin()) return rune;
  const unicode::LowerRun& run = *std::prev(it);
  // A run covers only every `stride`-th code point from `first`: with first 0x100 and stride 2,
  // 0x102 is mapped and 0x101 is returned unchanged.
  if (rune > run.last || (rune - run.first) % run.stride != 0) return rune;
  return static_cast<char32_t>(static_cast<std::int32_t>(rune) + run.delta);
}

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedRune decoded = DecodeRune(text, pos);
    if (decoded.valid) {
      AppendQuotedRune(out, decoded.rune, '"');
    } else {
      // Writes the byte itself, not the U+FFFD it decodes to, so the input can still be read from
      // the output.
      AppendHexEscape(out, 'x', static_cast<unsigned char>(text[pos]), 2);
    }
    pos += decoded.size;
  }
  out += '"';
  return out;
}

std::string QuoteChar(unsigned char byte) {
  std::string out = "'";
  AppendQuotedRune(out, byte, '\'');
  out += '\'';
  return out;
}

std::string QuoteWordList(const std::vector<std::string>& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    if (CanBackQuote(words[i])) {
      out += '`';
      out += words[i];
      out += '`';
    } else {
      out += Quote(words[i]);
    }
  }
  out += ']';
  return out;
}

std::string ToLower(std::string_view text) {
  // Command names and typed words are nearly always ASCII: lower them byte by byte.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
  }
  std::string out;
  // Only an estimate: an invalid byte grows from one byte to the three of U+FFFD.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedRune decoded = DecodeRune(text, pos);
    // An invalid byte decodes as U+FFFD, which has no mapping.
    AppendUtf8(out, ToLower(decoded.rune));
    pos += decoded.size;
  }
  return out;
}

std::string_view TrimTrailingSpace(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // The last code point starts at the nearest lead byte at most three bytes back; it counts
    // only if it decodes validly and ends exactly at `end`, as forward decoding would see it.
    std::size_t start = end - 1;
    // U+3000 is E3 80 80, so `start` moves back two bytes.
    while (start > 0 && end - start < 4 &&
           IsContinuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    const DecodedRune decoded = DecodeRune(text, start);
    // A blank followed by a stray 0x80 is kept: the step back reaches the blank, whose size 1 ends
    // before `end`.
    if (!decoded.valid || start + decoded.size != end || !IsSpace(decoded.rune)) break;
    end = start;
  }
  return text.substr(0, end);
}

// Returns a view into the caller's bytes. Text of white space alone moves `start` to the end and
// leaves an empty view.
std::string_view TrimSpace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const DecodedRune decoded = DecodeRune(text, start);
    if (!decoded.valid || !IsSpace(decoded.rune)) break;
    start += decoded.size;
  }
  return TrimTrailingSpace(text.substr(start));
}

}  // namespace wavecast::cmdline
