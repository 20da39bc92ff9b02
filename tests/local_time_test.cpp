// The logging library's local time against the C library's localtime_r, zone by zone: zone
// files (installed ones; missing ones are skipped), POSIX rules and the fallbacks, at moments
// spread over two centuries and at every hour's edge of a year.
#include "logging/local_time.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace wavecast::logging {
namespace {

// Sets TZ (or unsets it for nullptr) for both implementations, and restores it afterwards.
class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    if (tz == nullptr) {
      unsetenv("TZ");
    } else {
      setenv("TZ", tz, 1);
    }
    tzset();
  }
  ~ScopedZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

std::string Show(const CivilTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d",
                static_cast<long long>(t.year), t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

std::string Reference(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  CivilTime civil;
  civil.year = parts.tm_year + 1900LL;
  civil.month = parts.tm_mon + 1;
  civil.day = parts.tm_mday;
  civil.hour = parts.tm_hour;
  civil.minute = parts.tm_min;
  civil.second = parts.tm_sec;
  return Show(civil);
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

}  // namespace
}  // namespace wavecast::logging
