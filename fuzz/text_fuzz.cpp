// The text rules on arbitrary bytes: %q quoting read back by the rules of a double-quoted
// string gives the input's bytes, and shows nothing raw that a terminal could act on; the
// character form and the word-list form read back likewise; UTF-8 decoding agrees with
// re-encoding; lower-casing has no path that depends on the rest of the text; trimming removes
// exactly the white space at the ends.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::fuzz {
namespace {

using cmdline::DecodedRune;
using cmdline::DecodeRune;

std::optional<unsigned> HexValue(std::string_view digits) {
  unsigned value = 0;
  for (const char c : digits) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

// One unit of a quoted literal's body at `pos`: the bytes it stands for and its length.
struct Unit {
  std::string bytes;
  std::size_t length = 0;
  bool escape = false;
};

std::optional<Unit> ReadUnit(std::string_view body, std::size_t pos) {
  if (body[pos] != '\\') {
    const DecodedRune decoded = DecodeRune(body, pos);
    return Unit{std::string(body.substr(pos, decoded.size)), decoded.size, false};
  }
  if (pos + 1 >= body.size()) return std::nullopt;
  const char kind = body[pos + 1];
  const std::string_view simple = "a\ab\bf\fn\nr\rt\tv\v\\\\\"\"''";
  for (std::size_t i = 0; i < simple.size(); i += 2) {
    if (simple[i] == kind) return Unit{std::string(1, simple[i + 1]), 2, true};
  }
  std::size_t digits = 0;
  if (kind == 'x') digits = 2;
  if (kind == 'u') digits = 4;
  if (kind == 'U') digits = 8;
  if (digits == 0 || pos + 2 + digits > body.size()) return std::nullopt;
  const std::optional<unsigned> value = HexValue(body.substr(pos + 2, digits));
  if (!value) return std::nullopt;
  Unit unit{{}, 2 + digits, true};
  if (kind == 'x') {
    unit.bytes = std::string(1, static_cast<char>(*value));
  } else {
    if (*value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) return std::nullopt;
    cmdline::AppendUtf8(unit.bytes, static_cast<char32_t>(*value));
  }
  return unit;
}

// Reads a double-quoted literal back into bytes; nothing when it is not one, or when it shows a
// byte raw that must be escaped (a control byte, the quote, a backslash, invalid UTF-8 or a
// code point that is not printable).
std::optional<std::string> Unquote(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  const std::string_view body = quoted.substr(1, quoted.size() - 2);
  std::string bytes;
  for (std::size_t pos = 0; pos < body.size();) {
    const std::optional<Unit> unit = ReadUnit(body, pos);
    if (!unit) return std::nullopt;
    if (!unit->escape) {
      const DecodedRune decoded = DecodeRune(body, pos);
      if (!decoded.valid || !cmdline::IsPrintable(decoded.rune) || decoded.rune == '"') {
        return std::nullopt;
      }
    }
    bytes += unit->bytes;
    pos += unit->length;
  }
  return bytes;
}

// Reads a single-quoted character literal back into its code point.
std::optional<char32_t> UnquoteChar(std::string_view quoted) {
  if (quoted.size() < 3 || quoted.front() != '\'' || quoted.back() != '\'') return std::nullopt;
  const std::string_view body = quoted.substr(1, quoted.size() - 2);
  const std::optional<Unit> unit = ReadUnit(body, 0);
  if (!unit || unit->length != body.size()) return std::nullopt;
  if (body.substr(0, 2) == "\\x") return static_cast<unsigned char>(unit->bytes[0]);
  const DecodedRune decoded = DecodeRune(unit->bytes, 0);
  if (!decoded.valid || decoded.size != unit->bytes.size()) return std::nullopt;
  if (!unit->escape && (!cmdline::IsPrintable(decoded.rune) || decoded.rune == '\'')) {
    return std::nullopt;
  }
  return decoded.rune;
}

// Reads a word list back: [`a` "b"] -> a, b. Back-quoted words are taken verbatim.
std::optional<std::vector<std::string>> UnquoteWordList(std::string_view list) {
  if (list.size() < 2 || list.front() != '[' || list.back() != ']') return std::nullopt;
  std::string_view rest = list.substr(1, list.size() - 2);
  std::vector<std::string> words;
  while (!rest.empty()) {
    if (!words.empty()) {
      if (rest.front() != ' ') return std::nullopt;
      rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    std::size_t end = 0;
    if (rest.front() == '`') {
      end = rest.find('`', 1);
      if (end == std::string_view::npos) return std::nullopt;
      words.emplace_back(rest.substr(1, end - 1));
    } else if (rest.front() == '"') {
      for (end = 1; end < rest.size() && rest[end] != '"'; ++end) {
        if (rest[end] == '\\') ++end;
      }
      if (end >= rest.size()) return std::nullopt;
      std::optional<std::string> word = Unquote(rest.substr(0, end + 1));
      if (!word) return std::nullopt;
      words.push_back(std::move(*word));
    } else {
      return std::nullopt;
    }
    rest.remove_prefix(end + 1);
  }
  return words;
}

void CheckDecoding(std::string_view text) {
  std::string reencoded;
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedRune decoded = DecodeRune(text, pos);
    Require(decoded.size >= 1 && decoded.size <= 4 && pos + decoded.size <= text.size(),
            "decoded size", text);
    if (decoded.valid) {
      Require(decoded.rune <= 0x10FFFF && !(decoded.rune >= 0xD800 && decoded.rune <= 0xDFFF),
              "decoded a surrogate or a value past U+10FFFF", text);
      std::string own;
      cmdline::AppendUtf8(own, decoded.rune);
      // Re-encoding gives the shortest form, so an accepted overlong form shows up here.
      Require(own == text.substr(pos, decoded.size), "valid rune does not re-encode", text);
    } else {
      Require(decoded.size == 1 && decoded.rune == 0xFFFD, "invalid byte decoded", text);
    }
    reencoded += text.substr(pos, decoded.size);
    pos += decoded.size;
  }
  Require(reencoded == text, "decoding lost bytes", text);
}

void CheckQuoting(std::string_view text) {
  const std::string quoted = cmdline::Quote(text);
  const std::optional<std::string> back = Unquote(quoted);
  Require(back.has_value(), "%q output is not a clean double-quoted literal", quoted);
  Require(*back == text, "%q output reads back to other bytes", quoted);

  for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::string literal = cmdline::QuoteChar(byte);
    const std::optional<char32_t> rune = UnquoteChar(literal);
    Require(rune.has_value() && *rune == byte, "character literal reads back wrong", literal);
  }

  const std::vector<std::string> words = SplitArgs(text);
  const std::string list = cmdline::QuoteWordList(words);
  const std::optional<std::vector<std::string>> backWords = UnquoteWordList(list);
  Require(backWords.has_value() && *backWords == words, "word list reads back wrong", list);
}

void CheckLowerCase(std::string_view text) {
  const std::string lower = cmdline::ToLower(text);
  std::string expected;
  bool allAscii = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedRune decoded = DecodeRune(text, pos);
    allAscii = allAscii && decoded.rune < 0x80 && decoded.valid;
    cmdline::AppendUtf8(expected, cmdline::ToLower(decoded.rune));
    pos += decoded.size;
  }
  // The ASCII-only shortcut and the general path must agree: appending a character that has
  // no mapping moves the text off the shortcut without changing the rest of the result.
  Require(lower == expected, "lower-casing differs from per-character lowering", text);
  const std::string withTail = cmdline::ToLower(std::string(text) + "\xc3\xa9");
  Require(withTail == lower + "\xc3\xa9", "lower-casing depends on the rest of the text", text);
  if (allAscii) Require(lower.size() == text.size(), "ASCII lower-casing changed the length");
}

