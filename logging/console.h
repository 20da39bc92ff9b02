// The console appender: one coloured line per event on standard output.
//
// A line is the event's local time as "YYYY-MM-DD HH:MM:SS", the logger's name in brackets, one
// blank and the event's values joined by blanks (JoinValues), wrapped in the colour of the
// event's level and ended by a newline:
//   \x1b[1;34;40m2024-05-01 10:20:30[main] hello world\x1b[0m\n
// Each line is written with a single write(2), so lines never interleave with other output.
#pragma once

#include <string>

#include "wavecast/logging/main.h"

namespace wavecast::logging {

// Stateless; every logger can share the one instance, `consoleAppender`.
class ConsoleAppender final : public LoggerAppender {
 public:
  // Writes the line for `event` to standard output in one write. Levels 1 to 5 are red, yellow,
  // green, blue and magenta, bold on black; events of any other level write nothing. A failed
  // write is ignored.
  void Append(const LogEvent& event) override;

  // Returns "console".
  std::string GetName() const override;
};

// The shared console appender, bound to every logger registered without an appender.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers): declared here, defined in console.cpp
extern LoggerAppender& consoleAppender;

}  // namespace wavecast::logging
