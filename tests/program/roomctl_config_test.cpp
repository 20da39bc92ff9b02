// roomctl's settings from its configuration files and ROOMCTL_ variables, as whole runs under
// an environment of only PATH and the case's entries. The cases run in roomctl/, where home/,
// broken/ and typo/ each hold a user's file (.config/roomctl/config.toml) for HOME, and
// team.toml is a file to name with --config.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "golden.h"
#include "run_program.h"

namespace wavecast::program {
namespace {

// Whether this build reads files at all (without toml++ it serves variables only); the cases
// that need files are skipped without them.
constexpr bool kFiles = WAVECAST_CONFIG_FILES != 0;

// One run that is checked in full: both output streams and the exit status are compared, so a case
// also fails on output it did not announce. An empty string in out or err means that stream must
// stay empty.
struct ConfigCase {
  // Becomes the last part of the test's name, so it must be unique within the table and hold only
  // characters GoogleTest accepts there, letters and digits being the plain choice.
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;  // added to DefaultEnv()
  Expected out;
  Expected err;
  // Completion keeps status 0 even over a broken file: CompletionWithABrokenFile expects 0 and
  // finds the failure in the ":1" directive on standard output instead.
  int status;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ConfigCase. Without it a failing parameter would be shown as the raw bytes of the struct.
void PrintTo(const ConfigCase& configCase, std::ostream* os) {
  *os << configCase.name;
}

// Builds the single line a serve run prints. Serving("7000", "info", "") gives "serve port=7000
// log-level=info tls-cert= static-dir= origins=[]" and a newline. The certificate and the static
// folder are fixed as empty, so a case that sets either one needs its own text.
std::string Serving(const std::string& port, const std::string& level, const std::string& origins) {
  return "serve port=" + port + " log-level=" + level + " tls-cert= static-dir= origins=[" +
         origins + "]\n";
}
// The origins that cases using home/ expect when nothing overrides them, joined by a space as
// serve prints them between the brackets.
const std::string kOrigins = "https://a.example https://b.example";
// A relative folder, so it resolves only while the run's working directory is roomctl/. The
// "HOME=" prefix is also what OutputsAndStatus looks for when it decides whether a case needs
// files.
const std::string kHome = "HOME=home";
// The same three rooms as in kCsv. The room without a description keeps its key with an empty
// string here, while its CSV row simply ends after the comma.
const std::string kJson =
    "[{\"name\":\"lobby\",\"description\":\"Where everyone starts\"},"
    "{\"name\":\"dev\",\"description\":\"Builders' corner\"},"
    "{\"name\":\"quiet\",\"description\":\"\"}]\n";
const std::string kCsv =
    "name,description\nlobby,Where everyone starts\ndev,Builders' corner\nquiet,\n";

// Together the cases pin the order of sources: command line, then variable, then file, then
// default. For the port, home/ gives 9000, ROOMCTL_PORT=9100 beats it and --port 9200 beats both.
// An empty variable depends on the kind of flag: ROOMCTL_PORT= leaves 9000 in force, but
// ROOMCTL_ORIGIN= replaces the file's origins with none. The entries copy the string constants
// above, which must stay defined before this table because initialization follows the order of
// definition.
const ConfigCase kCases[] = {
    {"NoFileNoVariables", {"serve"}, {}, Serving("8080", "info", ""), "", 0},
    {"UserFile", {"serve"}, {kHome}, Serving("9000", "debug", kOrigins), "", 0},
    {"VariableOverFile",
     {"serve"},
     {kHome, "ROOMCTL_PORT=9100"},
     Serving("9100", "debug", kOrigins),
     "",
     0},
    {"CommandLineOverVariable",
     {"serve", "--port", "9200"},
     {kHome, "ROOMCTL_PORT=9100"},
     Serving("9200", "debug", kOrigins),
     "",
     0},
    {"ListVariableSplitsAtCommas",
     {"serve"},
     {kHome, "ROOMCTL_ORIGIN=x,y"},
     Serving("9000", "debug", "x y"),
     "",
     0},
    {"EmptyNumberVariableIsUnset",
     {"serve"},
     {kHome, "ROOMCTL_PORT="},
     Serving("9000", "debug", kOrigins),
     "",
     0},
    {"EmptyListVariableIsTheEmptyList",
     {"serve"},
     {kHome, "ROOMCTL_ORIGIN="},
     Serving("9000", "debug", ""),
     "",
     0},
    {"NamedFileInsteadOfTheUsers",
     {"--config", "team.toml", "serve"},
     {kHome},
     Serving("7000", "info", ""),
     "",
     0},
    {"NamedFileFromItsVariable",
     {"serve"},
     {kHome, "ROOMCTL_CONFIG=team.toml"},
     Serving("7000", "info", ""),
     "",
     0},
    {"RelativeXdgConfigHomeIgnored",
     {"serve"},
     {kHome, "XDG_CONFIG_HOME=typo/.config"},
     Serving("9000", "debug", kOrigins),
     "",
     0},
    {"RoomsFileFromTheFile", {"rooms", "list"}, {kHome}, "alpha\nbeta\n", "", 0},
    {"RequiredFlagFromAVariable",
     {"send", "lobby", "chat:message", "hi"},
     {"ROOMCTL_AS=ann"},
     "sent chat:message to lobby as ann: hi\n",
     "",
     0},
    // Completion functions read the effective values; "already given" stays the command line.
    {"CompletionReadsTheFilesRoomsFile",
     {"__complete", "rooms", "join", ""},
     {kHome},
     "alpha\nbeta\n:36\n",
     "Completion ended with directive: ShellCompDirectiveNoFileComp, "
     "ShellCompDirectiveKeepOrder\n",
     0},
    {"TabStillOffersAFlagSetByAVariable",
     {"__complete", "serve", "--p"},
     {"ROOMCTL_PORT=9100"},
     "--port\tport to listen on\n:4\n",
     "Completion ended with directive: ShellCompDirectiveNoFileComp\n",
     0},
    {"CompletionWithABrokenFile",
     {"__complete", "rooms", "join", ""},
     {"HOME=broken"},
     ":1\n",
     "[Debug] [Error] syntax error in broken/.config/roomctl/config.toml:2:8: Error while "
     "parsing key-value pair: expected value, saw '\\n'\n"
     "Completion ended with directive: ShellCompDirectiveError\n",
     0},
    // Of --json and --csv, and of --public and --private, only the highest source counts.
    {"FormatFromTheFile", {"--config", "formats.toml", "rooms", "list"}, {}, kJson, "", 0},
    {"TypedFormatOverTheFiles",
     {"--config", "formats.toml", "rooms", "list", "--csv"},
     {},
     kCsv,
     "",
     0},
    {"VariableFormatOverTheFiles",
     {"--config", "formats.toml", "rooms", "list"},
     {"ROOMCTL_CSV=true"},
     kCsv,
     "",
     0},
    {"AccessFromTheFile",
     {"--config", "formats.toml", "rooms", "create", "den"},
     {},
     "created den (public)\n",
     "",
     0},
    {"TypedAccessOverTheFiles",
     {"--config", "formats.toml", "rooms", "create", "den", "--private"},
     {},
     "created den (private)\n",
     "",
     0},
    {"AccessFromAVariable",
     {"rooms", "create", "den"},
     {"ROOMCTL_PRIVATE=true"},
     "created den (private)\n",
     "",
     0},
    {"CountAndNegationFromVariables",
     {"config", "show", "send"},
     {"ROOMCTL_VERBOSE=3", "ROOMCTL_ACK=false", "ROOMCTL_NO_ACK=true"},
     "ack          false         ROOMCTL_ACK\n"
     "as           \"\"            default\n"
     "config       \"\"            default\n"
     "rooms-file   \"rooms.txt\"   default\n"
     "verbose      3             ROOMCTL_VERBOSE\n",
     "",
     0},
    {"ShowRoot", {"config", "show"}, {kHome}, Golden("config_show_root"), "", 0},
    {"ShowServe",
     {"config", "show", "serve", "--origin", "a", "--origin", "b"},
     {kHome, "ROOMCTL_TLS_CERT=cert.pem"},
     Golden("config_show_serve"),
     "",
     0},
    {"ShowHelp", {"config", "show", "--help"}, {kHome}, Golden("help_config_show"), "", 0},
    {"ShowUnknownCommand",
     {"config", "show", "bogus"},
     {},
     "",
     Golden("config_show_unknown_command"),
     2},
};

class RoomctlConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(RoomctlConfigTest, OutputsAndStatus) {
  const ConfigCase& configCase = GetParam();
  // Derived from the case rather than stored in it: an entry starting with "HOME=" or an argument
  // that is exactly "--config" marks it. ROOMCTL_CONFIG alone does not count;
  // NamedFileFromItsVariable is recognized through its kHome entry.
  const bool needsFiles =
      std::any_of(configCase.env.begin(), configCase.env.end(),
                  [](const std::string& e) { return e.starts_with("HOME="); }) ||
      std::find(configCase.args.begin(), configCase.args.end(), "--config") !=
          configCase.args.end();
  // GTEST_SKIP returns from the test body, so the program is not started at all.
  if (needsFiles && !kFiles) GTEST_SKIP() << "this build reads no configuration files";
  const RunResult result = RunProgram(configCase.args, DefaultEnv(configCase.env));
  // Fatal, unlike the checks below, because the status and output of a run that was cut short
  // would only add misleading failures.
  ASSERT_FALSE(result.timedOut) << "the run did not end";
  // Checked apart from the exit status so that a crash is reported as such.
  EXPECT_EQ(result.termSignal, 0) << "killed by a signal";
  EXPECT_EQ(result.exitStatus, configCase.status);
  ExpectText(configCase.err, result.err, "standard error");
  ExpectText(configCase.out, result.out, "standard output");
}

// The generator appends the case's name, giving for example
// Cases/RoomctlConfigTest.OutputsAndStatus/UserFile, which a test filter can select.
INSTANTIATE_TEST_SUITE_P(Cases, RoomctlConfigTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

// Failed runs: the error line; after a value the command line's variables gave (a usage error,
// status 2) the usage text of the command follows, whose use line is given and which the help
// cases compare whole; a configuration file's error ends the run with status 1 alone.
struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;
  // Held without the leading "Error: " and the final newline, which the test adds. UnknownKey's
  // text ends in a newline of its own, so its output closes with an empty line.
  std::string error;
  // Decides more than skipping: true also means status 1 and nothing after the error, false means
  // status 2 and a usage text. A case whose bad value comes from a variable must therefore set it
  // to false.
  bool needsFiles = true;
  // Read only when needsFiles is false. The default suits the serve cases; another command gives
  // its own, as "rooms list [flags]" does.
  std::string useLine = "serve [flags]";
};

// A rejected value names its source in the message: the variable, as in "(from ROOMCTL_PORT)", or
// the file and line, as in "(from checked.toml:4)". Paths are expected as relative as they were
// given, so HOME=typo leads to "typo/.config/roomctl/config.toml:3".
const FailureCase kFailures[] = {
    {"UnknownKey",
     {"serve"},
     {"HOME=typo"},
     "unknown key \"prot\" in typo/.config/roomctl/config.toml:3\n\nDid you mean this?\n\tport\n"},
    {"InvalidVariable",
     {"serve"},
     {"ROOMCTL_PORT=abc"},
     "invalid argument \"abc\" for \"-p, --port\" flag (from ROOMCTL_PORT): ParseInt: parsing "
     "\"abc\": invalid syntax",
     false},
    {"ChoiceFromAVariable",
     {"serve"},
     {"ROOMCTL_LOG_LEVEL=loud"},
     "invalid argument \"loud\" for \"--log-level\" flag (from ROOMCTL_LOG_LEVEL): must be one "
     "of \"error\", \"warn\", \"info\", \"debug\", \"trace\"",
     false},
    {"MissingNamedFile",
     {"--config", "missing.toml", "serve"},
     {},
     "cannot read configuration file \"missing.toml\": No such file or directory"},
    {"NamedFileIsAFolder",
     {"--config", "home", "serve"},
     {},
     "cannot read configuration file \"home\": Is a directory"},
    {"CheckedValueFromAFile",
     {"--config", "checked.toml", "serve"},
     {},
     "invalid argument \"no-such-password.txt\" for \"--admin-password-file\" flag (from "
     "checked.toml:4): must be an existing file"},
    {"CheckedValueFromAVariable",
     {"serve"},
     {"ROOMCTL_PORT=70000"},
     "invalid argument \"70000\" for \"-p, --port\" flag (from ROOMCTL_PORT): must be between 1 "
     "and 65535",
     false},
    {"BothFormatsFromVariables",
     {"rooms", "list"},
     {"ROOMCTL_JSON=true", "ROOMCTL_CSV=1"},
     "--json and --csv cannot be used together",
     false,
     "rooms list [flags]"},
    {"AllOrNoneAcrossSources",
     {"serve"},
     {"ROOMCTL_ADMIN_USER=root"},
     "--admin-user needs --admin-password-file",
     false},
    {"BooleanVariable",
     {"send", "lobby", "e", "--as", "ann"},
     {"ROOMCTL_ACK=maybe"},
     "invalid argument \"maybe\" for \"--ack\" flag (from ROOMCTL_ACK): ParseBool: parsing "
     "\"maybe\": invalid syntax",
     false,
     "send ROOM EVENT [MESSAGE...] [flags]"},
};

// A separate fixture because a parameterized suite has a single parameter type.
class RoomctlConfigFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RoomctlConfigFailureTest, ErrorLineThenUsage) {
  const FailureCase& failure = GetParam();
  if (failure.needsFiles && !kFiles) GTEST_SKIP() << "this build reads no configuration files";
  const RunResult result = RunProgram(failure.args, DefaultEnv(failure.env));
  EXPECT_EQ(result.exitStatus, failure.needsFiles ? 1 : 2);
  EXPECT_EQ(result.out, "");
  const std::string line = "Error: " + failure.error + "\n";
  // The whole stream is compared here, so a usage text after a file's error would fail the case.
  // The return keeps such cases away from the usage check below.
  if (failure.needsFiles) {
    EXPECT_EQ(result.err, line);
    return;
  }
  // Only the beginning is compared, since the usage text follows.
  EXPECT_EQ(result.err.substr(0, line.size()), line);
  const std::string usage = "Usage:\n  roomctl " + failure.useLine + "\n";
  // Starts exactly where the error line ended, so nothing may stand between the two. For the
  // default use line it expects "Usage:", then "  roomctl serve [flags]"; whatever follows that
  // line is not compared.
  EXPECT_EQ(result.err.substr(line.size(), usage.size()), usage);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomctlConfigFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

}  // namespace
}  // namespace wavecast::program
