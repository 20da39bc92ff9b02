// Runs whose standard output or standard error cannot be written, each case once with the
// stream on /dev/full and once with it closed: the start-up line and a completion answer are
// lost without a word; a failed help text is reported in one line and the run still succeeds;
// a failed completion script is the action's failure (status 1); a usage text that the help
// command cannot write ends the run with the fatal report (status 1). With standard output a
// pipe that nobody reads any more, the program ends by SIGPIPE like any other.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "run_program.h"
#include "startup_line.h"

namespace wavecast::program {
namespace {

struct WriteFailureCase {
  const char* name;
  std::vector<std::string> args;
  bool outFails;  // else standard error fails
  // Standard error, with <reason> for the failure's reason; compared only when it is writable.
  std::string err;
  int status;
  // Standard output after the start-up line; compared only when it is writable.
  std::optional<std::string> out = std::nullopt;
};

const std::string kZshUsage =
    "Usage:\n  wavecast completion zsh [flags]\n\nFlags:\n  -h, --help              help for "
    "zsh\n      --no-descriptions   disable completion descriptions\n";

const WriteFailureCase kCases[] = {
    {"StartupLine", {}, true, "", 0},
    {"Version", {"version"}, true, "", 0},
    {"HelpFlag", {"--help"}, true, "write /dev/stdout: <reason>\n", 0},
    {"HelpCommand", {"help", "version"}, true, "write /dev/stdout: <reason>\n", 0},
    {"UnknownCommand",
     {"foo"},
     true,
     "Error: unknown command \"foo\" for \"wavecast\"\nRun 'wavecast --help' for usage.\n",
     1},
    // A script that cannot be written is the action's failure, reported as such.
    {"CompletionScript",
     {"completion", "zsh"},
     true,
     "Error: write /dev/stdout: <reason>\n" + kZshUsage + "\n",
     1},
    {"BashScriptWithoutDescriptions",
     {"completion", "bash", "--no-descriptions"},
     true,
     "Error: write /dev/stdout: <reason>\nUsage:\n  wavecast completion bash\n\nFlags:\n"
     "  -h, --help              help for bash\n"
     "      --no-descriptions   disable completion descriptions\n\n",
     1},
    // Nobody is left to tell about an answer that cannot be delivered.
    {"CompletionAnswer",
     {"__complete", ""},
     true,
     "Completion ended with directive: ShellCompDirectiveNoFileComp\n",
     0},
    {"CompletionAnswerAfterError",
     {"__complete", "foo", ""},
     true,
     "[Debug] [Error] Unable to find a command for arguments: [foo]\n"
     "Completion ended with directive: ShellCompDirectiveDefault\n",
     0},
    {"UnknownHelpTopicUsage", {"help", "bogus"}, false, "", 1, ""},
    {"HelpWithErrorStreamFailing", {"--help"}, false, "", 0, std::nullopt},
    {"ErrorReportLost", {"foo"}, false, "", 1, "unknown command \"foo\" for \"wavecast\"\n"},
};

std::string WithReason(std::string text, const std::string& reason) {
  const std::string marker = "<reason>";
  for (std::size_t at; (at = text.find(marker)) != std::string::npos;)
    text.replace(at, marker.size(), reason);
  return text;
}

TEST(WriteFailureTest, StatusAndReports) {
  const struct {
    Sink sink;
    const char* reason;
  } kFailures[] = {{Sink::kFull, "no space left on device"},
                   {Sink::kClosed, "bad file descriptor"}};
  for (const auto& failure : kFailures) {
    if (failure.sink == Sink::kClosed && ProgramIsWrapped()) continue;
    for (const WriteFailureCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (failure.sink == Sink::kFull ? " /dev/full" : " closed"));
      Streams streams;
      (c.outFails ? streams.out : streams.err) = failure.sink;
      const RunResult result = RunProgram(c.args, DefaultEnv(), streams);
      EXPECT_EQ(result.termSignal, 0);
      EXPECT_EQ(result.exitStatus, c.status);
      if (c.outFails) {
        EXPECT_EQ(result.err, WithReason(c.err, failure.reason));
      } else if (c.out) {
        const std::optional<StartupSplit> split = SplitStartupLine(result.out);
        ASSERT_TRUE(split.has_value()) << result.out;
        EXPECT_EQ(split->rest, *c.out);
      }
    }
  }
}

// Whatever the run, the first write to the abandoned pipe ends the process, as it does any
// program that leaves SIGPIPE alone; none goes on writing to a reader that has left.
TEST(WriteFailureTest, ClosedPipeEndsTheRunBySigpipe) {
  const std::vector<std::vector<std::string>> kRuns = {
      {}, {"version"}, {"--help"}, {"foo"}, {"completion", "bash"}, {"__complete", ""},
  };
  for (const std::vector<std::string>& args : kRuns) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = RunProgram(args, DefaultEnv(), {.out = Sink::kBrokenPipe});
    EXPECT_EQ(result.termSignal, SIGPIPE);
    EXPECT_EQ(result.exitStatus, -1);
  }
}

}  // namespace
}  // namespace wavecast::program
