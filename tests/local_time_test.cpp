// The logging library's local time against the C library's localtime_r, zone by zone: zone
// files (installed ones, missing ones skipped, and small ones made here), POSIX rules and the
// fallbacks, at moments spread over two centuries and at every hour's edge of a year; and the
// readers' own choices where the C library's result is undefined.
#include "wavecast/logging/local_time.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/c_library_time.h"
#include "wavecast/logging/zone.h"

namespace wavecast::logging {
namespace {

// Sets an environment variable (or unsets it for nullptr) for both implementations, and
// restores it afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(saved_ ? saved_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const char* value) {
    if (value == nullptr) {
      unsetenv(name_);
    } else {
      setenv(name_, value, 1);
    }
    tzset();
  }

  const char* name_;
  std::optional<std::string> saved_;
};

class ScopedZone : public ScopedVariable {
 public:
  explicit ScopedZone(const char* tz) : ScopedVariable("TZ", tz) {}
};

using reference::Show;

std::string Reference(std::int64_t seconds) {
  return reference::CLibraryTime(seconds).value_or("(no time)");
}

bool ZoneFileExists(const std::string& name) {
  struct stat info {};
  std::string path = name;
  if (!path.empty() && path[0] == ':') path.erase(0, 1);
  if (path.empty() || path[0] != '/') path = "/usr/share/zoneinfo/" + path;
  return stat(path.c_str(), &info) == 0;
}

constexpr std::int64_t k1900 = -2208988800;
constexpr std::int64_t k1971 = 31536000;
constexpr std::int64_t k2026 = 1767225600;
constexpr std::int64_t k2100 = 4102444800;

// Moments from `from` to 2100, pseudo-randomly spread, and both sides of every half hour in the
// months of 2026 when clocks change.
std::vector<std::int64_t> Moments(std::int64_t from) {
  std::vector<std::int64_t> moments;
  std::uint64_t state = 12345;
  for (int i = 0; i < 1500; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    moments.push_back(
        from + static_cast<std::int64_t>((state >> 11) % static_cast<std::uint64_t>(k2100 - from)));
  }
  constexpr std::int64_t kDay = 86400;
  const std::int64_t windows[][2] = {{k2026 + 59 * kDay, k2026 + 105 * kDay},
                                     {k2026 + 243 * kDay, k2026 + 319 * kDay}};
  for (const auto& window : windows) {
    for (std::int64_t t = window[0]; t < window[1]; t += 1800) {
      moments.push_back(t - 1);
      moments.push_back(t);
    }
  }
  return moments;
}

