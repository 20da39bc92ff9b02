// Generates cmdline/unicode_tables.cpp from the Unicode Character Database.
//
//   unicode_gen [--expect COMMITTED] UNICODE_DIR [OUTPUT]
//
// Reads UNICODE_DIR/UnicodeData.txt and UNICODE_DIR/PropList.txt and writes the table source to
// OUTPUT, or to standard output. With --expect, the result is also compared byte for byte with
// the file COMMITTED; a difference fails, and missing input files end with kSkipStatus so that a
// test driven by this mode reports itself as skipped on machines without the database.
//
// Exit status: 0 success, 1 failure or difference, 2 wrong usage, kSkipStatus input missing
// under --expect.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/unicode_tables.h"

namespace {

constexpr int kSkipStatus = 77;
constexpr char32_t kCodeSpace = 0x110000;

// The generated tables hold these very records, so the generator builds and checks them too.
using Range = wavecast::cmdline::unicode::RuneRange;
using wavecast::cmdline::unicode::LowerRun;

struct Database {
  std::string version;
  std::vector<bool> printable = std::vector<bool>(kCodeSpace, false);
  std::vector<bool> whiteSpace = std::vector<bool>(kCodeSpace, false);
  std::map<char32_t, char32_t> lower;
};

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "unicode_gen: " << message << '\n';
  std::exit(1);
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

char32_t ParseCodePoint(std::string_view text, const std::string& where) {
  text = Trim(text);
  if (text.empty() || text.size() > 6) Fail(where + ": bad code point '" + std::string(text) + "'");
  std::uint32_t value = 0;
  for (char c : text) {
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
      Fail(where + ": bad code point '" + std::string(text) + "'");
    }
    value = value * 16 + digit;
  }
  if (value >= kCodeSpace) Fail(where + ": code point out of range");
  return static_cast<char32_t>(value);
}

bool IsPrintableCategory(std::string_view category) {
  if (category.empty()) return false;
  switch (category.front()) {
    case 'L':
    case 'M':
    case 'N':
    case 'P':
    case 'S':
      return true;
    default:
      return false;
  }
}

void ReadUnicodeData(std::istream& in, const std::string& name, Database& db) {
  std::string line;
  std::size_t lineNumber = 0;
  bool inRange = false;
  char32_t rangeFirst = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::string where = name + ":" + std::to_string(lineNumber);
    if (Trim(line).empty()) continue;
    std::vector<std::string_view> fields = Split(line, ';');
    if (fields.size() != 15) Fail(where + ": expected 15 fields");
    const char32_t code = ParseCodePoint(fields[0], where);
    const std::string_view charName = fields[1];
    const bool printable = IsPrintableCategory(fields[2]) || code == U' ';

    // Large blocks (ideographs, Hangul syllables, private use...) are given as a First/Last
    // pair of lines; every code point in between shares the category of the pair.
    if (charName.ends_with(", First>")) {
      if (inRange) Fail(where + ": nested range");
      inRange = true;
      rangeFirst = code;
      continue;
    }
    char32_t first = code;
    if (charName.ends_with(", Last>")) {
      if (!inRange || rangeFirst > code) Fail(where + ": range end without start");
      first = rangeFirst;
      inRange = false;
    } else if (inRange) {
      Fail(where + ": range start without end");
    }
    for (char32_t c = first; c <= code; ++c)
      db.printable[c] = printable;

    const std::string_view lowerField = Trim(fields[13]);
    if (!lowerField.empty()) {
      if (first != code) Fail(where + ": lower-case mapping on a range");
      const char32_t lower = ParseCodePoint(lowerField, where);
      if (lower != code) db.lower[code] = lower;
    }
  }
  if (inRange) Fail(name + ": unterminated range");
}

