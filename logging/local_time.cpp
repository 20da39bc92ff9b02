#include "wavecast/logging/local_time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// Reads from `fd` into `data` from byte `from` on, until byte `to` or the end of the file;
// returns the end of what was read.
std::size_t Fill(int fd, char* data, std::size_t from, std::size_t to) {
  while (from < to) {
    const ssize_t n = ::read(fd, data + from, to - from);
    if (n <= 0) break;
    from += static_cast<std::size_t>(n);
  }
  return from;
}

// A zone file is far smaller than this; a larger file is read on only when this much of it
// begins with a zone file's header.
constexpr std::size_t kFirstPiece = 64 * 1024;

// The bytes of a file, not zeroed before the reads write them: zeroing a zone file's worth of
// bytes costs more than reading them.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

// Reads what may be a zone file, as much as its size says and never more than the size limit,
// so that a TZ naming a huge file costs no more than a small one: a zone file of ordinary size
// comes in one read. Nothing when the path cannot be opened, is not a regular file (a FIFO, a
// device, a folder), is larger than a zone file can be, or is larger than kFirstPiece and does
// not begin with a zone file's header.
std::optional<FileBytes> ReadZoneBytes(const std::string& path) {
  // Opening does not wait for a writer, so a FIFO named by TZ cannot hang the start-up line;
  // like the C library, only a regular file is read as a zone file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<FileBytes> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) <= internal::kMaxZoneFileSize) {
    // Bytes the file gains while it is read are not read: what it held at fstat is the file.
    const auto size = static_cast<std::size_t>(info.st_size);
    bytes.emplace();
    bytes->data.reset(new char[size]);  // not zeroed: the reads write every byte kept
    bytes->size = Fill(fd, bytes->data.get(), 0, std::min(size, kFirstPiece));
    if (size > kFirstPiece) {
      const std::string_view first(bytes->data.get(), bytes->size);
      if (bytes->size == kFirstPiece && internal::ReadZoneHeader(first).has_value()) {
        bytes->size = Fill(fd, bytes->data.get(), kFirstPiece, size);
      } else {
        bytes.reset();
      }
    }
  }
  ::close(fd);
  return bytes;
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
  if (const std::optional<FileBytes> bytes = ReadZoneBytes(path)) {
    const std::string_view data(bytes->data.get(), bytes->size);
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
