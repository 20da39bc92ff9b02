#include "logging/console.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "logging/internal.h"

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

void AppendTimestamp(std::chrono::system_clock::time_point ts, std::string& line) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(ts);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[80];
  const int length =
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                    local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  if (length > 0) line.append(buffer, static_cast<std::size_t>(length));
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
