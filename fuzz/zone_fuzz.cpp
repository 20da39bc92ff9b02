// The logging library's zone readers on arbitrary input, checked against the C library's
// localtime_r wherever its result is defined.
//
// Input: bytes that begin with "TZif" are a zone file; TZ names it by its path. Anything else is
// a TZ value (up to its first NUL byte), read with TZDIR set to an empty folder, so that no
// name finds a file and a rule without change dates finds no posixrules file.
//   "TZif2..."                   -> a zone file
//   "CET-1CEST,M3.5.0,M10.5.0/3" -> a rule
//
// Checks: no sanitizer report; a rule's offsets stay within a day and two hours; an unusable
// rule keeps its standard offset all year; and, where the C library's result is defined, the
// local time at fixed moments, at the moments when the offset changes and at the file's
// transitions and leap seconds is the C library's. Each zone file is written under a new name
// while the previous one still exists, because the C library keeps a zone it has read when TZ,
// or the file's inode and modification time, are the same as before.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tests/c_library_time.h"
#include "wavecast/logging/local_time.h"
#include "wavecast/logging/zone.h"

namespace wavecast::fuzz {
namespace {

using logging::LocalTime;
using logging::reference::CLibraryTime;
using logging::reference::Show;
namespace zone = logging::internal;

constexpr std::int64_t k1971 = 31536000;
// Moments are kept within about five centuries of 1970, where both calendars are exact and no
// sum of a moment and an offset can overflow.
constexpr std::int64_t kFarthest = std::int64_t{1} << 34;
constexpr std::int64_t kMostOffset = std::int64_t{26} * 3600;

std::string previousFile;  // the zone file written last

// A folder of this process for the zone files, holding an empty folder for TZDIR; removed when
// the process ends.
const std::string& Folder();

void RemoveFolder() {
  if (!previousFile.empty()) unlink(previousFile.c_str());
  rmdir((Folder() + "/empty").c_str());
  rmdir(Folder().c_str());
}

const std::string& Folder() {
  // Never destroyed: the handler that removes the folder runs after static destructors would.
  static const std::string* const folder = [] {
    char name[] = "/tmp/wavecast-zone-fuzz-XXXXXX";
    Require(mkdtemp(name) != nullptr, "a scratch folder can be made");
    const std::string made = name;
    Require(mkdir((made + "/empty").c_str(), 0700) == 0, "an empty zone folder can be made");
    setenv("TZDIR", (made + "/empty").c_str(), 1);
    std::atexit(RemoveFolder);
    return new std::string(made);
  }();
  return *folder;
}

// Sets TZ for both readers.
void UseZone(const std::string& tz) {
  setenv("TZ", tz.c_str(), 1);
  tzset();
}

// The moments in 2025 and 2028 (a leap year) just before and at each change of `offsetAt`:
// a daily scan, then bisection to the second.
std::vector<std::int64_t> Changes(const std::function<std::int64_t(std::int64_t)>& offsetAt) {
  std::vector<std::int64_t> moments;
  for (const std::int64_t yearStart : {std::int64_t{1735689600}, std::int64_t{1830297600}}) {
    std::int64_t before = yearStart;
    for (int day = 1; day <= 367; ++day) {
      const std::int64_t after = yearStart + day * zone::kSecondsPerDay;
      if (offsetAt(before) != offsetAt(after)) {
        std::int64_t low = before;
        std::int64_t high = after;
        while (high - low > 1) {
          const std::int64_t middle = low + (high - low) / 2;
          (offsetAt(middle) == offsetAt(low) ? low : high) = middle;
        }
        moments.push_back(low);
        moments.push_back(high);
      }
      before = after;
    }
  }
  return moments;
}

std::vector<std::int64_t> FixedMoments() {
  return {-(std::int64_t{1} << 31), -1,        0, k1971, 1000000000, 1719835200, 1767225600,
          (std::int64_t{1} << 31),  4102444800};
}

void CompareAt(const std::string& what, const std::vector<std::int64_t>& moments,
               const std::function<bool(std::int64_t)>& defined) {
  for (const std::int64_t t : moments) {
    if (t < -kFarthest || t > kFarthest || !defined(t)) continue;
    const std::optional<std::string> expected = CLibraryTime(t);
    if (!expected) continue;
    const std::string actual = Show(LocalTime(t));
    if (actual != *expected) {
      Broken("local time differs from the C library's",
             what + " at " + std::to_string(t) + ": C library " + *expected + ", ours " + actual);
    }
  }
}

void CheckRule(std::string_view text) {
  // Values that name files outside the empty zone folder are left out.
  const std::string_view name = text.substr(0, 1) == ":" ? text.substr(1) : text;
  if (name.substr(0, 1) == "/" || name.find("..") != std::string_view::npos) return;
  const zone::ZoneRule rule = zone::ReadZoneRule(name);
  const auto offsetAt = [&](std::int64_t t) { return zone::RuleOffset(rule, t); };
  std::vector<std::int64_t> moments = FixedMoments();
  const std::vector<std::int64_t> changes = Changes(offsetAt);
  moments.insert(moments.end(), changes.begin(), changes.end());
  for (const std::int64_t t : moments) {
    const std::int64_t offset = offsetAt(t);
    Require(offset >= -kMostOffset && offset <= kMostOffset, "an offset within 26 hours",
            std::string(text) + " at " + std::to_string(t));
    if (rule.status == zone::RuleStatus::kUnusable || rule.status == zone::RuleStatus::kNotARule) {
      Require(offset == rule.stdOffset && !rule.hasDst,
              "an unusable rule keeps its standard offset", text);
    }
  }
  if (!zone::CLibraryAgrees(rule, true)) return;
  UseZone(std::string(text));
  // The C library counts the change dates of years before 1971 from 1970.
  CompareAt("TZ=" + std::string(text), moments, [](std::int64_t t) { return t >= k1971; });
}

// Whether the C library reads the headers of `bytes` as we do: their counts describe blocks
// within its size (it allocates what the counts say before it reads the blocks, which for
// made-up counts is more memory than the fuzzer allows), and none is 2^31 or more (it reads
// such a count as negative, and the sizes it computes from it wrap around).
bool CountsFit(std::string_view bytes) {
  const auto small = [](const zone::ZoneHeader& h) {
    for (const std::uint64_t count :
         {h.isutcnt, h.isstdcnt, h.leapcnt, h.timecnt, h.typecnt, h.charcnt}) {
      if (count >= std::uint64_t{1} << 31) return false;
    }
    return true;
  };
  const std::optional<zone::ZoneHeader> first = zone::ReadZoneHeader(bytes);
  if (!first) return true;
  if (!small(*first)) return false;
  const std::uint64_t second = zone::kZoneHeaderSize + zone::ZoneBlockSize(*first, 4);
  if (bytes[4] == '\0') return second <= bytes.size();
  if (second > bytes.size()) return true;
  const std::optional<zone::ZoneHeader> last = zone::ReadZoneHeader(bytes.substr(second));
  return !last || (small(*last) &&
                   second + zone::kZoneHeaderSize + zone::ZoneBlockSize(*last, 8) <= bytes.size());
}

void CheckFile(std::string_view bytes) {
  const std::optional<zone::ZoneFile> file = zone::ZoneFile::Read(bytes);
  if (!file && !CountsFit(bytes)) return;
  std::vector<std::int64_t> moments = FixedMoments();
  if (file) {
    const auto offsetAt = [&](std::int64_t t) { return file->At(t).offset; };
    const std::vector<std::int64_t> changes = Changes(offsetAt);
    moments.insert(moments.end(), changes.begin(), changes.end());
    const std::uint64_t count = file->TransitionCount();
    for (std::uint64_t i = 0; i < count; ++i) {
      if (i >= 3 && i + 3 < count) continue;
      const std::int64_t t = file->TransitionTime(i);
      if (t > -kFarthest && t < kFarthest) moments.insert(moments.end(), {t - 1, t});
    }
    for (std::uint64_t i = 0; i < file->LeapCount(); ++i) {
      const std::int64_t t = file->LeapTime(i);
      if (t > -kFarthest && t < kFarthest) moments.insert(moments.end(), {t - 1, t, t + 1});
      if (i >= 3) break;
    }
  }

  // Moments where the C library's result is undefined are left out. A file that is undefined
  // everywhere is not given to it at all: it may read past the file's names then.
  std::erase_if(moments, [&](std::int64_t t) { return file && !file->CLibraryAgrees(t); });
  if (moments.empty()) return;

  // A new name for every file, made while the previous one still exists: its inode is new.
  static std::uint64_t serial = 0;
  const std::string path = Folder() + "/zone-" + std::to_string(++serial);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  Require(out != nullptr, "a zone file can be written", path);
  Require(std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fclose(out) == 0,
          "a zone file can be written", path);
  if (!previousFile.empty()) unlink(previousFile.c_str());
  previousFile = path;

  UseZone(path);
  // A file that is not a zone file leaves TZ to be read as a rule: a path reads as UTC.
  CompareAt(file ? "a zone file" : "a rejected zone file", moments,
            [](std::int64_t) { return true; });
}

}  // namespace
}  // namespace wavecast::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wavecast::fuzz;
  Folder();
  const std::string_view bytes = AsText(data, size);
  if (bytes.substr(0, 4) == "TZif") {
    CheckFile(bytes);
  } else {
    CheckRule(bytes.substr(0, bytes.find('\0')));
  }
  return 0;
}
