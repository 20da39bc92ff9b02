// Runs whose standard output or standard error cannot be written (/dev/full): failed writes of
// help text are reported and leave the exit status alone; only a failed usage text in the help
// command ends the run with status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace wavecast::program {
namespace {

struct WriteFailureCase {
  const char* name;
  std::vector<std::string> args;
  FullStreams full;
  const char* err;  // compared only when standard error is writable
  int status;
};

const WriteFailureCase kCases[] = {
    {"HelpFlag", {"--help"}, {.out = true}, "write /dev/stdout: no space left on device\n", 0},
    {"HelpCommand",
     {"help", "version"},
     {.out = true},
     "write /dev/stdout: no space left on device\n",
     0},
    {"Version", {"version"}, {.out = true}, "", 0},
    {"UnknownCommand",
     {"foo"},
     {.out = true},
     "Error: unknown command \"foo\" for \"wavecast\"\nRun 'wavecast --help' for usage.\n",
     1},
    {"UnknownHelpTopicUsage", {"help", "bogus"}, {.err = true}, "", 1},
    {"HelpWithErrorStreamFull", {"--help"}, {.err = true}, "", 0},
};

TEST(WriteFailureTest, StatusAndReports) {
  for (const WriteFailureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const RunResult result = RunProgram(c.args, DefaultEnv(), c.full);
    EXPECT_EQ(result.termSignal, 0);
    EXPECT_EQ(result.exitStatus, c.status);
    if (!c.full.err) {
      EXPECT_EQ(result.err, c.err);
    }
  }
}

}  // namespace
}  // namespace wavecast::program
