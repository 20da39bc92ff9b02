// Test seams of the logging library.
//
// Tests replace the clock that stamps events and the sink that receives console lines; the
// program itself never calls these. Passing an empty function restores the real one: the system
// clock, and one write(2) per line to standard output.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace wavecast::logging::internal {

using Clock = std::function<std::chrono::system_clock::time_point()>;
using Output = std::function<void(std::string_view line)>;

// Makes accepted events take their time from `clock`.
void SetClockForTesting(Clock clock);

// Makes the console appender hand each finished line, colour codes and newline included, to
// `output` in one call instead of writing it to standard output.
void SetOutputForTesting(Output output);

}  // namespace wavecast::logging::internal
