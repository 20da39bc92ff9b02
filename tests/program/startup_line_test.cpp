// The start-up line's timestamp is the local time of the zone the process runs in. Fixed
// POSIX zones make the expected text computable: the run's clock reading lies between the
// readings taken just before and just after it.
#include "startup_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "run_program.h"

namespace wavecast::program {
namespace {

struct ZoneCase {
  const char* tz;             // the TZ value given to the program
  std::time_t offsetSeconds;  // the zone's distance ahead of UTC
};

constexpr ZoneCase kZones[] = {
    {"UTC0", 0},
    {"JST-9", 9 * 60 * 60},
    // A daylight-saving part with a missing or out-of-range date: standard time all year.
    {"AAA1BBB,M3.5.0,M", -60 * 60},
    {"AAA1BBB,M", -60 * 60},
    {"AAA1BBB,M3.5", -60 * 60},
    {"AAA1BBB,M13.5.0,M10.5.0", -60 * 60},
    {"AAA1BBB,M3.6.0,M10.5.0", -60 * 60},
    {"AAA1BBB,M3.5.7,M10.5.0", -60 * 60},
    {"AAA1BBB,M3.5.0,M0.5.0", -60 * 60},
    {"AAA1BBB,J0,J365", -60 * 60},
    {"AAA1BBB,J1,J366", -60 * 60},
    {"AAA1BBB,0,366", -60 * 60},
};

// `t` as the start-up line writes it, read as UTC.
std::string FormatUtc(std::time_t t) {
  std::tm parts{};
  gmtime_r(&t, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &parts);
  return std::string(text.data(), length);
}

// Runs the program with `args` under `tz` and checks that its start-up line shows the local
// time of a zone `offsetSeconds` ahead of UTC.
void ExpectZoneTime(const std::string& tz, std::time_t offsetSeconds,
                    const std::vector<std::string>& args = {}) {
  // The program reads the system clock; time() may read a coarser one that lags it by a tick,
  // so the readings around the run come from the same clock as the program's.
  const std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const RunResult result = RunProgram(args, DefaultEnv({"TZ=" + tz}));
  const std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  ASSERT_FALSE(result.timedOut) << "the run did not end";
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");

  const std::optional<StartupSplit> split = SplitStartupLine(result.out);
  ASSERT_TRUE(split.has_value()) << "standard output does not begin with the start-up line: "
                                 << ::testing::PrintToString(result.out);
  std::vector<std::string> accepted;
  // A clock stepped back during the run still leaves one second to accept.
  for (std::time_t t = before; t <= std::max(before, after); ++t)
    accepted.push_back(FormatUtc(t + offsetSeconds));
  bool found = false;
  for (const std::string& candidate : accepted)
    found = found || candidate == split->timestamp;
  EXPECT_TRUE(found) << "timestamp " << split->timestamp << " is not between " << accepted.front()
                     << " and " << accepted.back();
}

TEST(StartupLineTest, TimestampIsTheZonesLocalTime) {
  for (const ZoneCase& zone : kZones) {
    SCOPED_TRACE(zone.tz);
    ExpectZoneTime(zone.tz, zone.offsetSeconds);
  }
}

// A zone file of version 2 without transitions whose one type is `offset` seconds east.
std::string FixedZoneFile(std::int32_t offset) {
  auto block = [&](bool second) {
    std::string bytes = "TZif2";
    bytes.append(15, '\0');
    // isutcnt, isstdcnt, leapcnt, timecnt, typecnt (1), charcnt (4)
    const char counts[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 4};
    bytes.append(counts, sizeof counts);
    const auto value = static_cast<std::uint32_t>(offset);
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += static_cast<char>(value >> shift & 0xFF);
    bytes.append("\0\0ZZZ\0", 6);
    return second ? bytes + "\n\n" : bytes;
  };
  return block(false) + block(true);
}

TEST(StartupLineTest, HugeZoneFilesReadAsUtc) {
  // The program reads no more than a little over a mebibyte of the file: a file of 100 GiB,
  // sparse and so taking no disk space, is not a zone file, and TZ then names no zone.
  char folder[] = "/tmp/startup-line-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string zero = std::string(folder) + "/zero";
  const std::string zone = std::string(folder) + "/zone";
  const std::string grown = std::string(folder) + "/grown";
  constexpr off_t kSize = off_t{100} << 30;
  const std::string valid = FixedZoneFile(9 * 60 * 60);
  for (const std::string& path : {zero, zone, grown}) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    if (path != zero) std::fwrite(valid.data(), 1, valid.size(), out);
    std::fclose(out);
    if (path != zone) {
      ASSERT_EQ(truncate(path.c_str(), kSize), 0) << path;
    }
  }
  {
    SCOPED_TRACE("the small zone file");
    ExpectZoneTime(zone, 9 * 60 * 60);
  }
  {
    SCOPED_TRACE("100 GiB of zeros");
    ExpectZoneTime(zero, 0);
  }
  {
    SCOPED_TRACE("the zone file grown to 100 GiB");
    ExpectZoneTime(grown, 0);
  }
  for (const std::string& path : {zero, zone, grown})
    unlink(path.c_str());
  rmdir(folder);
}

TEST(StartupLineTest, FifoAsZoneFileReadsAsUtc) {
  // Nobody writes to the FIFO: read as a zone file, it would hold the start-up line for ever.
  // Like any path that is not a zone file, it names no zone.
  char folder[] = "/tmp/startup-line-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const char* command : {"version", "--help"}) {
    SCOPED_TRACE(command);
    ExpectZoneTime(fifo, 0, {command});
  }
  unlink(fifo.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace wavecast::program
