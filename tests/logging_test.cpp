/*
 * Follows a log call from the level check in Logger through the LogEvent to its appender, and on
 * to the coloured text that the console appender writes. The fixture holds the clock still and
 * catches console output in `writes`, so whole lines can be compared; tests about events use an
 * appender that keeps them as values instead. Nothing in the fixture clears what GetLogger has
 * registered, so each test that registers loggers uses names of its own. The last test runs
 * without the fixture and reads a line back from the real standard output through a pipe.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/logging/console.h"
#include "wavecast/logging/internal.h"
#include "wavecast/logging/main.h"

namespace wavecast::logging {

// Readable values in failure messages.
void PrintTo(const Value& value, std::ostream* os) {
  *os << value.ToString();
}

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The instant that the host's time zone shows as the given local time; mktime is the inverse of
// the localtime_r the console appender uses, so the expected text does not depend on the zone.
TimePoint LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0: 2024 and 5 are stored as 124 and 4.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 leaves it to mktime to find out whether daylight saving time holds. With 0, a zone on
  // summer time would take 09:05:03 on 1 May as standard time and show it as 10:05:03.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// Keeps a copy of every event it receives.
class RecordingAppender final : public LoggerAppender {
 public:
  struct Record {
    TimePoint ts;
    Level level;
    ValueList data;
    // The address of the event's logger, not a copy. It shows that the event refers to the very
    // logger that was called, and may be followed only while that logger lives.
    const Logger* logger;
  };

  void Append(const LogEvent& event) override {
    records.push_back({event.Ts, event.Level, event.Data, &event.ELogger});
  }
  std::string GetName() const override { return "recording"; }

  std::vector<Record> records;
};

// Counts conversions to a log value, to show when the values of a call are built.
struct Probe {
  // A pointer, so that the const conversion below can count, and so that copies of a probe add to
  // the same count.
  int* conversions;
  operator Value() const {
    ++*conversions;
    return "probe";
  }
};

// Replaces the clock with a fixed, counting one and captures each console write.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    internal::SetClockForTesting([this] {
      ++clockReads;
      return now;
    });
    // Adds one entry per write, so a line put out in two pieces would fail the comparisons with a
    // one-element vector.
    internal::SetOutputForTesting([this](std::string_view line) { writes.emplace_back(line); });
  }
  void TearDown() override {
    // Both functions set above hold the fixture's address, so they have to be replaced before the
    // fixture is destroyed.
    internal::SetClockForTesting({});
    internal::SetOutputForTesting({});
  }

  // Hands one event straight to the console appender.
  void AppendToConsole(const Logger& logger, Level level, ValueList data) {
    // Goes around the logger's level check and takes the time from `now` without a clock read, so
    // a test can pass levels that a logger would not send.
    consoleAppender.Append({.Ts = now, .Level = level, .Data = std::move(data), .ELogger = logger});
  }

  // Month, day, hour, minute and second all have one digit, so a missing leading zero shows in
  // each expected line.
  TimePoint now = LocalTime(2024, 5, 1, 9, 5, 3);
  int clockReads = 0;
  std::vector<std::string> writes;
};

TEST_F(LoggingTest, LoggerLevelFiltersEvents) {
  struct Row {
    Level loggerLevel;
    std::vector<Level> written;
  };
  // An event passes when its level is not above the logger's. Debug lets four of the five calls
  // below through, which makes four records, four clock reads and four conversions. NoLog and
  // negative levels let none through; 100, above Trace, lets all five through.
  const Row rows[] = {
      {Debug, {Error, Warn, Info, Debug}},
      {Error, {Error}},
      {NoLog, {}},
      {-1, {}},
      {std::numeric_limits<Level>::min(), {}},
      {Trace, {Error, Warn, Info, Debug, Trace}},
      {100, {Error, Warn, Info, Debug, Trace}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("logger level " + std::to_string(row.loggerLevel));
    RecordingAppender appender;
    // The counter belongs to the fixture and would otherwise carry over from the row before; the
    // appender and the conversion count are new for each row.
    clockReads = 0;
    int conversions = 0;
    const Probe probe{&conversions};
    Logger logger{{.Name = "filter", .Level = row.loggerLevel, .Appender = &appender}};

    logger.Error(probe);
    logger.Warn(probe);
    logger.Info(probe);
    logger.Debug(probe);
    logger.Trace(probe);

    std::vector<Level> levels;
    for (const auto& record : appender.records) {
      levels.push_back(record.level);
      EXPECT_EQ(record.ts, now);
      EXPECT_EQ(record.logger, &logger);
      EXPECT_EQ(record.data, ValueList{"probe"});
    }
    // Compares the order too: events arrive in the order of the calls.
    EXPECT_EQ(levels, row.written);
    // A dropped event neither reads the clock nor converts its values.
    EXPECT_EQ(clockReads, static_cast<int>(row.written.size()));
    EXPECT_EQ(conversions, static_cast<int>(row.written.size()));
  }
}

TEST_F(LoggingTest, EventCarriesValuesUnchanged) {
  RecordingAppender appender;
  const Logger logger{{.Name = "values", .Level = Trace, .Appender = &appender}};
  const std::string text = "s";
  const std::vector<int> numbers = {1, 2};

  logger.Info("a", text, -1, 2u, true, 'c', numbers);
  // A call without values still makes an event, with an empty list.
  logger.Debug();

  // Stops the test here if a record is absent, as the lines below index both.
  ASSERT_EQ(appender.records.size(), 2u);
  // Kinds are kept: 2u stays unsigned, 'c' is a text, the vector a nested list.
  const ValueList expected = {std::string("a"),
                              std::string("s"),
                              std::int64_t{-1},
                              std::uint64_t{2},
                              true,
                              std::string("c"),
                              ValueList{std::int64_t{1}, std::int64_t{2}}};
  EXPECT_EQ(appender.records[0].data, expected);
  EXPECT_TRUE(appender.records[1].data.empty());
}

TEST_F(LoggingTest, FirstRegistrationOfANameWins) {
  RecordingAppender first;
  RecordingAppender second;
  const Logger registered = GetLogger({.Name = "first-wins", .Level = Warn, .Appender = &first});
  const Logger again = GetLogger({.Name = "first-wins", .Level = Trace, .Appender = &second});
  // The null appender has no effect here because the name is already taken; for a new name it
  // would mean the console appender.
  const Logger absent = GetLogger({.Name = "first-wins", .Level = Debug, .Appender = nullptr});

  for (const Logger& logger : {registered, again, absent}) {
    EXPECT_EQ(logger.Name, "first-wins");
    EXPECT_EQ(logger.Level, Warn);
    EXPECT_EQ(logger.Appender, &first);
  }
  // `again` asked for Trace but got the registered Warn, so Info is dropped, and Warn reaches
  // `first` rather than the appender it passed.
  again.Info("dropped");
  again.Warn("kept");
  ASSERT_EQ(first.records.size(), 1u);
  EXPECT_TRUE(second.records.empty());
}

TEST_F(LoggingTest, ReturnedLoggersAreSeparateCopies) {
  RecordingAppender appender;
  RecordingAppender other;
  Logger changed = GetLogger({.Name = "copies", .Level = Info, .Appender = &appender});
  // Gives neither level nor appender, so the values expected below can come only from the
  // registration.
  const Logger untouched = GetLogger({.Name = "copies"});

  changed.Level = Trace;
  changed.Appender = &other;
  changed.Name = "renamed";

  EXPECT_EQ(untouched.Name, "copies");
  EXPECT_EQ(untouched.Level, Info);
  EXPECT_EQ(untouched.Appender, &appender);
  // A new lookup checks the registered logger itself, where `untouched` shows only that an earlier
  // copy stayed as it was.
  const Logger later = GetLogger({.Name = "copies"});
  EXPECT_EQ(later.Level, Info);
  EXPECT_EQ(later.Appender, &appender);
  // The renamed copy registered nothing under its new name.
  EXPECT_EQ(GetLogger({.Name = "renamed", .Level = Error}).Level, Error);
}

TEST_F(LoggingTest, AbsentAppenderFallsBackToConsole) {
  const Logger logger = GetLogger({.Name = "fallback", .Level = Debug, .Appender = nullptr});
  ASSERT_EQ(logger.Appender, &consoleAppender);
  EXPECT_EQ(GetLogger({.Name = "fallback"}).Appender, &consoleAppender);

  // Runs the whole path: level check, clock, console text and captured output.
  logger.Debug("hello world");
  EXPECT_EQ(writes, std::vector<std::string>{
                        "\x1b[1;34;40m2024-05-01 09:05:03[fallback] hello world\x1b[0m\n"});
}

TEST_F(LoggingTest, ConsoleLinePerLevel) {
  struct Row {
    const char* name;
    // A plain function pointer, so the lambdas in the rows cannot capture anything and get the
    // logger as their argument.
    void (*log)(const Logger&);
    std::string line;
  };
  // Only the middle number of the opening escape sequence differs by level: 31 red, 33 yellow, 32
  // green, 34 blue, 35 magenta, each bold on black. The closing sequence resets the terminal
  // before the line break.
  const Row rows[] = {
      {"error", [](const Logger& l) { l.Error("hello world"); },
       "\x1b[1;31;40m2024-05-01 09:05:03[main] hello world\x1b[0m\n"},
      {"warn", [](const Logger& l) { l.Warn("hello world"); },
       "\x1b[1;33;40m2024-05-01 09:05:03[main] hello world\x1b[0m\n"},
      {"info", [](const Logger& l) { l.Info("hello world"); },
       "\x1b[1;32;40m2024-05-01 09:05:03[main] hello world\x1b[0m\n"},
      {"debug", [](const Logger& l) { l.Debug("hello world"); },
       "\x1b[1;34;40m2024-05-01 09:05:03[main] hello world\x1b[0m\n"},
      {"trace", [](const Logger& l) { l.Trace("hello world"); },
       "\x1b[1;35;40m2024-05-01 09:05:03[main] hello world\x1b[0m\n"},
  };
  const Logger logger{{.Name = "main", .Level = Trace, .Appender = &consoleAppender}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writes.clear();
    row.log(logger);
    EXPECT_EQ(writes, std::vector<std::string>{row.line});
  }
}

TEST_F(LoggingTest, ConsoleTimestampIsZeroPaddedLocalTime) {
  struct Row {
    TimePoint ts;
    std::string timestamp;
  };
  const Row rows[] = {
      {LocalTime(2024, 5, 1, 9, 5, 3), "2024-05-01 09:05:03"},
      {LocalTime(1999, 12, 31, 23, 59, 59), "1999-12-31 23:59:59"},
      {LocalTime(2000, 1, 2, 0, 0, 0), "2000-01-02 00:00:00"},
      // Fractions of a second are dropped, not rounded.
      {LocalTime(2024, 5, 1, 9, 5, 3) + std::chrono::milliseconds(999), "2024-05-01 09:05:03"},
  };
  const Logger logger{{.Name = "t", .Level = Trace, .Appender = &consoleAppender}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.timestamp);
    writes.clear();
    // Passes its own time in the event; the fixture's clock plays no part in the text.
    consoleAppender.Append({.Ts = row.ts, .Level = Warn, .Data = {"x"}, .ELogger = logger});
    EXPECT_EQ(writes, std::vector<std::string>{"\x1b[1;33;40m" + row.timestamp + "[t] x\x1b[0m\n"});
  }
}

TEST_F(LoggingTest, ConsoleRendersValues) {
  struct Row {
    const char* name;
    ValueList data;
    std::string dmsg;
  };
  // Values are joined by one space, so two empty texts give a single space. Only nested lists get
  // brackets, and brackets that are part of a text must survive, even at both ends of the message.
  // An 8-bit integer prints as a number while 'c' prints as a letter. -0.25 is exact in binary, so
  // widening the float adds no digits.
  const Row rows[] = {
      {"single text", {"hello world"}, "hello world"},
      {"no values", {}, ""},
      {"empty text", {""}, ""},
      {"two empty texts", {"", ""}, " "},
      {"bracketed text kept", {"[x]"}, "[x]"},
      {"brackets at both ends kept", {"[startup]", "and", "ok"}, "[startup] and ok"},
      {"lone brackets kept", {"]", "["}, "] ["},
      {"mixed kinds", {"a", 1, true}, "a 1 true"},
      {"text kinds", {std::string("s"), std::string_view("v"), 'c'}, "s v c"},
      {"booleans", {true, false}, "true false"},
      {"integers",
       {0, -42, 7u, std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max()},
       "0 -42 7 -9223372036854775808 18446744073709551615"},
      {"small integers are numbers", {std::int8_t{-5}, std::uint8_t{200}}, "-5 200"},
      {"nested list", {ValueList{1, 2}}, "[1 2]"},
      {"vector", {std::vector<std::string>{"x", "y"}, std::vector<int>{}}, "[x y] []"},
      {"deep nesting", {ValueList{ValueList{}, ValueList{"a", ValueList{1}}}}, "[[] [a [1]]]"},
      {"floating point", {1.5, 0.1, -0.25f}, "1.5 0.1 -0.25"},
      {"absent values", {nullptr, static_cast<const char*>(nullptr), Value()}, "<nil> <nil> <nil>"},
  };
  const Logger logger{{.Name = "r", .Level = Trace, .Appender = &consoleAppender}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writes.clear();
    AppendToConsole(logger, Info, row.data);
    EXPECT_EQ(writes, std::vector<std::string>{"\x1b[1;32;40m2024-05-01 09:05:03[r] " + row.dmsg +
                                               "\x1b[0m\n"});
  }
}

TEST_F(LoggingTest, ConsoleWritesEmptyNameAsEmptyTag) {
  const Logger logger{{.Name = "", .Level = Trace, .Appender = &consoleAppender}};
  logger.Error();
  // The space after the tag stays even when no values follow it.
  EXPECT_EQ(writes, std::vector<std::string>{"\x1b[1;31;40m2024-05-01 09:05:03[] \x1b[0m\n"});
}

TEST_F(LoggingTest, ConsoleIgnoresLevelsWithoutColour) {
  const Logger logger{{.Name = "odd", .Level = 100, .Appender = &consoleAppender}};
  // Takes values on both sides of the coloured levels, with Trace + 1 as the nearest one above.
  for (const Level level : {NoLog, -1, Trace + 1, 100, std::numeric_limits<Level>::min()}) {
    SCOPED_TRACE("event level " + std::to_string(level));
    AppendToConsole(logger, level, {"never"});
  }
  // Not even an empty line may be written for such a level.
  EXPECT_TRUE(writes.empty());
}

// Without an output override the line goes to file descriptor 1 in a single write.
TEST(ConsoleOutputTest, WritesLineToStandardOutput) {
  // Text still buffered in stdout could otherwise be flushed into the pipe and mixed with the
  // captured line.
  std::fflush(stdout);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // Keeps the real standard output open under another descriptor, so that it can be put back after
  // the call.
  const int savedStdout = ::dup(STDOUT_FILENO);
  ASSERT_GE(savedStdout, 0);
  ASSERT_GE(::dup2(pipeFds[1], STDOUT_FILENO), 0);

  const Logger logger{{.Name = "fd", .Level = Info, .Appender = &consoleAppender}};
  // Nothing reads the pipe yet, so the line has to fit in its buffer; at 48 bytes it does.
  logger.Info("to", "stdout");

  ::dup2(savedStdout, STDOUT_FILENO);
  ::close(savedStdout);
  ::close(pipeFds[1]);
  std::string captured;
  char buffer[256];
  // Reads until end of file, which comes only when no write end is open. That is why descriptor 1
  // is restored and the pipe's write end closed before this loop; otherwise it would wait forever.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    captured.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);

  const std::string prefix = "\x1b[1;32;40m";
  const std::string suffix = "[fd] to stdout\x1b[0m\n";
  // 19 is the length of a timestamp such as 2024-05-01 09:05:03, giving 10 + 19 + 19 = 48 bytes.
  // The clock is the real one here, so only the timestamp's length is checked. The assertion also
  // keeps the substr calls below within the text.
  ASSERT_EQ(captured.size(), prefix.size() + 19 + suffix.size()) << captured;
  EXPECT_EQ(captured.substr(0, prefix.size()), prefix);
  EXPECT_EQ(captured.substr(prefix.size() + 19), suffix);
}

}  // namespace
}  // namespace wavecast::logging
