// Whole-program cases as data: the arguments after the program name, environment entries
// added to the default one, the expected standard output after the start-up line, standard
// error and exit status. Every row also checks that standard output begins with the start-up
// line. To add a case, add a row; long expected texts go in golden files via Golden("name").
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "golden.h"
#include "run_program.h"
#include "startup_line.h"

namespace wavecast::program {
namespace {

struct ProgramCase {
  const char* name;               // the test's name: letters, digits and underscores
  std::vector<std::string> args;  // after the program name, byte for byte
  std::vector<std::string> env;   // added to DefaultEnv()
  Expected out;                   // standard output after the start-up line
  Expected err;                   // standard error
  int status;                     // exit status
};

// Keeps failure messages to the row's name instead of a byte dump of the whole struct.
void PrintTo(const ProgramCase& programCase, std::ostream* os) {
  *os << programCase.name;
}

constexpr const char* kVersionLine = "Socket io server version v0.1 \n";

const ProgramCase kCases[] = {
    {"NoArguments", {}, {}, "wavvecast called\n", "", 0},
    {"Version", {"version"}, {}, kVersionLine, "", 0},
    {"VersionIgnoresExtraArguments", {"version", "a", "b"}, {}, kVersionLine, "", 0},
    {"EmptyArgumentBeforeVersion", {"", "version"}, {}, kVersionLine, "", 0},

    // Invalid command lines: the start-up line still comes first, then the report.
    {"UnknownCommand",
     {"foo"},
     {},
     "unknown command \"foo\" for \"wavecast\"\n",
     "Error: unknown command \"foo\" for \"wavecast\"\nRun 'wavecast --help' for usage.\n",
     1},
    {"UnknownCommandBeforeHelpFlag",
     {"foo", "--help"},
     {},
     "unknown command \"foo\" for \"wavecast\"\n",
     "Error: unknown command \"foo\" for \"wavecast\"\nRun 'wavecast --help' for usage.\n",
     1},
    {"OnlyFirstCommandWordIsLookedUp",
     {"foo", "version"},
     {},
     "unknown command \"foo\" for \"wavecast\"\n",
     "Error: unknown command \"foo\" for \"wavecast\"\nRun 'wavecast --help' for usage.\n",
     1},
    {"UnknownCommandIsABlank",
     {" "},
     {},
     "unknown command \" \" for \"wavecast\"\n",
     "Error: unknown command \" \" for \"wavecast\"\nRun 'wavecast --help' for usage.\n",
     1},
    {"UnknownCommandInvalidUtf8IsEscaped",
     {"\xff"},
     {},
     "unknown command \"\\xff\" for \"wavecast\"\n",
     "Error: unknown command \"\\xff\" for \"wavecast\"\nRun 'wavecast --help' for usage.\n",
     1},
};

// Compares `actual` with the expected text, or rewrites the golden file when asked to.
void ExpectText(const Expected& expected, const std::string& actual, const char* streamName) {
  SCOPED_TRACE(streamName);
  if (expected.goldenName.empty()) {
    EXPECT_EQ(actual, expected.text);
    return;
  }
  if (UpdateGoldenRequested()) {
    EXPECT_TRUE(WriteGolden(expected.goldenName, actual))
        << "cannot write " << GoldenPath(expected.goldenName);
    return;
  }
  const std::optional<std::string> golden = ReadGolden(expected.goldenName);
  ASSERT_TRUE(golden.has_value()) << "cannot read " << GoldenPath(expected.goldenName)
                                  << "; run with WAVECAST_UPDATE_GOLDEN=1 to create it";
  EXPECT_EQ(actual, *golden) << "golden file " << GoldenPath(expected.goldenName);
}

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, OutputsAndStatus) {
  const ProgramCase& programCase = GetParam();
  const RunResult result = RunProgram(programCase.args, DefaultEnv(programCase.env));

  EXPECT_EQ(result.termSignal, 0) << "killed by a signal";
  EXPECT_EQ(result.exitStatus, programCase.status);
  ExpectText(programCase.err, result.err, "standard error");

  const std::optional<StartupSplit> split = SplitStartupLine(result.out);
  ASSERT_TRUE(split.has_value()) << "standard output does not begin with the start-up line: "
                                 << ::testing::PrintToString(result.out);
  ExpectText(programCase.out, split->rest, "standard output");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

}  // namespace
}  // namespace wavecast::program
