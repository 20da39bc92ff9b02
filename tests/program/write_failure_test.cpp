// Runs whose standard output or standard error cannot be written (/dev/full): failed writes of
// help text and completion answers are reported and leave the exit status alone; a failed
// usage text in the help command and a failed completion script end the run with status 1.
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
    // A script that cannot be written is the action's failure, reported as such.
    {"CompletionScript",
     {"completion", "zsh"},
     {.out = true},
     "Error: write /dev/stdout: no space left on device\nUsage:\n  wavecast completion zsh "
     "[flags]\n\nFlags:\n  -h, --help              help for zsh\n      --no-descriptions   "
     "disable completion descriptions\n\n",
     1},
    // Nobody is left to tell about an answer that cannot be delivered.
    {"CompletionAnswer",
     {"__complete", ""},
     {.out = true},
     "Completion ended with directive: ShellCompDirectiveNoFileComp\n",
     0},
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
