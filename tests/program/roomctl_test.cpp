// roomctl's whole-program cases as data: the arguments after the program name, environment
// entries added to the default one, the expected standard output, standard error and exit
// status. The cases run in roomctl/, whose rooms.txt is the default rooms file and other.txt a
// second one; long expected texts are golden files in roomctl/golden/.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "golden.h"
#include "run_program.h"

namespace wavecast::program {
namespace {

struct RoomctlCase {
  const char* name;  // the test's name: letters, digits and underscores
  std::vector<std::string> args;
  std::vector<std::string> env;  // added to DefaultEnv()
  Expected out;
  Expected err;
  int status;
};

void PrintTo(const RoomctlCase& roomctlCase, std::ostream* os) {
  *os << roomctlCase.name;
}

const std::string kGlobalFlags =
    "Global Flags:\n"
    "  -f, --rooms-file string   file that lists the rooms, one per line (default "
    "\"rooms.txt\")\n";
const std::string kServeUsage =
    "Usage:\n"
    "  roomctl serve [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help                help for serve\n"
    "      --log-level string    log verbosity (default \"info\")\n"
    "      --origin strings      allowed origin, repeatable\n"
    "  -p, --port int            port to listen on (default 8080)\n"
    "      --static-dir string   folder served as static files\n"
    "      --tls-cert string     certificate file\n"
    "\n" +
    kGlobalFlags;
const std::string kListUsage =
    "Usage:\n  roomctl rooms list [flags]\n\nFlags:\n  -h, --help   help for list\n\n" +
    kGlobalFlags;
const std::string kJoinUsage =
    "Usage:\n  roomctl rooms join ROOM [flags]\n\nFlags:\n  -h, --help   help for join\n\n" +
    kGlobalFlags;
const std::string kSendUsage =
    "Usage:\n"
    "  roomctl send ROOM EVENT [MESSAGE...] [flags]\n"
    "\n"
    "Flags:\n"
    "      --ack         wait for the acknowledgement\n"
    "      --as string   sender's name\n"
    "  -h, --help        help for send\n"
    "\n" +
    kGlobalFlags;

RoomctlCase Success(const char* name, std::vector<std::string> args, std::string out) {
  return {name, std::move(args), {}, std::move(out), "", 0};
}

RoomctlCase Help(const char* name, std::vector<std::string> args, const char* golden) {
  return {name, std::move(args), {}, Golden(std::string(golden)), "", 0};
}

// A failed execution: the error line, the command's usage text and an empty line on standard
// error; nothing on standard output.
RoomctlCase Failure(const char* name, std::vector<std::string> args, const std::string& usage,
                    const std::string& text) {
  return {name, std::move(args), {}, "", "Error: " + text + "\n" + usage + "\n", 1};
}

std::string Serving(const std::string& settings) {
  return "serve " + settings + "\n";
}
const std::string kDefaults = "port=8080 log-level=info tls-cert= static-dir= origins=[]";
const std::string kPort9000 = "port=9000 log-level=info tls-cert= static-dir= origins=[]";

std::string InvalidPort(const std::string& text, const std::string& reason) {
  return "invalid argument \"" + text + "\" for \"-p, --port\" flag: ParseInt: parsing \"" + text +
         "\": " + reason;
}

const RoomctlCase kCases[] = {
    // Help texts.
    Help("NoArgumentsShowTheRootsHelp", {}, "help_root"),
    Help("RootHelpFlag", {"--help"}, "help_root"),
    Help("RootHelpShorthand", {"-h"}, "help_root"),
    Help("HelpCommand", {"help"}, "help_root"),
    Help("ServeHelpFlag", {"serve", "--help"}, "help_serve"),
    Help("ServeHelpAfterValues", {"serve", "-p", "1", "--origin", "a", "-h"}, "help_serve"),
    Help("HelpServe", {"help", "serve"}, "help_serve"),
    Help("RoomsWithoutSubcommand", {"rooms"}, "help_rooms"),
    Help("RoomsWithAnUnknownWord", {"rooms", "bogus"}, "help_rooms"),
    Help("RoomsListHelp", {"rooms", "list", "--help"}, "help_rooms_list"),
    Help("HelpRoomsJoin", {"help", "rooms", "join"}, "help_rooms_join"),
    Help("SendHelpWithoutTheRequiredFlag", {"send", "-h"}, "help_send"),

    // serve: every way of writing a value.
    Success("ServeDefaults", {"serve"}, Serving(kDefaults)),
    Success("ServeExample",
            {"serve", "-p", "9000", "--origin", "a", "--origin", "b,c", "--log-level", "debug"},
            Serving("port=9000 log-level=debug tls-cert= static-dir= origins=[a b c]")),
    Success("LongFlagThenValue", {"serve", "--port", "9000"}, Serving(kPort9000)),
    Success("LongFlagEqualsValue", {"serve", "--port=9000"}, Serving(kPort9000)),
    Success("ShorthandThenValue", {"serve", "-p", "9000"}, Serving(kPort9000)),
    Success("ShorthandEqualsValue", {"serve", "-p=9000"}, Serving(kPort9000)),
    Success("ShorthandJoinedValue", {"serve", "-p9000"}, Serving(kPort9000)),
    Success("FlagsBeforeTheCommandWord", {"-p", "9000", "serve"}, Serving(kPort9000)),
    Success("LastValueWins", {"serve", "-p", "1", "--port=9000"}, Serving(kPort9000)),
    Success("SignedPort", {"serve", "-p", "+9000"}, Serving(kPort9000)),
    Success("ValueFlagTakesTheNextWordWhateverItIs", {"serve", "--tls-cert", "--static-dir"},
            Serving("port=8080 log-level=info tls-cert=--static-dir static-dir= origins=[]")),
    Success("EveryFlag",
            {"serve", "--tls-cert=a.pem", "--static-dir", "www", "--origin=http://a,http://b",
             "--origin", "https://c", "--log-level=trace", "-p", "443"},
            Serving("port=443 log-level=trace tls-cert=a.pem static-dir=www "
                    "origins=[http://a http://b https://c]")),
    Success("EmptyValues", {"serve", "--tls-cert=", "--origin", ""}, Serving(kDefaults)),
    Success("PersistentFlagWithServe", {"--rooms-file", "serve", "serve"}, Serving(kDefaults)),

    // serve: refusals.
    Failure("LongValueFlagLast", {"serve", "--port"}, kServeUsage,
            "flag needs an argument: --port"),
    Failure("ShorthandValueFlagLast", {"serve", "-p"}, kServeUsage,
            "flag needs an argument: 'p' in -p"),
    Failure("ChoiceFlagLast", {"serve", "--log-level"}, kServeUsage,
            "flag needs an argument: --log-level"),
    Failure("PortNotANumber", {"serve", "--port", "http"}, kServeUsage,
            InvalidPort("http", "invalid syntax")),
    Failure("PortEmpty", {"serve", "-p="}, kServeUsage, InvalidPort("", "invalid syntax")),
    Failure("PortOutOfRange", {"serve", "-p99999999999999999999"}, kServeUsage,
            InvalidPort("99999999999999999999", "value out of range")),
    Failure("UnknownLogLevel", {"serve", "--log-level", "INFO"}, kServeUsage,
            "invalid argument \"INFO\" for \"--log-level\" flag: must be one of \"error\", "
            "\"warn\", \"info\", \"debug\", \"trace\""),
    Failure("ServeTakesNoArguments", {"serve", "now"}, kServeUsage,
            "unknown command \"now\" for \"roomctl serve\""),
    Failure("ServeHasNoSendFlags", {"serve", "--as", "ann"}, kServeUsage, "unknown flag: --as"),
    Failure("FlagErrorWinsOverHelp", {"serve", "--help", "-p"}, kServeUsage,
            "flag needs an argument: 'p' in -p"),

    // rooms list and join, with the rooms file given in every form.
    Success("ListTheDefaultRoomsFile", {"rooms", "list"}, "lobby\ndev\nquiet\n"),
    Success("RoomsFileShorthandFirst", {"-f", "other.txt", "rooms", "list"}, "alpha\nbeta\n"),
    Success("RoomsFileBetweenCommandWords", {"rooms", "--rooms-file", "other.txt", "list"},
            "alpha\nbeta\n"),
    Success("RoomsFileEqualsLast", {"rooms", "list", "--rooms-file=other.txt"}, "alpha\nbeta\n"),
    Success("RoomsFileJoinedShorthand", {"rooms", "list", "-fother.txt"}, "alpha\nbeta\n"),
    Failure("MissingRoomsFile", {"rooms", "list", "-f", "missing.txt"}, kListUsage,
            "cannot read rooms file \"missing.txt\": No such file or directory"),
    Failure("RoomsFileIsAFolder", {"rooms", "list", "-f", "golden"}, kListUsage,
            "cannot read rooms file \"golden\": Is a directory"),
    Failure("ListTakesNoArguments", {"rooms", "list", "all"}, kListUsage,
            "unknown command \"all\" for \"roomctl rooms list\""),
    Success("JoinARoom", {"rooms", "join", "lobby"}, "joined lobby\n"),
    Success("JoinAfterTheTerminator", {"rooms", "join", "--", "-x"}, "joined -x\n"),
    Failure("JoinWithoutARoom", {"rooms", "join"}, kJoinUsage, "accepts 1 arg(s), received 0"),
    Failure("JoinTwoRooms", {"rooms", "join", "a", "b"}, kJoinUsage,
            "accepts 1 arg(s), received 2"),

    // send.
    Success("SendAMessage", {"send", "lobby", "chat:message", "--as", "ann", "hello", "world"},
            "sent chat:message to lobby as ann: hello world\n"),
    Success("SendWithoutMessage", {"send", "--as=ann", "lobby", "user:join"},
            "sent user:join to lobby as ann: \n"),
    Success("SendAckStandsAlone", {"send", "lobby", "chat:typing", "--ack", "true", "--as", "b"},
            "sent chat:typing to lobby as b: true\n"),
    Success("SendMessageAfterTheTerminator",
            {"send", "lobby", "chat:message", "--as", "ann", "--", "--as", "-x"},
            "sent chat:message to lobby as ann: --as -x\n"),
    Failure("SendWithoutSender", {"send", "lobby", "chat:message", "hi"}, kSendUsage,
            "required flag(s) \"as\" not set"),
    Failure("RequiredFlagBeforeTheArgumentRule", {"send"}, kSendUsage,
            "required flag(s) \"as\" not set"),
    Failure("SendWithOneArgument", {"send", "lobby", "--as", "ann"}, kSendUsage,
            "requires at least 2 arg(s), only received 1"),
    Failure("SenderFlagLast", {"send", "lobby", "ev", "--as"}, kSendUsage,
            "flag needs an argument: --as"),
    Failure("AckWithAValue", {"send", "lobby", "ev", "--as", "a", "--ack=maybe"}, kSendUsage,
            "invalid argument \"maybe\" for \"--ack\" flag: ParseBool: parsing \"maybe\": invalid "
            "syntax"),

    // Unknown commands: the lookup's report, and nothing on standard output.
    {"UnknownCommand",
     {"bogus"},
     {},
     "",
     "Error: unknown command \"bogus\" for \"roomctl\"\nRun 'roomctl --help' for usage.\n",
     1},
    {"UnknownCommandWithSuggestion",
     {"serv"},
     {},
     "",
     "Error: unknown command \"serv\" for \"roomctl\"\n\nDid you mean this?\n\tserve\n\tsend\n\n"
     "Run 'roomctl --help' for usage.\n",
     1},
};

class RoomctlTest : public ::testing::TestWithParam<RoomctlCase> {};

TEST_P(RoomctlTest, OutputsAndStatus) {
  const RoomctlCase& roomctlCase = GetParam();
  const RunResult result = RunProgram(roomctlCase.args, DefaultEnv(roomctlCase.env));
  EXPECT_EQ(result.termSignal, 0) << "killed by a signal";
  EXPECT_EQ(result.exitStatus, roomctlCase.status);
  ExpectText(roomctlCase.err, result.err, "standard error");
  ExpectText(roomctlCase.out, result.out, "standard output");
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomctlTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoomctlCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

}  // namespace
}  // namespace wavecast::program
