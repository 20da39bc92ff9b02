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

// The listing of the root's commands, shared by its usage texts.
const std::string kRootCommands =
    "Available Commands:\n"
    "  help        Help about any command\n"
    "  version     Print the version number of wavecast\n";
const std::string kRootMore =
    "Use \"wavecast [command] --help\" for more information about a command.\n";
// The root's usage text once its help flag is defined, as after any failed execution of it.
const std::string kRootUsage = "Usage:\n  wavecast [flags]\n  wavecast [command]\n\n" +
                               kRootCommands + "\nFlags:\n  -h, --help   help for wavecast\n\n" +
                               kRootMore;
// The root's usage text in a run that never defined its help flag.
const std::string kRootUsageNoFlags =
    "Usage:\n  wavecast\n  wavecast [command]\n\n" + kRootCommands + "\n" + kRootMore;
const std::string kVersionUsage =
    "Usage:\n  wavecast version [flags]\n\nFlags:\n  -h, --help   help for version\n";

// A failed execution of the root: the error line, its usage text and an empty line on
// standard error, the bare text on standard output.
ProgramCase RootFailure(const char* name, std::vector<std::string> args, const std::string& text) {
  return {name, std::move(args), {}, text + "\n", "Error: " + text + "\n" + kRootUsage + "\n", 1};
}

ProgramCase VersionFailure(const char* name, std::vector<std::string> args,
                           const std::string& text) {
  return {name, std::move(args), {}, text + "\n", "Error: " + text + "\n" + kVersionUsage + "\n",
          1};
}

// An unknown command word: the error line and the usage hint on standard error.
ProgramCase LookupFailure(const char* name, std::vector<std::string> args,
                          const std::string& text) {
  return {name,
          std::move(args),
          {},
          text + "\n",
          "Error: " + text + "\nRun 'wavecast --help' for usage.\n",
          1};
}

