// A misuse of the standard library ends the program with one line on standard error, under the
// running program's name (not wavecast's), and SIGABRT.
#include <errno.h>
#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  void (*misuse)();
  const char* line;  // after "<program>: ", as a regular expression
};

// Each misuse goes through a volatile, so the compiler keeps it.
volatile std::size_t index = 3;

const Case kCases[] = {
    {"string past its maximum length",
     [] {
       std::string text;
       text.reserve(text.max_size() + index - 2);
     },
     "length error: basic_string::_M_create"},
    {"empty function called",
     [] {
       std::function<void()> empty;
       if (index > 0) empty();
     },
     "bad function call"},
    {"vector index out of range",
     [] {
       std::vector<int> values(2);
       values.at(index) = 1;
     },
     // The format's arguments are left unfilled.
     "out of range: vector::_M_range_check: __n \\(which is %zu\\) >= this->size\\(\\) "
     "\\(which is %zu\\)"},
    {"terminate", [] { std::terminate(); }, "terminate called"},
};

TEST(LibraryFailureDeathTest, OneLineUnderTheProgramsNameThenAbort) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(c.misuse(), ::testing::KilledBySignal(SIGABRT),
                std::string("^") + program_invocation_short_name + ": " + c.line + "\n$");
  }
}

}  // namespace
