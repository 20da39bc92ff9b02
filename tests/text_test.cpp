// Quoting, lower-casing and trimming rules over UTF-8, including invalid input.
#include "wavecast/cmdline/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wavecast::cmdline {
namespace {

using namespace std::literals;

// Adjacent literals keep hex escapes from swallowing the letters after them ("\xff" "B").

TEST(TextTest, DecodeRune) {
  struct Row {
    std::string_view text;
    std::size_t pos;
    char32_t rune;
    std::size_t size;
    bool valid;
  };
  const Row rows[] = {
      {"a", 0, U'a', 1, true},
      {"\0"sv, 0, 0, 1, true},
      {"\xc2\x80", 0, 0x80, 2, true},
      {"a\xc3\xa9", 1, 0xE9, 2, true},
      {"\xe2\x82\xac", 0, 0x20AC, 3, true},
      {"\xed\x9f\xbf", 0, 0xD7FF, 3, true},
      {"\xee\x80\x80", 0, 0xE000, 3, true},
      {"\xef\xbf\xbd", 0, 0xFFFD, 3, true},
      {"\xf0\x90\x80\x80", 0, 0x10000, 4, true},
      {"\xf4\x8f\xbf\xbf", 0, 0x10FFFF, 4, true},
      // Stray continuation bytes, also in the middle of a valid sequence.
      {"\x80", 0, 0xFFFD, 1, false},
      {"\xc3\xa9", 1, 0xFFFD, 1, false},
      // Overlong forms.
      {"\xc0\xaf", 0, 0xFFFD, 1, false},
      {"\xc1\xbf", 0, 0xFFFD, 1, false},
      {"\xe0\x9f\xbf", 0, 0xFFFD, 1, false},
      {"\xf0\x8f\xbf\xbf", 0, 0xFFFD, 1, false},
      // Surrogates and values past U+10FFFF.
      {"\xed\xa0\x80", 0, 0xFFFD, 1, false},
      {"\xed\xbf\xbf", 0, 0xFFFD, 1, false},
      {"\xf4\x90\x80\x80", 0, 0xFFFD, 1, false},
      {"\xf5\x80\x80\x80", 0, 0xFFFD, 1, false},
      {"\xff", 0, 0xFFFD, 1, false},
      // Truncated, at the end or before a byte that does not continue.
      {"\xc3", 0, 0xFFFD, 1, false},
      {"\xe2\x82", 0, 0xFFFD, 1, false},
      {"\xf0\x9f\x98", 0, 0xFFFD, 1, false},
      {"\xc3(", 0, 0xFFFD, 1, false},
      {"\xe2\x82(", 0, 0xFFFD, 1, false},
      {"\xf0\x9f\x98(", 0, 0xFFFD, 1, false},
      // Cut off by the end of the view, though the bytes after it would complete the sequence.
      {"\xe2\x82\xac"sv.substr(0, 2), 0, 0xFFFD, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.text)) + " at " + std::to_string(row.pos));
    const DecodedRune decoded = DecodeRune(row.text, row.pos);
    EXPECT_EQ(decoded.rune, row.rune);
    EXPECT_EQ(decoded.size, row.size);
    EXPECT_EQ(decoded.valid, row.valid);
  }
}

TEST(TextTest, AppendUtf8RoundTripsAtEveryLengthBoundary) {
  const char32_t runes[] = {0x00,   0x7F,   0x80,   0x7FF,   0x800,
                            0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF};
  for (char32_t rune : runes) {
    SCOPED_TRACE(static_cast<unsigned>(rune));
    std::string encoded;
    AppendUtf8(encoded, rune);
    const DecodedRune decoded = DecodeRune(encoded, 0);
    EXPECT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.rune, rune);
    EXPECT_EQ(decoded.size, encoded.size());
  }
}

