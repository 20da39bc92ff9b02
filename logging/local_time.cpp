#include "logging/local_time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace wavecast::logging {
namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Days from 1970-01-01 to the given proleptic Gregorian date; month 1 to 12.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilTime CivilFromSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  CivilTime civil;
  civil.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  civil.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  civil.year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
  civil.hour = static_cast<int>(rest / 3600);
  civil.minute = static_cast<int>(rest / 60 % 60);
  civil.second = static_cast<int>(rest % 60);
  return civil;
}

bool IsLeapYear(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One end of daylight saving time in a POSIX rule: Jn (1 to 365, February 29 not counted), n
// (0 to 365) or Mm.w.d, and the local time of day of the change.
struct ChangeRule {
  enum class Kind { kJulian, kDayOfYear, kMonthWeekDay };
  Kind kind = Kind::kDayOfYear;
  int day = 0;  // Jn and n: the number; Mm.w.d: d, 0 is Sunday
  int month = 0;
  int week = 0;
  std::int64_t timeOfDay = 0;
};

// A POSIX TZ rule. Offsets are seconds east of UTC. Without a daylight-saving part the two
// offsets are equal and `hasDst` is false.
struct PosixZone {
  std::int64_t stdOffset = 0;
  std::int64_t dstOffset = 0;
  bool hasDst = false;
  ChangeRule start;  // into daylight saving time, in standard local time
  ChangeRule end;    // out of it, in daylight-saving local time
};

// The parsers follow the C library's reading of a rule, including its defaults and its
// leniency: an unreadable part leaves what was read before it in force.
class RuleReader {
 public:
  explicit RuleReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  // An alphabetic name of three or more letters, or one of three or more letters, digits and
  // signs in angle brackets.
  bool Name() {
    std::size_t end = pos_;
    while (end < text_.size() && IsAlpha(text_[end]))
      ++end;
    if (end - pos_ >= 3) {
      pos_ = end;
      return true;
    }
    if (Peek() != '<') return false;
    end = pos_ + 1;
    while (end < text_.size() &&
           (IsAlpha(text_[end]) || IsDigit(text_[end]) || text_[end] == '+' || text_[end] == '-'))
      ++end;
    if (end >= text_.size() || text_[end] != '>' || end - pos_ - 1 < 3) return false;
    pos_ = end + 1;
    return true;
  }

  // hh[:mm[:ss]]; false when no hour is there. Offsets clamp each part as the C library does
  // (24 hours, 59 minutes, 59 seconds); the times of day of changes may exceed a day.
  bool Clock(std::int64_t& seconds, bool clamp) {
    std::int64_t parts[3] = {0, 0, 0};
    int read = 0;
    while (read < 3) {
      if (read > 0) {
        if (Peek() != ':' || pos_ + 1 >= text_.size() || !IsDigit(text_[pos_ + 1])) break;
        ++pos_;
      }
      if (!IsDigit(Peek())) break;
      std::int64_t value = 0;
      while (IsDigit(Peek())) {
        if (value < 100000) value = value * 10 + (text_[pos_] - '0');
        ++pos_;
      }
      parts[read++] = value;
    }
    if (read == 0) return false;
    if (clamp) {
      parts[0] = std::min<std::int64_t>(parts[0], 24);
      parts[1] = std::min<std::int64_t>(parts[1], 59);
      parts[2] = std::min<std::int64_t>(parts[2], 59);
    }
    seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
  }

  // [+-]hh[:mm[:ss]] as seconds east of UTC: POSIX counts westward, so a plain number is west.
  bool Offset(std::int64_t& east) {
    std::int64_t sign = -1;
    if (Peek() == '+' || Peek() == '-') sign = text_[pos_++] == '-' ? 1 : -1;
    std::int64_t seconds = 0;
    if (!Clock(seconds, true)) return false;
    east = sign * seconds;
    return true;
  }

  bool Number(int& value, int limit) {
    if (!IsDigit(Peek())) return false;
    std::int64_t n = 0;
    while (IsDigit(Peek())) {
      if (n <= limit) n = n * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    if (n > limit) return false;
    value = static_cast<int>(n);
    return true;
  }

  // ",date[/time]"; an absent date gives the United States rule that the C library defaults to.
  bool Change(ChangeRule& rule, bool isStart) {
    if (Peek() == ',') ++pos_;
    if (Peek() == 'J') {
      ++pos_;
      rule.kind = ChangeRule::Kind::kJulian;
      if (!Number(rule.day, 365) || rule.day == 0) return false;
    } else if (IsDigit(Peek())) {
      rule.kind = ChangeRule::Kind::kDayOfYear;
      if (!Number(rule.day, 365)) return false;
    } else if (Peek() == 'M') {
      ++pos_;
      rule.kind = ChangeRule::Kind::kMonthWeekDay;
      if (!Number(rule.month, 12) || rule.month < 1 || Peek() != '.') return false;
      ++pos_;
      if (!Number(rule.week, 5) || rule.week < 1 || Peek() != '.') return false;
      ++pos_;
      if (!Number(rule.day, 6)) return false;
    } else if (AtEnd()) {
      rule.kind = ChangeRule::Kind::kMonthWeekDay;
      rule.month = isStart ? 3 : 11;
      rule.week = isStart ? 2 : 1;
      rule.day = 0;
    } else {
      return false;
    }
    rule.timeOfDay = 2 * 3600;
    if (!AtEnd() && Peek() != '/' && Peek() != ',') return false;
    if (Peek() == '/') {
      ++pos_;
      if (AtEnd()) return false;
      const bool negative = Peek() == '-';
      if (negative) ++pos_;
      std::int64_t seconds = 2 * 3600;
      // An unreadable time keeps the default, as in the C library.
      if (!Clock(seconds, false)) seconds = 2 * 3600;
      rule.timeOfDay = negative ? -seconds : seconds;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

PosixZone ParsePosixZone(std::string_view text) {
  PosixZone zone;
  RuleReader reader(text);
  if (!reader.Name() || !reader.Offset(zone.stdOffset)) {
    zone.stdOffset = 0;
    zone.dstOffset = 0;
    return zone;
  }
  zone.dstOffset = zone.stdOffset;
  if (reader.AtEnd() || !reader.Name()) return zone;
  zone.hasDst = true;
  if (!reader.Offset(zone.dstOffset)) zone.dstOffset = zone.stdOffset + 3600;
  if (reader.Change(zone.start, true)) reader.Change(zone.end, false);
  return zone;
}

// The moment, in UTC, at which `rule` changes the clock in `year`; `offset` is the offset in
// force before the change.
std::int64_t ChangeMoment(const ChangeRule& rule, std::int64_t year, std::int64_t offset) {
  std::int64_t day = DaysFromCivil(year, 1, 1);
  switch (rule.kind) {
    case ChangeRule::Kind::kJulian:
      day += rule.day - 1;
      if (rule.day >= 60 && IsLeapYear(year)) ++day;
      break;
    case ChangeRule::Kind::kDayOfYear:
      day += rule.day;
      break;
    case ChangeRule::Kind::kMonthWeekDay: {
      static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const std::int64_t first = DaysFromCivil(year, rule.month, 1);
      // 1970-01-01 was a Thursday.
      const std::int64_t weekday = ((first + 4) % 7 + 7) % 7;
      std::int64_t date = (rule.day - weekday + 7) % 7;
      const int length = kMonthDays[rule.month - 1] + (rule.month == 2 && IsLeapYear(year));
      for (int week = 1; week < rule.week && date + 7 < length; ++week)
        date += 7;
      day = first + date;
      break;
    }
  }
  return day * kSecondsPerDay + rule.timeOfDay - offset;
}

// The offset east of UTC that `zone` gives at `seconds`. The year is the one of the UTC date,
// as in the C library, which matters only in the hours around New Year.
std::int64_t PosixOffset(const PosixZone& zone, std::int64_t seconds) {
  if (!zone.hasDst) return zone.stdOffset;
  const std::int64_t year = CivilFromSeconds(seconds).year;
  const std::int64_t start = ChangeMoment(zone.start, year, zone.stdOffset);
  const std::int64_t end = ChangeMoment(zone.end, year, zone.dstOffset);
  const bool dst =
      start > end ? seconds < end || seconds >= start : seconds >= start && seconds < end;
  return dst ? zone.dstOffset : zone.stdOffset;
}

std::uint64_t ReadBigEndian(const unsigned char* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i)
    value = value << 8 | bytes[i];
  return value;
}

std::int64_t ReadSigned(const unsigned char* bytes, int size) {
  const std::uint64_t value = ReadBigEndian(bytes, size);
  if (size == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return static_cast<std::int64_t>(value);
}

bool ReadFile(const std::string& path, std::string& contents) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  contents.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < contents.size()) {
    const ssize_t n = ::read(fd, contents.data() + filled, contents.size() - filled);
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  contents.resize(filled);
  return true;
}

// What a zone file says about one moment: the offset east of UTC to apply, and the leap
// seconds to take away first.
struct ZoneReading {
  std::int64_t offset = 0;
  std::int64_t leapCorrection = 0;
  int leapHit = 0;  // seconds of a leap second being inserted at this very moment
};

// Reads the zone file `data` at `seconds`; false when it is not a valid zone file.
bool ReadZoneFile(std::string_view data, std::int64_t seconds, ZoneReading& reading) {
  constexpr std::size_t kHeader = 44;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  auto counts = [&](std::size_t at, std::uint64_t(&out)[6]) {
    for (int i = 0; i < 6; ++i)
      out[i] = ReadBigEndian(bytes + at + 20 + 4 * i, 4);
  };
  if (data.size() < kHeader || data.substr(0, 4) != "TZif") return false;
  std::uint64_t c[6];  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  counts(0, c);
  std::size_t at = 0;
  int timeSize = 4;
  auto blockSize = [&](int size) {
    return c[3] * static_cast<std::uint64_t>(size) + c[3] + c[4] * 6 + c[5] +
           c[2] * static_cast<std::uint64_t>(size + 4) + c[1] + c[0];
  };
  const bool version2 = data[4] >= '2';
  if (version2) {
    // The 64-bit block follows the 32-bit one; its times cover every date.
    at = kHeader + blockSize(4);
    if (data.size() < at + kHeader || data.substr(at, 4) != "TZif") return false;
    counts(at, c);
    timeSize = 8;
  }
  const std::size_t block = at + kHeader;
  if (c[4] == 0 || data.size() < block + blockSize(timeSize)) return false;
  const std::uint64_t timecnt = c[3];
  const std::uint64_t typecnt = c[4];
  const unsigned char* times = bytes + block;
  const unsigned char* indices = times + timecnt * static_cast<std::uint64_t>(timeSize);
  const unsigned char* types = indices + timecnt;
  const unsigned char* leaps = types + typecnt * 6 + c[5];
  auto typeOffset = [&](std::uint64_t type) { return ReadSigned(types + 6 * type, 4); };
  auto typeIsDst = [&](std::uint64_t type) { return types[6 * type + 4] != 0; };
  auto timeAt = [&](std::uint64_t i) {
    return ReadSigned(times + i * static_cast<std::uint64_t>(timeSize), timeSize);
  };

  std::string_view footer;
  if (version2) {
    const std::size_t footerStart = block + blockSize(timeSize);
    if (footerStart < data.size() && data[footerStart] == '\n') {
      const std::size_t footerEnd = data.find('\n', footerStart + 1);
      if (footerEnd != std::string_view::npos) {
        footer = data.substr(footerStart + 1, footerEnd - footerStart - 1);
      }
    }
  }

  if (timecnt == 0 || seconds < timeAt(0)) {
    // Before any transition, or with none: the first standard-time type, as the C library
    // chooses (it leaves the rule at the end unused then).
    std::uint64_t type = 0;
    while (type < typecnt && typeIsDst(type))
      ++type;
    if (type == typecnt) type = 0;
    reading.offset = typeOffset(type);
  } else if (seconds >= timeAt(timecnt - 1) && !footer.empty()) {
    reading.offset = PosixOffset(ParsePosixZone(footer), seconds);
  } else {
    // The last transition at or before the moment.
    std::uint64_t low = 0;
    std::uint64_t high = timecnt;
    while (high - low > 1) {
      const std::uint64_t middle = low + (high - low) / 2;
      if (timeAt(middle) <= seconds) {
        low = middle;
      } else {
        high = middle;
      }
    }
    const std::uint64_t type = indices[low];
    if (type >= typecnt) return false;
    reading.offset = typeOffset(type);
  }

  // The latest leap second at or before the moment, and whether it is being inserted now.
  const std::uint64_t leapcnt = c[2];
  const int leapSize = timeSize + 4;
  auto leapTime = [&](std::uint64_t i) {
    return ReadSigned(leaps + i * static_cast<std::uint64_t>(leapSize), timeSize);
  };
  auto leapChange = [&](std::uint64_t i) {
    return ReadSigned(leaps + i * static_cast<std::uint64_t>(leapSize) + timeSize, 4);
  };
  std::uint64_t i = leapcnt;
  while (i > 0 && seconds < leapTime(i - 1))
    --i;
  if (i > 0) {
    --i;
    reading.leapCorrection = leapChange(i);
    if (seconds == leapTime(i) &&
        ((i == 0 && leapChange(i) > 0) || (i > 0 && leapChange(i) > leapChange(i - 1)))) {
      reading.leapHit = 1;
      while (i > 0 && leapTime(i) == leapTime(i - 1) + 1 &&
             leapChange(i) == leapChange(i - 1) + 1) {
        ++reading.leapHit;
        --i;
      }
    }
  }
  return true;
}

}  // namespace

CivilTime LocalTime(std::int64_t seconds) {
  const char* tz = std::getenv("TZ");
  if (tz != nullptr && *tz == '\0') return CivilFromSeconds(seconds);
  if (tz != nullptr && *tz == ':') ++tz;

  std::string path;
  if (tz == nullptr) {
    path = "/etc/localtime";
  } else if (*tz == '/') {
    path = tz;
  } else {
    const char* dir = std::getenv("TZDIR");
    path = dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo";
    path += '/';
    path += tz;
  }
  std::string data;
  ZoneReading reading;
  if (ReadFile(path, data) && ReadZoneFile(data, seconds, reading)) {
    CivilTime civil = CivilFromSeconds(seconds + reading.offset - reading.leapCorrection);
    civil.second += reading.leapHit;
    return civil;
  }
  // No zone file: TZ holds a rule, or nothing usable (then the rule reads as UTC).
  if (tz == nullptr) return CivilFromSeconds(seconds);
  return CivilFromSeconds(seconds + PosixOffset(ParsePosixZone(tz), seconds));
}

}  // namespace wavecast::logging