// Every unit of `part`, decoded forward, is a valid white-space character.
bool AllSpace(std::string_view part) {
  for (std::size_t pos = 0; pos < part.size();) {
    const DecodedRune decoded = DecodeRune(part, pos);
    if (!decoded.valid || !cmdline::IsSpace(decoded.rune)) return false;
    pos += decoded.size;
  }
  return true;
}

// The last unit of `text` as forward decoding sees it.
DecodedRune LastUnit(std::string_view text) {
  DecodedRune last{0, 0, false};
  for (std::size_t pos = 0; pos < text.size(); pos += last.size)
    last = DecodeRune(text, pos);
  return last;
}

void CheckTrimming(std::string_view text) {
  const std::string_view trailing = cmdline::TrimTrailingSpace(text);
  Require(text.substr(0, trailing.size()) == trailing, "trailing trim is not a prefix", text);
  Require(AllSpace(text.substr(trailing.size())), "trailing trim removed more than spaces", text);
  if (!trailing.empty()) {
    const DecodedRune last = LastUnit(trailing);
    Require(!last.valid || !cmdline::IsSpace(last.rune), "trailing trim left a space", text);
  }

  const std::string_view both = cmdline::TrimSpace(text);
  const std::size_t offset = static_cast<std::size_t>(both.data() - text.data());
  Require(both.empty() || (offset + both.size() <= text.size()), "trim is not a substring", text);
  if (both.empty()) {
    Require(AllSpace(text), "trim emptied a text with other characters", text);
    return;
  }
  Require(AllSpace(text.substr(0, offset)), "leading trim removed more than spaces", text);
  Require(cmdline::TrimTrailingSpace(text.substr(offset)) == both, "trim ends differently", text);
  const DecodedRune first = DecodeRune(both, 0);
  Require(!first.valid || !cmdline::IsSpace(first.rune), "leading trim left a space", text);
}

}  // namespace
}  // namespace wavecast::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wavecast::fuzz;
  const std::string_view text = AsText(data, size);
  CheckDecoding(text);
  CheckQuoting(text);
  CheckLowerCase(text);
  CheckTrimming(text);
  return 0;
}