void ExpectSameAsC(const char* tz, std::int64_t from) {
  ScopedZone zone(tz);
  int mismatches = 0;
  for (std::int64_t t : Moments(from)) {
    const std::string expected = Reference(t);
    const std::string actual = Show(LocalTime(t));
    if (expected != actual && ++mismatches <= 5) {
      ADD_FAILURE() << "TZ=" << (tz == nullptr ? "(unset)" : tz) << " at " << t << ": expected "
                    << expected << ", got " << actual;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(LocalTimeTest, ZoneFilesAgreeWithTheCLibrary) {
  const char* const kFiles[] = {
      "UTC",
      "Europe/Paris",
      "America/New_York",
      "Australia/Sydney",
      "Asia/Kolkata",
      "America/Sao_Paulo",
      "Pacific/Chatham",
      "Africa/Casablanca",
      "Europe/Dublin",
      "America/Nuuk",
      "America/Santiago",
      "Asia/Jerusalem",
      "Antarctica/Troll",
      "Pacific/Kiritimati",
      "Etc/GMT+5",
      "right/UTC",
      "right/Europe/London",
      ":Europe/Berlin",
      "/usr/share/zoneinfo/Asia/Tokyo",
  };
  int tested = 0;
  for (const char* file : kFiles) {
    if (!ZoneFileExists(file)) continue;
    SCOPED_TRACE(file);
    ExpectSameAsC(file, k1900);
    ++tested;
  }
  if (tested == 0) GTEST_SKIP() << "no zone files installed";
}

TEST(LocalTimeTest, PosixRulesAgreeWithTheCLibrary) {
  // Dates before 1971 are left out: the C library counts those years' changes from 1970.
  const char* const kRules[] = {
      "UTC0",
      "JST-9",
      "EST5EDT6,M3.2.0,M11.1.0",
      "<+0330>-3:30",
      "AEST-10AEDT,M10.1.0,M4.1.0/3",
      "IST-2IDT,M3.4.4/26,M10.5.0",
      "NZST-12NZDT,M9.5.0,M4.1.0/3",
      "XXX3YYY,J60/1,J300",
      "ABC-5DEF,100/3,250",
      "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
      "FOO+1:30BAR+0:30,M3.5.0/1:30:15,M10.5.0",
      "ABC-1DEF,M3.5.0/30,M10.5.0/-3",
      "ZZZ+25:99:99",
      "ABC",
      "Nowhere/City",
      // What the C library's scanf takes in a number: blanks and a sign.
      "EST+ 5",
      "EST5EDT,M+3.2.0,M 11.1.0",
      "EST5EDT,M3.\t2.-0,M11.1.+0",
      "EST5EDT4,M3.2.0/ 1:+30,M11.1.0/-0",
      // A sign without a number, an unreadable time, and what follows a complete rule.
      "EST5EDT+,M3.2.0/-,M11.1.0/x",
      "EST5EDT,M3.2.0,M11.1.0,ignored",
      // An absent end date is the United States one.
      "AAA1BBB,M3.5.0,",
      "AAA1BBB,J60",
      "EST5EDT,M3.2.0,M11.1.0/2junk",
  };
  for (const char* rule : kRules) {
    SCOPED_TRACE(rule);
    ExpectSameAsC(rule, k1971);
  }
}

TEST(LocalTimeTest, UnsetAndEmptyZones) {
  // Unset: /etc/localtime, or UTC without it. Empty: UTC.
  ExpectSameAsC(nullptr, k1900);
  ExpectSameAsC("", k1900);
  ExpectSameAsC(":", k1900);
}

TEST(LocalTimeTest, DocumentedExamples) {
  struct Case {
    const char* tz;
    std::int64_t seconds;
    const char* expected;
  };
  const Case kCases[] = {
      {"UTC0", 0, "1970-01-01 00:00:00"},
      {"JST-9", 0, "1970-01-01 09:00:00"},
      {"UTC0", -1, "1969-12-31 23:59:59"},
      {"UTC0", 951782400, "2000-02-29 00:00:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, "2024-07-01 14:00:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1704110400, "2024-01-01 13:00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.seconds));
    ScopedZone zone(c.tz);
    EXPECT_EQ(Show(LocalTime(c.seconds)), c.expected);
  }
}

// An empty folder of the test's own for zone files; each file written gets a new name, as the
// C library keeps a zone whose TZ it has seen.
class ZoneFolder {
 public:
  ZoneFolder() {
    char name[] = "/tmp/local-time-test-XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~ZoneFolder() {
    for (const std::string& file : files_)
      unlink(file.c_str());
    rmdir(path_.c_str());
  }
  ZoneFolder(const ZoneFolder&) = delete;
  ZoneFolder& operator=(const ZoneFolder&) = delete;

  const std::string& Path() const { return path_; }

  std::string Write(std::string_view bytes) {
    const std::string file = path_ + "/zone-" + std::to_string(files_.size());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    EXPECT_NE(out, nullptr) << file;
    if (out == nullptr) return file;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
    files_.push_back(file);
    return file;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// Zone file bytes, built field by field.
struct ZoneType {
  std::int32_t offset;
  unsigned char isDst;
  unsigned char nameIndex;
};

struct ZoneBlock {
  std::vector<std::int64_t> times;
  std::vector<unsigned char> indices;
  std::vector<ZoneType> types;
  std::string names{"STD\0DST\0", 8};
  std::uint32_t isStdCount = 0;                                   // isstd and isut bytes, each 0
  std::vector<std::pair<std::int64_t, std::int32_t>> leaps = {};  // time, correction
};

void Put(std::string& out, std::uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i)
    out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string BlockBytes(char version, const ZoneBlock& block, int width) {
  std::string out = "TZif";
  out += version;
  out.append(15, '\0');
  const std::uint64_t counts[] = {block.isStdCount,   block.isStdCount,   block.leaps.size(),
                                  block.times.size(), block.types.size(), block.names.size()};
  for (const std::uint64_t count : counts)
    Put(out, count, 4);
  for (const std::int64_t t : block.times)
    Put(out, static_cast<std::uint64_t>(t), width);
  for (const unsigned char index : block.indices)
    out += static_cast<char>(index);
  for (const ZoneType& type : block.types) {
    Put(out, static_cast<std::uint32_t>(type.offset), 4);
    out += static_cast<char>(type.isDst);
    out += static_cast<char>(type.nameIndex);
  }
  out += block.names;
  for (const auto& [time, correction] : block.leaps) {
    Put(out, static_cast<std::uint64_t>(time), width);
    Put(out, static_cast<std::uint32_t>(correction), 4);
  }
  out.append(2 * block.isStdCount, '\0');
  return out;
}

// A file of the given version: for a version other than 0, the 32-bit block `first`, the
// 64-bit block `second` and the footer text between line breaks.
std::string ZoneFileBytes(char version, const ZoneBlock& first, const ZoneBlock& second,
                          std::string_view footer) {
  std::string out = BlockBytes(version, first, 4);
  if (version == '\0') return out;
  out += BlockBytes(version, second, 8);
  out += '\n';
  out += footer;
  out += '\n';
  return out;
}

// One standard type an hour east of UTC, a change to daylight saving time in 2000 and back in
// 2001.
ZoneBlock SummerOf2000() {
  return ZoneBlock{{946684800, 978307200}, {1, 0}, {{3600, 0, 0}, {7200, 1, 4}}};
}

TEST(LocalTimeTest, MadeZoneFilesAgreeWithTheCLibrary) {
  ZoneFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const ZoneBlock summer = SummerOf2000();
  ZoneBlock fixed{{}, {}, {{-5 * 3600, 0, 0}}};
  // The 32-bit block that a reader of later versions must skip says something else.
  ZoneBlock decoy{{}, {}, {{12 * 3600, 0, 0}}};
  ZoneBlock badDst = summer;
  badDst.types[1].isDst = 2;
  ZoneBlock badName = summer;
  badName.types[1].nameIndex = 9;
  ZoneBlock lastName = summer;
  lastName.types[1].nameIndex = 8;
  ZoneBlock badIndex = summer;
  badIndex.indices[1] = 2;
  ZoneBlock badStdCount = fixed;
  badStdCount.isStdCount = 2;
  const std::string withoutFooter = BlockBytes('2', decoy, 4) + BlockBytes('2', summer, 8);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"version 2 with a footer", ZoneFileBytes('2', summer, summer, "STD-1DST,M3.5.0,M10.5.0/3")},
      {"version 0, no footer", ZoneFileBytes('\0', summer, summer, "")},
      {"version 1 reads the 64-bit block", ZoneFileBytes('1', decoy, fixed, "")},
      {"version 3, footer without daylight saving time", ZoneFileBytes('3', decoy, fixed, "EST5")},
      {"a name index at the end of the names", ZoneFileBytes('2', lastName, lastName, "")},
      {"footer cut at a NUL", ZoneFileBytes('2', decoy, fixed, std::string("JST-9\0x", 7))},
      {"footer line without its line break", withoutFooter + "\nJST-9"},
      {"no line break before the footer", withoutFooter + "xJST-9\n"},
      // Not zone files: TZ then reads as a rule, and a path reads as UTC.
      {"daylight-saving flag 2", ZoneFileBytes('2', badDst, badDst, "")},
      {"name index past the names", ZoneFileBytes('2', badName, badName, "")},
      {"type index past the types", ZoneFileBytes('2', badIndex, badIndex, "")},
      {"more standard flags than types", ZoneFileBytes('2', badStdCount, badStdCount, "")},
      {"version 2 ending at its block", withoutFooter},
      {"cut in the 64-bit block", withoutFooter.substr(0, withoutFooter.size() - 3)},
      {"wrong magic", "TZiF" + ZoneFileBytes('2', summer, summer, "").substr(4)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectSameAsC(folder.Write(c.bytes).c_str(), k1971);
  }
}

TEST(LocalTimeTest, ZoneRulesWithoutChangeDatesAgreeWithoutAPosixRulesFile) {
  // The C library takes the dates of a rule without them from the zone folder's posixrules file
  // when it has one; without one, both use the United States rule.
  ZoneFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  ScopedVariable zoneFolder("TZDIR", folder.Path().c_str());
  for (const char* rule : {"ABC5DEF", "ABC5DEF,", "ABC-2DEF-3", "<-03>3<-02>"}) {
    SCOPED_TRACE(rule);
    EXPECT_EQ(internal::ReadZoneRule(rule).status, internal::RuleStatus::kDefaultDates);
    ExpectSameAsC(rule, k1971);
  }
}

TEST(LocalTimeTest, RuleReading) {
  using internal::RuleStatus;
  struct Case {
    const char* text;
    RuleStatus status;
    std::int64_t stdOffset;
    std::int64_t dstOffset;  // equal to stdOffset without daylight saving time
  };
  constexpr std::int64_t kHour = 3600;
  const Case kCases[] = {
      {"JST-9", RuleStatus::kComplete, 9 * kHour, 9 * kHour},
      {"EST5EDT,M3.2.0,M11.1.0", RuleStatus::kComplete, -5 * kHour, -4 * kHour},
      {"<+0330>-3:30", RuleStatus::kComplete, 12600, 12600},
      {"EST5EDT", RuleStatus::kDefaultDates, -5 * kHour, -4 * kHour},
      {"Nowhere/City", RuleStatus::kNotARule, 0, 0},
      {"ABC", RuleStatus::kNotARule, 0, 0},
      {"AB1", RuleStatus::kNotARule, 0, 0},
      {"EST 5", RuleStatus::kNotARule, 0, 0},
      // Missing or out of range after the standard offset: that offset all year.
      {"AAA1BBB,M3.5.0,M", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.0/3junk,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M0.5.0,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M13.5.0,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M65539.5.0,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.0.0,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.6.0,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.7,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.-1,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.0,M10.5.7", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,J0,J300", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,J60,J366", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,J,J300", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,366,100", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,100,99999999999999999999", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.0/", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,X,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.0x,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.0,M10.5.0x", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1,M3.5.0,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"JST-9 ", RuleStatus::kUnusable, 9 * kHour, 9 * kHour},
      // Numbers that scanf cannot store: undefined in the C library.
      {"AAA1BBB--2,M3.5.0,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"AAA1BBB,M3.5.0/70000,M10.5.0", RuleStatus::kUnusable, -kHour, -kHour},
      {"ZZZ65537", RuleStatus::kUnusable, -24 * kHour, -24 * kHour},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const internal::ZoneRule rule = internal::ReadZoneRule(c.text);
    EXPECT_EQ(rule.status, c.status);
    EXPECT_EQ(rule.stdOffset, c.stdOffset);
    EXPECT_EQ(rule.hasDst ? rule.dstOffset : rule.stdOffset, c.dstOffset);
    EXPECT_EQ(rule.hasDst, c.stdOffset != c.dstOffset);
    // What the program shows: in winter and in summer, the offset read.
    ScopedZone zone(c.text);
    for (const std::int64_t t : {k2026 + 10 * 86400, k2026 + 190 * 86400}) {
      const internal::ZoneRule read = internal::ReadZoneRule(c.text);
      EXPECT_EQ(Show(LocalTime(t)),
                Show(internal::CivilFromSeconds(t + internal::RuleOffset(read, t))));
    }
    if (c.status == RuleStatus::kUnusable) {
      EXPECT_EQ(Show(LocalTime(k2026 + 190 * 86400)),
                Show(internal::CivilFromSeconds(k2026 + 190 * 86400 + c.stdOffset)));
    }
  }
}

TEST(LocalTimeTest, ZoneFileChoicesWhereTheCLibraryIsUndefined) {
  ZoneFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  constexpr std::int64_t kSummer2000 = 962409600;  // 2000-07-01 00:00:00 UTC
  constexpr std::int64_t k2040 = 2208988800;
  // Transitions out of order, found by a long fuzz run: from the last one on, without a footer,
  // its type holds, whatever the order before it.
  ZoneBlock unordered{{946684800, 3000000000, 978307200}, {1, 1, 0}, SummerOf2000().types};
  // A footer whose rule is unusable: its standard offset.
  const ZoneBlock summer = SummerOf2000();
  // Leap seconds out of order, the first at the end of time, found by a long fuzz run: the
  // second is being inserted at 0.
  ZoneBlock endOfTime{{}, {}, {{0, 0, 0}}};
  endOfTime.leaps = {{INT64_MAX, 0}, {0, 1}};
  // Counts of 2^32 - 1, which the C library reads as -1, found by a long fuzz run: not a zone
  // file.
  std::string hugeCounts = BlockBytes('2', summer, 4) + BlockBytes('2', summer, 8) + "\n\n";
  hugeCounts.replace(36, 8, 8, '\xff');
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t at;
    const char* expected;
  };
  const Case kCases[] = {
      {"unordered transitions", ZoneFileBytes('2', unordered, unordered, ""), k2040,
       "2040-01-01 01:00:00"},
      {"unusable footer", ZoneFileBytes('2', summer, summer, "STD-3DST,M3.5.0,M13.1.0"), k2040,
       "2040-01-01 03:00:00"},
      {"footer of one byte", BlockBytes('2', summer, 4) + BlockBytes('2', summer, 8) + "\n", k2040,
       "2040-01-01 01:00:00"},
      {"only daylight saving types",
       ZoneFileBytes('2', {{}, {}, {{7200, 1, 4}, {3600, 1, 0}}},
                     {{}, {}, {{7200, 1, 4}, {3600, 1, 0}}}, ""),
       kSummer2000, "2000-07-01 02:00:00"},
      {"leap second after the end of time", ZoneFileBytes('2', endOfTime, endOfTime, ""), 0,
       "1969-12-31 23:59:60"},
      {"a type name without its NUL, found by a long fuzz run",
       ZoneFileBytes('2', {{}, {}, {{7200, 0, 0}}, "STD"}, {{}, {}, {{7200, 0, 0}}, "STD"}, ""),
       kSummer2000, "2000-07-01 02:00:00"},
      {"type and name counts of 2^32 - 1", hugeCounts, kSummer2000, "2000-07-01 00:00:00"},
      {"no types", ZoneFileBytes('2', {{}, {}, {}}, {{}, {}, {}}, ""), kSummer2000,
       "2000-07-01 00:00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScopedZone zone(folder.Write(c.bytes).c_str());
    EXPECT_EQ(Show(LocalTime(c.at)), c.expected);
  }
}

TEST(LocalTimeTest, ZoneFilesAboveOneMebibyteAreNotZoneFiles) {
  ZoneFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  // A version 2 file whose footer, cut at its first NUL, is JST-9, padded with NULs.
  // The footer holds from the one transition on.
  const ZoneBlock fixed{{-86400}, {0}, {{-5 * 3600, 0, 0}}};
  const std::string head = BlockBytes('2', fixed, 4) + BlockBytes('2', fixed, 8) + "\nJST-9";
  struct Case {
    std::size_t size;
    const char* expected;  // at 0
  };
  const Case kCases[] = {
      {internal::kMaxZoneFileSize, "1970-01-01 09:00:00"},
      {internal::kMaxZoneFileSize + 1, "1970-01-01 00:00:00"},
      {internal::kMaxZoneFileSize + 4096, "1970-01-01 00:00:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    std::string bytes = head;
    bytes.resize(c.size, '\0');
    bytes.back() = '\n';
    ScopedZone zone(folder.Write(bytes).c_str());
    EXPECT_EQ(Show(LocalTime(0)), c.expected);
  }
}

}  // namespace
}  // namespace wavecast::logging
