#include "wavecast/logging/console.h"

#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <utility>

#include "wavecast/logging/internal.h"
#include "wavecast/logging/local_time.h"

namespace wavecast::logging {
namespace {

// Constant-initialised, so loggers may bind it at any point of start-up.
constinit ConsoleAppender instance;

// The text before a line's message, per event level; index 0 is unused.
constexpr std::string_view kColourStart[] = {
    "", "\x1b[1;31;40m", "\x1b[1;33;40m", "\x1b[1;32;40m", "\x1b[1;34;40m", "\x1b[1;35;40m",
};
constexpr std::string_view kColourEnd = "\x1b[0m\n";

internal::Output& OutputOverride() {
  static internal::Output output;
  return output;
}

// Digits written by hand: a printf call would cost more than the rest of the line.
void AppendDigits(std::int64_t value, int width, std::string& line) {
  char digits[24];
  int count = 0;
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) line += '-';
  for (int i = count; i < width; ++i)
    line += '0';
  while (count > 0)
    line += digits[--count];
}

void AppendTimestamp(std::chrono::system_clock::time_point ts, std::string& line) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(ts.time_since_epoch()).count();
  const CivilTime local = LocalTime(seconds);
  AppendDigits(local.year, 4, line);
  line += '-';
  AppendDigits(local.month, 2, line);
  line += '-';
  AppendDigits(local.day, 2, line);
  line += ' ';
  AppendDigits(local.hour, 2, line);
  line += ':';
  AppendDigits(local.minute, 2, line);
  line += ':';
  AppendDigits(local.second, 2, line);
}

void WriteLine(std::string_view line) {
  if (const internal::Output& output = OutputOverride()) {
    output(line);
    return;
  }
  // Nothing useful can be done about a failed or short write of a log line.
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
}

}  // namespace

constinit LoggerAppender& consoleAppender = instance;

void ConsoleAppender::Append(const LogEvent& event) {
  if (event.Level < logging::Error || event.Level > logging::Trace) return;
  const std::string dmsg = JoinValues(event.Data);
  const std::string& name = event.ELogger.Name;

  std::string line;
  line += kColourStart[static_cast<std::size_t>(event.Level)];
  AppendTimestamp(event.Ts, line);
  line += '[';
  line += name;
  line += "] ";
  line += dmsg;
  line += kColourEnd;
  WriteLine(line);
}

std::string ConsoleAppender::GetName() const {
  return "console";
}

namespace internal {

void SetOutputForTesting(Output output) {
  OutputOverride() = std::move(output);
}

}  // namespace internal
}  // namespace wavecast::logging
