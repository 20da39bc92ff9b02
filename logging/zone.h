// The two readers behind LocalTime: POSIX TZ rules ("CET-1CEST,M3.5.0,M10.5.0/3") and zone
// files (RFC 8536). Internal to the logging library; the tests and the fuzz target use them to
// check the readers against the C library's localtime_r.
//
// Both read their whole input before any part of it is used. Each says whether the C library's
// result is defined for what it read; where it is, the result here is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "wavecast/logging/local_time.h"

namespace wavecast::logging::internal {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Days from 1970-01-01 to a proleptic Gregorian date; month 1 to 12.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

// The date and time of day, read as UTC, at `seconds` since 1970-01-01 00:00:00 UTC.
CivilTime CivilFromSeconds(std::int64_t seconds);

// One end of daylight saving time: Jn (1 to 365, February 29 not counted), n (0 to 365) or
// Mm.w.d, and the local time of day of the change.
struct ChangeRule {
  enum class Kind { kJulian, kDayOfYear, kMonthWeekDay };
  Kind kind = Kind::kMonthWeekDay;
  int day = 0;  // Jn and n: the number; Mm.w.d: d, 0 is Sunday
  int month = 0;
  int week = 0;
  std::int64_t timeOfDay = 2 * 60 * 60;
};

// How a rule was read.
enum class RuleStatus {
  kComplete,      // every part read
  kNotARule,      // no standard name and offset: UTC all year
  kDefaultDates,  // a daylight-saving name without change dates: the United States dates
  // Something after the standard offset is missing, malformed or out of range: the standard
  // offset holds all year. The C library's result is undefined there (it computes with what
  // it read before the fault).
  kUnusable,
};

// A POSIX TZ rule. Offsets are seconds east of UTC. Without daylight saving time the two
// offsets are equal and `hasDst` is false.
struct ZoneRule {
  RuleStatus status = RuleStatus::kNotARule;
  std::int64_t stdOffset = 0;
  std::int64_t dstOffset = 0;
  bool hasDst = false;
  ChangeRule start;  // into daylight saving time, in standard local time
  ChangeRule end;    // out of it, in daylight-saving local time
};

// Reads a whole rule; text after a complete rule is ignored where the C library ignores it.
//   "JST-9"                          -> kComplete, +9 h, no daylight saving time
//   "EST5EDT,M3.2.0,M11.1.0"         -> kComplete, -5 h / -4 h
//   "EST5EDT"                        -> kDefaultDates, March week 2 to November week 1
//   "Nowhere/City"                   -> kNotARule, UTC
//   "AAA1BBB,M3.5.0,M"               -> kUnusable, -1 h all year
//   "AAA1BBB,M13.1.0,M10.5.0"        -> kUnusable, -1 h all year
ZoneRule ReadZoneRule(std::string_view text);

// Whether the C library reads `rule`, taken from a TZ value, as ReadZoneRule does. Its result
// for a rule without change dates depends on the posixrules file of the zone folder, so that
// case counts only when the folder has none.
bool CLibraryAgrees(const ZoneRule& rule, bool withoutPosixRules);

// The offset east of UTC that `rule` gives at `seconds`. Changes are computed in the year of
// the UTC date, as in the C library, which matters only in the hours around New Year.
std::int64_t RuleOffset(const ZoneRule& rule, std::int64_t seconds);

// A zone file's size limit: a larger file is not a zone file.
constexpr std::size_t kMaxZoneFileSize = 1024 * 1024;

// The counts of a zone file header, in file order after the 20 bytes of magic and version.
struct ZoneHeader {
  std::uint64_t isutcnt = 0;
  std::uint64_t isstdcnt = 0;
  std::uint64_t leapcnt = 0;
  std::uint64_t timecnt = 0;
  std::uint64_t typecnt = 0;
  std::uint64_t charcnt = 0;
};

constexpr std::size_t kZoneHeaderSize = 44;

// Reads the header at the start of `bytes` (at least kZoneHeaderSize of them): nothing when the
// magic or the counts are wrong.
std::optional<ZoneHeader> ReadZoneHeader(std::string_view bytes);

// The bytes of the data block that follows a header, with times of `timeSize` bytes.
std::uint64_t ZoneBlockSize(const ZoneHeader& header, int timeSize);

// What a zone file says about one moment: the offset east of UTC to apply, and the leap
// seconds to take away first.
struct ZoneReading {
  std::int64_t offset = 0;
  std::int64_t leapCorrection = 0;
  int leapHit = 0;  // seconds of a leap second being inserted at this very moment
};

// A zone file checked whole; it points into the bytes it was read from.
class ZoneFile {
 public:
  // Nothing when `data` is not a valid zone file (as the C library rejects it), or is larger
  // than kMaxZoneFileSize.
  static std::optional<ZoneFile> Read(std::string_view data);

  ZoneReading At(std::int64_t seconds) const;

  // Whether the C library gives the same result at `seconds`. It is undefined for a file whose
  // transitions all lead to daylight saving time while it has more than one type, whose footer
  // has one byte, or whose type names lack their NUL (it reads past them), and for a footer
  // rule that is not kComplete or kNotARule; its search assumes ordered transitions; and it
  // computes rules before 1971 in 1970.
  bool CLibraryAgrees(std::int64_t seconds) const;

  std::uint64_t TransitionCount() const { return header_.timecnt; }
  std::int64_t TransitionTime(std::uint64_t i) const;
  std::uint64_t LeapCount() const { return header_.leapcnt; }
  std::int64_t LeapTime(std::uint64_t i) const;

 private:
  ZoneFile() = default;
  std::int64_t LeapChange(std::uint64_t i) const;

  ZoneHeader header_;
  int timeSize_ = 4;
  const unsigned char* times_ = nullptr;
  const unsigned char* indices_ = nullptr;
  const unsigned char* types_ = nullptr;
  const unsigned char* leaps_ = nullptr;
  bool hasFooter_ = false;
  ZoneRule footer_;
  bool definedInCLibrary_ = true;  // false for the file-wide faults that CLibraryAgrees names
  bool ordered_ = true;
};

}  // namespace wavecast::logging::internal