void ReadPropList(std::istream& in, const std::string& name, Database& db) {
  std::string line;
  std::size_t lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::string where = name + ":" + std::to_string(lineNumber);
    std::string_view text = line;
    if (lineNumber == 1) {
      // The first line names the file with its version: "# PropList-15.0.0.txt".
      constexpr std::string_view kPrefix = "# PropList-";
      constexpr std::string_view kSuffix = ".txt";
      text = Trim(text);
      if (!text.starts_with(kPrefix) || !text.ends_with(kSuffix)) {
        Fail(where + ": no version header");
      }
      text.remove_prefix(kPrefix.size());
      text.remove_suffix(kSuffix.size());
      db.version = std::string(text);
      continue;
    }
    if (std::size_t hash = text.find('#'); hash != std::string_view::npos) {
      text = text.substr(0, hash);
    }
    if (Trim(text).empty()) continue;
    std::vector<std::string_view> fields = Split(text, ';');
    if (fields.size() != 2) Fail(where + ": expected 2 fields");
    if (Trim(fields[1]) != "White_Space") continue;
    const std::string_view codes = Trim(fields[0]);
    const std::size_t dots = codes.find("..");
    const char32_t first = ParseCodePoint(codes.substr(0, dots), where);
    const char32_t last =
        dots == std::string_view::npos ? first : ParseCodePoint(codes.substr(dots + 2), where);
    if (first > last) Fail(where + ": reversed range");
    for (char32_t c = first; c <= last; ++c)
      db.whiteSpace[c] = true;
  }
  if (db.version.empty()) Fail(name + ": empty file");
}

std::vector<Range> ToRanges(const std::vector<bool>& set) {
  std::vector<Range> ranges;
  for (char32_t c = 0; c < kCodeSpace; ++c) {
    if (!set[c]) continue;
    if (!ranges.empty() && ranges.back().last + 1 == c) {
      ranges.back().last = c;
    } else {
      ranges.push_back({c, c});
    }
  }
  return ranges;
}

// Greedy runs over the sorted mappings. A run with stride 2 may only skip code points that have
// no mapping of their own, so that runs never overlap and one binary search finds the answer.
std::vector<LowerRun> ToLowerRuns(const std::map<char32_t, char32_t>& lower) {
  std::vector<LowerRun> runs;
  for (const auto& [code, mapped] : lower) {
    const std::int32_t delta = static_cast<std::int32_t>(mapped) - static_cast<std::int32_t>(code);
    if (!runs.empty()) {
      LowerRun& run = runs.back();
      if (run.delta == delta) {
        const char32_t gap = code - run.last;
        const bool single = run.first == run.last;
        if (gap == 1 && (single || run.stride == 1)) {
          run.last = code;
          run.stride = 1;
          continue;
        }
        if (gap == 2 && (single || run.stride == 2) && !lower.contains(code - 1)) {
          run.last = code;
          run.stride = 2;
          continue;
        }
      }
    }
    runs.push_back({code, code, delta, 1});
  }
  return runs;
}

bool InRanges(const std::vector<Range>& ranges, char32_t c) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                             [](char32_t value, const Range& r) { return value < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

char32_t LowerFromRuns(const std::vector<LowerRun>& runs, char32_t c) {
  auto it = std::upper_bound(runs.begin(), runs.end(), c,
                             [](char32_t value, const LowerRun& r) { return value < r.first; });
  if (it == runs.begin()) return c;
  const LowerRun& run = *std::prev(it);
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

// The tables are checked against the parsed data for every code point before they are written,
// with the same lookup that the program uses.
void Verify(const Database& db, const std::vector<Range>& printable,
            const std::vector<Range>& whiteSpace, const std::vector<LowerRun>& lower) {
  std::vector<char32_t> expectedLower(kCodeSpace);
  for (char32_t c = 0; c < kCodeSpace; ++c)
    expectedLower[c] = c;
  for (const auto& [code, mapped] : db.lower)
    expectedLower[code] = mapped;
  for (char32_t c = 0; c < kCodeSpace; ++c) {
    if (InRanges(printable, c) != db.printable[c]) Fail("printable table is wrong");
    if (InRanges(whiteSpace, c) != db.whiteSpace[c]) Fail("white-space table is wrong");
    if (LowerFromRuns(lower, c) != expectedLower[c]) Fail("lower-case table is wrong");
  }
}

std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%04x", static_cast<unsigned>(value));
  return buffer;
}

void WriteEntries(std::ostream& out, const std::vector<std::string>& entries, std::size_t perLine) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << (i % perLine == 0 ? "    " : " ") << entries[i] << ',';
    if (i % perLine == perLine - 1 || i + 1 == entries.size()) out << '\n';
  }
}