TEST(TextTest, Quote) {
  struct Row {
    std::string_view text;
    std::string_view quoted;
  };
  const Row rows[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"it's", R"("it's")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {"a\0b"sv, R"("a\x00b")"},
      {"\x01\x1b\x1f", R"("\x01\x1b\x1f")"},
      {"\x7f", R"("\x7f")"},
      // Every byte outside valid UTF-8 on its own, the bytes around it untouched.
      {"\xff", R"("\xff")"},
      {"\x80"
       "a",
       R"("\x80a")"},
      {"\xe2\x82"
       "x",
       R"("\xe2\x82x")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},
      {"\xe0\x80\xaf", R"("\xe0\x80\xaf")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
      // Non-printable code points: C1 control, format characters, separators, private use,
      // unassigned.
      {"\xc2\x85", R"("\u0085")"},
      {"\xc2\xa0", R"("\u00a0")"},
      {"\xc2\xad", R"("\u00ad")"},
      {"\xe2\x80\x8b", R"("\u200b")"},
      {"\xe2\x80\xa8", R"("\u2028")"},
      {"\xef\xbb\xbf", R"("\ufeff")"},
      {"\xee\x80\x80", R"("\ue000")"},
      {"\xcd\xb8", R"("\u0378")"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},
      // Printable non-ASCII stays: letters, a combining mark, blocks listed as First/Last
      // ranges (Hangul, CJK extension B), an emoji.
      {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},
      {"e\xcc\x81", "\"e\xcc\x81\""},
      {"\xed\x95\x9c", "\"\xed\x95\x9c\""},
      {"\xf0\xa0\x80\x80", "\"\xf0\xa0\x80\x80\""},
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.quoted);
    EXPECT_EQ(Quote(row.text), row.quoted);
  }
}

TEST(TextTest, QuoteChar) {
  struct Row {
    unsigned char byte;
    std::string_view quoted;
  };
  const Row rows[] = {
      {'=', "'='"},
      {'x', "'x'"},
      {'"', R"('"')"},
      {'\'', R"('\'')"},
      {'\\', R"('\\')"},
      {'\n', R"('\n')"},
      {0x00, R"('\x00')"},
      {0x01, R"('\x01')"},
      {0x7F, R"('\x7f')"},
      // Bytes from 128 up are the code points U+0080..U+00FF.
      {0xC3, "'\xc3\x83'"},
      {0xE9, "'\xc3\xa9'"},
      {0xFF, "'\xc3\xbf'"},
      {0x80, R"('\u0080')"},
      {0x9F, R"('\u009f')"},
      {0xA0, R"('\u00a0')"},
      {0xAD, R"('\u00ad')"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.quoted);
    EXPECT_EQ(QuoteChar(row.byte), row.quoted);
  }
}

TEST(TextTest, QuoteWordList) {
  struct Row {
    std::vector<std::string> words;
    std::string_view quoted;
  };
  const Row rows[] = {
      {{}, "[]"},
      {{""}, "[``]"},
      {{"bogus"}, "[`bogus`]"},
      {{"bogus", "other"}, "[`bogus` `other`]"},
      {{"a b", "\xc3\xa9", "a\tb", "\xc2\x85"}, "[`a b` `\xc3\xa9` `a\tb` `\xc2\x85`]"},
      {{"a`b"}, R"(["a`b"])"},
      {{"ok", "a\nb"}, R"([`ok` "a\nb"])"},
      {{"x\x7f"}, R"(["x\x7f"])"},
      {{"\xef\xbb\xbfx"}, R"(["\ufeffx"])"},
      {{"a\xff"}, R"(["a\xff"])"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.quoted);
    EXPECT_EQ(QuoteWordList(row.words), row.quoted);
  }
}

TEST(TextTest, ToLower) {
  struct Row {
    std::string_view text;
    std::string_view lower;
  };
  const Row rows[] = {
      {"", ""},
      {"VERSION", "version"},
      {"MiXeD-Case_09@[`", "mixed-case_09@[`"},
      {"\xc3\x89"
       "COLE",
       "\xc3\xa9"
       "cole"},                                                  // ÉCOLE
      {"\xce\xa3\xce\x91\xce\xa3", "\xcf\x83\xce\xb1\xcf\x83"},  // ΣΑΣ, no final-sigma rule
      {"\xd0\x9f\xd0\xa0\xd0\x98", "\xd0\xbf\xd1\x80\xd0\xb8"},  // ПРИ
      {"\xc4\xb0", "i"},                                         // U+0130
      {"\xe2\x84\xaa", "k"},                                     // Kelvin sign
      // Alternating upper/lower blocks: U+0100 maps, U+0101 is already lower.
      {"\xc4\x80\xc4\x81\xc4\x82", "\xc4\x81\xc4\x81\xc4\x83"},
      // Title-case U+01C5 and upper-case U+01C4 both map to U+01C6.
      {"\xc7\x84\xc7\x85", "\xc7\x86\xc7\x86"},
      {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8"},  // Deseret U+10400
      // No simple mapping.
      {"\xc3\x9f\xe6\x97\xa5", "\xc3\x9f\xe6\x97\xa5"},
      // Each invalid byte becomes U+FFFD.
      {"A\xff"
       "B",
       "a\xef\xbf\xbd"
       "b"},
      {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
    EXPECT_EQ(ToLower(row.text), row.lower);
  }
}

TEST(TextTest, TrimTrailingSpace) {
  struct Row {
    std::string_view text;
    std::string_view trimmed;
  };
  const Row rows[] = {
      {"", ""},
      {" \t\n", ""},
      {"text", "text"},
      {"  text \t\n\v\f\r", "  text"},
      {"a\xc2\xa0", "a"},
      {"a\xe3\x80\x80", "a"},
      {"a\xe2\x80\xa8\xc2\x85 \xe2\x80\x89", "a"},
      {"\xe6\x97\xa5 ", "\xe6\x97\xa5"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"a\xe2\x80\x8b", "a\xe2\x80\x8b"},  // zero width space is not white space
      // An invalid byte stops trimming, even one whose value is that of a white-space code point.
      {"a \x85", "a \x85"},
      {"a \xa0", "a \xa0"},
      {"\xc2\x85\x85", "\xc2\x85\x85"},
      {"a \xe3\x80", "a \xe3\x80"},
      {"\xff ", "\xff"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
    EXPECT_EQ(TrimTrailingSpace(row.text), row.trimmed);
  }
}

}  // namespace
}  // namespace wavecast::cmdline
