#include "wavecast/logging/main.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <system_error>
#include <utility>

#include "wavecast/logging/console.h"
#include "wavecast/logging/internal.h"

namespace wavecast::logging {
namespace {

// Library-wide state, built on first use rather than by a static constructor: a logger asked
// for during another file's static initialisation still finds it ready, and a run that never
// logs pays nothing.
struct Library {
  std::map<std::string, Logger> loggerMap;
  // Only its appender is used, as the fallback for loggers configured without one.
  LogConfig defaultLogger{.Name = "", .Level = logging::Error, .Appender = &consoleAppender};
};

Library& State() {
  static Library library;
  return library;
}

internal::Clock& ClockOverride() {
  static internal::Clock clock;
  return clock;
}

template <typename T>
std::string NumberText(T number) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  if (error != std::errc()) return "?";
  return std::string(buffer, end);
}

// Up to 15 significant digits, so that any decimal of up to 15 digits prints as it was written:
// 0.1 -> 0.1, 1e+20 -> 1e+20. std::to_chars would give the shortest exact form,
// but its tables would add a sixth to the size of a program that never logs a number.
std::string FloatText(double x) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%.15g", x);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace

std::string Value::ToString() const {
  struct Render {
    std::string operator()(std::monostate) const { return "<nil>"; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(std::int64_t n) const { return NumberText(n); }
    std::string operator()(std::uint64_t n) const { return NumberText(n); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double x) const { return FloatText(x); }
    std::string operator()(const List& items) const { return "[" + JoinValues(items) + "]"; }
  };
  return std::visit(Render{}, variant_);
}

std::string JoinValues(const ValueList& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ' ';
    text += values[i].ToString();
  }
  return text;
}

void Logger::Deliver(logging::Level level, ValueList data) const {
  if (Appender == nullptr) return;
  const internal::Clock& clock = ClockOverride();
  const LogEvent event{
      .Ts = clock ? clock() : std::chrono::system_clock::now(),
      .Level = level,
      .Data = std::move(data),
      .ELogger = *this,
  };
  Appender->Append(event);
}

Logger GetLogger(LogConfig logConfig) {
  Library& library = State();
  if (auto found = library.loggerMap.find(logConfig.Name); found != library.loggerMap.end()) {
    return found->second;
  }
  Logger logger{std::move(logConfig)};
  if (logger.Appender == nullptr) logger.Appender = library.defaultLogger.Appender;
  library.loggerMap.emplace(logger.Name, logger);
  return logger;
}

namespace internal {

void SetClockForTesting(Clock clock) {
  ClockOverride() = std::move(clock);
}

}  // namespace internal
}  // namespace wavecast::logging