void WriteRanges(std::ostream& out, std::string_view name, const std::vector<Range>& ranges) {
  std::vector<std::string> entries;
  for (const Range& r : ranges)
    entries.push_back("{" + Hex(r.first) + ", " + Hex(r.last) + "}");
  out << "constexpr RuneRange " << name << "[] = {\n";
  WriteEntries(out, entries, 4);
  out << "};\n";
}

std::string Generate(const Database& db) {
  const std::vector<Range> printable = ToRanges(db.printable);
  const std::vector<Range> whiteSpace = ToRanges(db.whiteSpace);
  const std::vector<LowerRun> lower = ToLowerRuns(db.lower);
  Verify(db, printable, whiteSpace, lower);

  std::ostringstream out;
  out << "// GENERATED FILE, do not edit. Written by tools/unicode_gen from the Unicode Character\n"
         "// Database "
      << db.version
      << " (UnicodeData.txt, PropList.txt). Regenerate with\n"
         "//   cmake --build <build-dir> --target regenerate_unicode_tables\n"
         "// which runs unicode_gen <unicode-dir> cmdline/unicode_tables.cpp, <unicode-dir> being\n"
         "// WAVECAST_UNICODE_DIR (default /usr/share/unicode, Debian package unicode-data).\n"
         "\n"
         "#include \"wavecast/cmdline/unicode_tables.h\"\n"
         "\n"
         "namespace wavecast::cmdline::unicode {\n"
         "namespace {\n"
         "\n"
         "// clang-format off\n";
  WriteRanges(out, "kPrintableData", printable);
  out << '\n';
  WriteRanges(out, "kWhiteSpaceData", whiteSpace);
  out << '\n';
  std::vector<std::string> entries;
  for (const LowerRun& run : lower) {
    entries.push_back("{" + Hex(run.first) + ", " + Hex(run.last) + ", " +
                      std::to_string(run.delta) + ", " + std::to_string(run.stride) + "}");
  }
  out << "constexpr LowerRun kLowerCaseData[] = {\n";
  WriteEntries(out, entries, 3);
  out << "};\n"
         "// clang-format on\n"
         "\n"
         "}  // namespace\n"
         "\n"
         "constexpr std::span<const RuneRange> kPrintable{kPrintableData};\n"
         "constexpr std::span<const RuneRange> kWhiteSpace{kWhiteSpaceData};\n"
         "constexpr std::span<const LowerRun> kLowerCase{kLowerCaseData};\n"
         "\n"
         "}  // namespace wavecast::cmdline::unicode\n";
  return out.str();
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int Usage() {
  std::cerr << "usage: unicode_gen [--expect COMMITTED] UNICODE_DIR [OUTPUT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::filesystem::path> expected;
  if (args.size() >= 2 && args[0] == "--expect") {
    expected = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || args.size() > 2 || args[0].starts_with("-")) return Usage();

  const std::filesystem::path dir = args[0];
  const std::filesystem::path dataPath = dir / "UnicodeData.txt";
  const std::filesystem::path propPath = dir / "PropList.txt";
  std::ifstream data(dataPath);
  std::ifstream props(propPath);
  if (!data || !props) {
    std::cerr << "unicode_gen: cannot read " << (data ? propPath : dataPath).string() << '\n';
    return expected ? kSkipStatus : 1;
  }

  Database db;
  ReadUnicodeData(data, dataPath.filename().string(), db);
  ReadPropList(props, propPath.filename().string(), db);
  const std::string source = Generate(db);

  if (args.size() == 2) {
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) Fail("cannot write " + args[1]);
  } else if (!expected) {
    std::cout << source;
    if (!std::cout.flush()) Fail("cannot write standard output");
  }

  if (expected) {
    const std::optional<std::string> committed = ReadFile(*expected);
    if (!committed) Fail("cannot read " + expected->string());
    if (*committed != source) {
      std::cerr << "unicode_gen: " << expected->string()
                << " is out of date; rebuild it with the regenerate_unicode_tables target\n";
      return 1;
    }
  }
  return 0;
}