ProgramCase Help(const char* name, std::vector<std::string> args, const char* golden) {
  return {name, std::move(args), {}, Golden(golden), "", 0};
}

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

    // Suggestions: within edit distance 2 after lower-casing, or a prefix in any case.
    LookupFailure("SuggestsCloseName", {"versio"},
                  "unknown command \"versio\" for \"wavecast\"\n\nDid you mean this?\n\tversion\n"),
    LookupFailure(
        "SuggestsNameInOtherCase", {"VERSION"},
        "unknown command \"VERSION\" for \"wavecast\"\n\nDid you mean this?\n\tversion\n"),
    LookupFailure("SuggestsByPrefix", {"ver"},
                  "unknown command \"ver\" for \"wavecast\"\n\nDid you mean this?\n\tversion\n"),
    LookupFailure("NoSuggestionPastDistanceTwo", {"versionxxx"},
                  "unknown command \"versionxxx\" for \"wavecast\""),
    LookupFailure("HelpIsNeverSuggested", {"hlep"}, "unknown command \"hlep\" for \"wavecast\""),
    LookupFailure("FlagValueIsNotACommandWord", {"--help", "foo", "bar"},
                  "unknown command \"bar\" for \"wavecast\""),

    // Words that lookup passes over or leaves to the flag parser.
    {"TerminatorEndsLookup", {"--", "version"}, {}, "wavvecast called\n", "", 0},
    {"DashAloneBeforeVersion", {"-", "version"}, {}, kVersionLine, "", 0},
    {"HelpFlagSetToFalseRunsTheRoot", {"--help=false"}, {}, "wavvecast called\n", "", 0},
    {"ShortHelpSetToFalseRunsTheRoot", {"-h=F"}, {}, "wavvecast called\n", "", 0},
    {"LastOccurrenceWins", {"--help", "--help=false"}, {}, "wavvecast called\n", "", 0},

    // Flag parse failures: reported with the failing command's usage text.
    RootFailure("UnknownFlag", {"--bogus"}, "unknown flag: --bogus"),
    RootFailure("NoVersionFlag", {"--version"}, "unknown flag: --version"),
    RootFailure("NamesAreNotAbbreviated", {"--he"}, "unknown flag: --he"),
    RootFailure("NamesAreCaseSensitive", {"--HELP"}, "unknown flag: --HELP"),
    RootFailure("FlagErrorWinsOverHelp", {"--bogus", "--help"}, "unknown flag: --bogus"),
    RootFailure("FlagErrorAfterHelp", {"--help", "--bogus"}, "unknown flag: --bogus"),
    RootFailure("UnknownShorthand", {"-v"}, "unknown shorthand flag: 'v' in -v"),
    RootFailure("UnknownShorthandBeforeEquals", {"-x=1"}, "unknown shorthand flag: 'x' in -x=1"),
    RootFailure("UnknownShorthandInGroup", {"-help"}, "unknown shorthand flag: 'e' in -elp"),
    RootFailure("EqualsReadAsShorthand", {"-h="}, "unknown shorthand flag: '=' in -="),
    RootFailure("NonAsciiShorthandShowsFirstByte", {"-\xc3\xa9"},
                "unknown shorthand flag: '\xc3\x83' in -\xc3\xa9"),
    RootFailure("ControlByteShorthandIsEscaped", {"-\x01"},
                "unknown shorthand flag: '\\x01' in -\x01"),
    RootFailure("BadFlagSyntax", {"---x"}, "bad flag syntax: ---x"),
    RootFailure("BadFlagSyntaxEquals", {"--=x"}, "bad flag syntax: --=x"),
    RootFailure("InvalidBoolValue", {"--help=yes"},
                "invalid argument \"yes\" for \"-h, --help\" flag: ParseBool: parsing \"yes\": "
                "invalid syntax"),
    RootFailure("EmptyBoolValue", {"--help="},
                "invalid argument \"\" for \"-h, --help\" flag: ParseBool: parsing \"\": "
                "invalid syntax"),
    RootFailure("BoolValueIsQuoted", {"--help=a\tb"},
                "invalid argument \"a\\tb\" for \"-h, --help\" flag: ParseBool: parsing "
                "\"a\\tb\": invalid syntax"),
    VersionFailure("UnknownFlagOnVersion", {"version", "--bogus"}, "unknown flag: --bogus"),

    // Help texts on standard output.
    Help("ShortHelpFlag", {"-h"}, "help_root"),
    Help("LongHelpFlag", {"--help"}, "help_root"),
    Help("HelpCommand", {"help"}, "help_root"),
    Help("HelpFlagTakesNextWordAsValue", {"--help", "version"}, "help_root"),
    Help("HelpFlagBeforeUnknownWord", {"--help", "foo"}, "help_root"),
    Help("GroupedHelpShorthands", {"-hh"}, "help_root"),
    Help("HelpFlagTrue", {"-h=t"}, "help_root"),
    Help("VersionHelpFlag", {"version", "--help"}, "help_version"),
    Help("VersionHelpFlagExtraWord", {"version", "-h", "extra"}, "help_version"),
    Help("HelpVersion", {"help", "version"}, "help_version"),
    Help("HelpVersionExtraWord", {"help", "version", "extra"}, "help_version"),
    Help("HelpHelp", {"help", "help"}, "help_help"),
    Help("HelpCommandHelpFlag", {"help", "-h"}, "help_help"),
    Help("HelpFlagAfterHelpTopic", {"help", "version", "-h"}, "help_help"),

    // Unknown help topics: the message and the root's usage on standard error, status 0.
    {"UnknownHelpTopic",
     {"help", "bogus"},
     {},
     "",
     "Unknown help topic [`bogus`]\n" + kRootUsageNoFlags,
     0},
    {"UnknownHelpTopicListsAllWords",
     {"help", "bogus", "other"},
     {},
     "",
     "Unknown help topic [`bogus` `other`]\n" + kRootUsageNoFlags,
     0},
    {"UnknownHelpTopicWithBackQuote",
     {"help", "a`b"},
     {},
     "",
     "Unknown help topic [\"a`b\"]\n" + kRootUsageNoFlags,
     0},
    {"RequestCommandIsNoHelpTopic",
     {"help", "__complete"},
     {},
     "",
     "Unknown help topic [`__complete`]\n" + kRootUsageNoFlags,
     0},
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
