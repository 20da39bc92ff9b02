#include "wavecast/logging/local_time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "wavecast/logging/zone.h"

namespace wavecast::logging {
namespace internal {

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

}  // namespace internal

namespace {

using internal::CivilFromSeconds;

// Reads from `fd` until `contents` holds `want` bytes or the file ends; false at its end.
// Bytes go through a buffer and are appended as they come: growing the string first would
// zero every byte of the footer's 4 KiB pieces, which costs more than reading the file.
bool Fill(int fd, std::string& contents, std::size_t want) {
  char buffer[4096];
  while (contents.size() < want) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, want - contents.size()));
    if (n <= 0) break;
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  return contents.size() == want;
}

// Reads what may be a zone file, never more than one byte past the size limit, so that a TZ
// naming a huge file costs no more than a small one: the header comes first, the blocks are
// sized from its counts, and the footer is read in pieces. False when the file cannot be read
// or its header is not a zone file's.
bool ReadZoneBytes(const std::string& path, std::string& contents) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // The size is only a hint (the file may change while it is read), so it bounds nothing.
  if (ok)
    contents.reserve(
        std::min(static_cast<std::size_t>(info.st_size), internal::kMaxZoneFileSize + 1));
  ok = ok && Fill(fd, contents, internal::kZoneHeaderSize);
  std::optional<internal::ZoneHeader> header;
  if (ok) header = internal::ReadZoneHeader(contents);
  ok = header.has_value();
  constexpr std::uint64_t kLimit = internal::kMaxZoneFileSize;
  if (ok && contents[4] != '\0') {
    const std::uint64_t second = internal::kZoneHeaderSize + internal::ZoneBlockSize(*header, 4);
    ok = second + internal::kZoneHeaderSize <= kLimit &&
         Fill(fd, contents, second + internal::kZoneHeaderSize);
    if (ok) header = internal::ReadZoneHeader(std::string_view(contents).substr(second));
    ok = ok && header.has_value();
  }
  if (ok) {
    const std::uint64_t end =
        contents.size() + internal::ZoneBlockSize(*header, contents[4] != '\0' ? 8 : 4);
    ok = end <= kLimit && Fill(fd, contents, end);
  }
  // The footer, up to one byte past the limit.
  while (ok && contents.size() <= kLimit &&
         Fill(fd, contents, std::min<std::size_t>(contents.size() + 4096, kLimit + 1))) {
  }
  ::close(fd);
  return ok;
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
  if (ReadZoneBytes(path, data)) {
    if (const std::optional<internal::ZoneFile> file = internal::ZoneFile::Read(data)) {
      const internal::ZoneReading reading = file->At(seconds);
      CivilTime civil = CivilFromSeconds(seconds + reading.offset - reading.leapCorrection);
      civil.second += reading.leapHit;
      return civil;
    }
  }
  // No zone file: TZ holds a rule, or nothing usable (then the rule reads as UTC).
  if (tz == nullptr) return CivilFromSeconds(seconds);
  return CivilFromSeconds(seconds + internal::RuleOffset(internal::ReadZoneRule(tz), seconds));
}

}  // namespace wavecast::logging
