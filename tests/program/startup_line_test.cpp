// The start-up line's timestamp is the local time of the zone the process runs in. Fixed
// POSIX zones make the expected text computable: the run's clock reading lies between the
// readings taken just before and just after it.
#include "startup_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
};

// `t` as the start-up line writes it, read as UTC.
std::string FormatUtc(std::time_t t) {
  std::tm parts{};
  gmtime_r(&t, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &parts);
  return std::string(text.data(), length);
}

TEST(StartupLineTest, TimestampIsTheZonesLocalTime) {
  for (const ZoneCase& zone : kZones) {
    SCOPED_TRACE(zone.tz);
    const std::time_t before = std::time(nullptr);
    const RunResult result = RunProgram({}, DefaultEnv({std::string("TZ=") + zone.tz}));
    const std::time_t after = std::time(nullptr);

    const std::optional<StartupSplit> split = SplitStartupLine(result.out);
    ASSERT_TRUE(split.has_value()) << "standard output does not begin with the start-up line: "
                                   << ::testing::PrintToString(result.out);
    std::vector<std::string> accepted;
    // A clock stepped back during the run still leaves one second to accept.
    for (std::time_t t = before; t <= std::max(before, after); ++t)
      accepted.push_back(FormatUtc(t + zone.offsetSeconds));
    bool found = false;
    for (const std::string& candidate : accepted)
      found = found || candidate == split->timestamp;
    EXPECT_TRUE(found) << "timestamp " << split->timestamp << " is not between " << accepted.front()
                       << " and " << accepted.back();
  }
}

}  // namespace
}  // namespace wavecast::program
