// Zone files in the format of RFC 8536, checked whole as the C library checks them.
#include <cstdint>
#include <optional>
#include <string_view>

#include "wavecast/logging/zone.h"

namespace wavecast::logging::internal {
namespace {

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

const unsigned char* Bytes(std::string_view data) {
  return reinterpret_cast<const unsigned char*>(data.data());
}

// The first moment of 1971 in UTC: the C library computes the change dates of rules in earlier
// years from 1970-01-01.
constexpr std::int64_t k1971 = 365 * kSecondsPerDay;

}  // namespace

std::optional<ZoneHeader> ReadZoneHeader(std::string_view bytes) {
  if (bytes.size() < kZoneHeaderSize || bytes.substr(0, 4) != "TZif") return std::nullopt;
  std::uint64_t counts[6];
  for (std::size_t i = 0; i < 6; ++i)
    counts[i] = ReadBigEndian(Bytes(bytes) + 20 + 4 * i, 4);
  ZoneHeader header{counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
  if (header.isutcnt > header.typecnt || header.isstdcnt > header.typecnt) return std::nullopt;
  return header;
}

std::uint64_t ZoneBlockSize(const ZoneHeader& header, int timeSize) {
  // Each count is below 2^32, so the sum cannot overflow.
  const auto width = static_cast<std::uint64_t>(timeSize);
  return header.timecnt * (width + 1) + header.typecnt * 6 + header.charcnt +
         header.leapcnt * (width + 4) + header.isstdcnt + header.isutcnt;
}

std::optional<ZoneFile> ZoneFile::Read(std::string_view data) {
  if (data.size() > kMaxZoneFileSize) return std::nullopt;
  std::optional<ZoneHeader> header = ReadZoneHeader(data);
  if (!header) return std::nullopt;
  ZoneFile file;
  std::uint64_t at = 0;
  // Any version but the first has a second header and block with 64-bit times after the first.
  if (data[4] != '\0') {
    at = kZoneHeaderSize + ZoneBlockSize(*header, 4);
    if (at > data.size()) return std::nullopt;
    header = ReadZoneHeader(data.substr(at));
    if (!header) return std::nullopt;
    file.timeSize_ = 8;
  }
  const std::uint64_t block = at + kZoneHeaderSize;
  const std::uint64_t blockEnd = block + ZoneBlockSize(*header, file.timeSize_);
  if (blockEnd > data.size()) return std::nullopt;
  file.header_ = *header;
  const ZoneHeader& h = file.header_;
  const auto width = static_cast<std::uint64_t>(file.timeSize_);
  file.times_ = Bytes(data) + block;
  file.indices_ = file.times_ + h.timecnt * width;
  file.types_ = file.indices_ + h.timecnt;
  file.leaps_ = file.types_ + h.typecnt * 6 + h.charcnt;

  if (h.typecnt == 0 && h.timecnt > 0) return std::nullopt;
  bool toStandardTime = false;
  for (std::uint64_t i = 0; i < h.timecnt; ++i) {
    if (file.indices_[i] >= h.typecnt) return std::nullopt;
    toStandardTime = toStandardTime || file.types_[6 * file.indices_[i] + 4] == 0;
    if (i > 0 && file.TransitionTime(i) < file.TransitionTime(i - 1)) file.ordered_ = false;
  }
  const std::string_view names(reinterpret_cast<const char*>(file.types_ + h.typecnt * 6),
                               h.charcnt);
  for (std::uint64_t type = 0; type < h.typecnt; ++type) {
    const unsigned char name = file.types_[6 * type + 5];
    if (file.types_[6 * type + 4] > 1 || name > h.charcnt) return std::nullopt;
    // The C library reads each type's name up to a NUL, past the names when there is none.
    if (names.find('\0', name) == std::string_view::npos) file.definedInCLibrary_ = false;
  }
  // The C library picks the zone names from the transitions and asserts that a file without a
  // transition to standard time has exactly one type.
  if (!toStandardTime && h.typecnt != 1) file.definedInCLibrary_ = false;

  if (file.timeSize_ == 8) {
    // The footer: a line break, the rule, and one last byte (a line break) that is not read.
    const std::uint64_t rest = data.size() - blockEnd;
    if (rest == 0) return std::nullopt;
    if (rest == 1) file.definedInCLibrary_ = false;  // the C library asserts there
    if (rest >= 2 && data[blockEnd] == '\n') {
      std::string_view text = data.substr(blockEnd + 1, rest - 2);
      text = text.substr(0, text.find('\0'));
      if (!text.empty()) {
        file.hasFooter_ = true;
        file.footer_ = ReadZoneRule(text);
      }
    }
  }
  return file;
}

std::int64_t ZoneFile::TransitionTime(std::uint64_t i) const {
  return ReadSigned(times_ + i * static_cast<std::uint64_t>(timeSize_), timeSize_);
}

std::int64_t ZoneFile::LeapTime(std::uint64_t i) const {
  return ReadSigned(leaps_ + i * static_cast<std::uint64_t>(timeSize_ + 4), timeSize_);
}

std::int64_t ZoneFile::LeapChange(std::uint64_t i) const {
  return ReadSigned(leaps_ + i * static_cast<std::uint64_t>(timeSize_ + 4) + timeSize_, 4);
}

ZoneReading ZoneFile::At(std::int64_t seconds) const {
  ZoneReading reading;
  const std::uint64_t timecnt = header_.timecnt;
  const std::uint64_t typecnt = header_.typecnt;
  auto typeOffset = [&](std::uint64_t type) { return ReadSigned(types_ + 6 * type, 4); };
  if (timecnt == 0 || seconds < TransitionTime(0)) {
    // Before any transition, or with none: the first standard-time type, as the C library
    // chooses (it leaves the footer unused then). A file without types gives UTC.
    std::uint64_t type = 0;
    while (type < typecnt && types_[6 * type + 4] != 0)
      ++type;
    if (type == typecnt) type = 0;
    reading.offset = typecnt == 0 ? 0 : typeOffset(type);
  } else if (seconds >= TransitionTime(timecnt - 1)) {
    // From the last transition on: the footer, or the last transition's type without one.
    reading.offset = hasFooter_ ? RuleOffset(footer_, seconds) : typeOffset(indices_[timecnt - 1]);
  } else {
    // The last transition at or before the moment.
    std::uint64_t low = 0;
    std::uint64_t high = timecnt;
    while (high - low > 1) {
      const std::uint64_t middle = low + (high - low) / 2;
      if (TransitionTime(middle) <= seconds) {
        low = middle;
      } else {
        high = middle;
      }
    }
    reading.offset = typeOffset(indices_[low]);
  }

  // The latest leap second at or before the moment, and whether it is being inserted now.
  std::uint64_t i = header_.leapcnt;
  while (i > 0 && seconds < LeapTime(i - 1))
    --i;
  if (i > 0) {
    --i;
    reading.leapCorrection = LeapChange(i);
    if (seconds == LeapTime(i) &&
        ((i == 0 && LeapChange(i) > 0) || (i > 0 && LeapChange(i) > LeapChange(i - 1)))) {
      reading.leapHit = 1;
      // Written without adding to a time, which may be the largest there is.
      while (i > 0 && LeapTime(i) > LeapTime(i - 1) && LeapTime(i) - 1 == LeapTime(i - 1) &&
             LeapChange(i) == LeapChange(i - 1) + 1) {
        ++reading.leapHit;
        --i;
      }
    }
  }
  return reading;
}

bool ZoneFile::CLibraryAgrees(std::int64_t seconds) const {
  if (!definedInCLibrary_) return false;
  const std::uint64_t timecnt = header_.timecnt;
  if (timecnt == 0 || seconds < TransitionTime(0)) return true;
  if (seconds >= TransitionTime(timecnt - 1)) {
    if (!hasFooter_) return true;
    // A footer without change dates makes the C library load another zone file in the middle
    // of using this one.
    if (footer_.status != RuleStatus::kComplete && footer_.status != RuleStatus::kNotARule) {
      return false;
    }
    return !footer_.hasDst || seconds >= k1971;
  }
  return ordered_;
}

}  // namespace wavecast::logging::internal
