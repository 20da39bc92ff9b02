// roomctl's whole-program cases as data: the arguments after the program name, environment
// entries added to the default one, the expected standard output, standard error and exit
// status. The cases run in roomctl/, whose rooms.txt is the default rooms file, other.txt a
// second one and unnamed.txt one with lines without a name; long expected texts are golden
// files in roomctl/golden/. Rooms files that cannot be committed are made in a scratch folder.
// Each case runs as a process of its own, and all of them again on one tree in this process.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <wavecast/cmdline/stream.h>

#include "commands.h"
#include "golden.h"
#include "run_program.h"

namespace wavecast::program {
namespace {

// One row of the case table. Rows are filled by position, both by the helper functions below and
// by the two brace-written rows at the end of the table, so the field order is part of the
// contract. out and err have the same type: swapping them would still compile, and each row would
// then be compared with the wrong stream. RoomctlTest checks a run against out, err and status;
// the repeat test uses only name, args and env.
struct RoomctlCase {
  const char* name;  // the test's name: letters, digits and underscores
  std::vector<std::string> args;
  // Each entry is written NAME=value. The child process gets them through DefaultEnv(), while the
  // repeat test splits them at the first '=' and sets them in its own environment, so the '=' must
  // be there.
  std::vector<std::string> env;  // added to DefaultEnv()
  // The whole text of the stream, given as a string or as Golden(). An empty string means that the
  // stream must stay empty, as standard error must for a help request.
  Expected out;
  Expected err;
  // 0 for a success, a help text and any completion request of the table, 1 when roomctl itself
  // fails, such as on a rooms file it cannot read, and 2 for a usage error or an unknown command.
  int status;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of RoomctlCase. Without it the test's parameter would be printed as raw bytes. The name alone
// also keeps the process number, which is part of the scratch paths, out of the printed parameter.
void PrintTo(const RoomctlCase& roomctlCase, std::ostream* os) {
  *os << roomctlCase.name;
}

// The common tail of the usage texts. The strings of this file are built at start-up in the order
// of their definitions, so this one must stay above the usage texts that append it; moved below
// them, it would be read before it is constructed.
const std::string kGlobalFlags =
    "Global Flags:\n"
    "  -f, --rooms-file string   file that lists the rooms, one per line (default "
    "\"rooms.txt\")\n"
    "  -v, --verbose count       more output, repeatable\n";
// Ends in exactly one newline, like the other usage texts, because Failure() adds the one that
// makes the closing empty line. The last line states the rule of the two administrator flags:
// giving one alone is refused with a message that names both, whichever of them was given.
const std::string kServeUsage =
    "Usage:\n"
    "  roomctl serve [flags]\n"
    "\n"
    "Flags:\n"
    "      --admin-password-file string   file that holds the administrator's password\n"
    "      --admin-user string            name of the administrator\n"
    "  -h, --help                         help for serve\n"
    "      --log-level string             log verbosity (one of: error, warn, info, debug, "
    "trace) (default \"info\")\n"
    "      --origin strings               allowed origin, repeatable\n"
    "  -p, --port int                     port to listen on (default 8080)\n"
    "      --static-dir string            folder served as static files\n"
    "      --tls-cert string              certificate file\n"
    "\n" +
    kGlobalFlags + "\nUse together: --admin-user, --admin-password-file\n";
// The flags are listed by name, --csv first, but the group line says --json first. The refusal
// keeps the group's order too: ListAsJsonAndCsv passes --csv before --json and still expects
// "--json and --csv cannot be used together".
const std::string kListUsage =
    "Usage:\n  roomctl rooms list [flags]\n\nFlags:\n"
    "      --csv    print as CSV\n"
    "  -h, --help   help for list\n"
    "      --json   print as JSON\n\n" +
    kGlobalFlags + "\nUse at most one of: --json, --csv\n";
// "Exactly one of" brings two refusals where the "at most one of" of rooms list has one: giving
// neither flag is an error here, as well as giving both. The group is checked before the number of
// arguments, so a bare "rooms create" reports the flags and not the absent name.
const std::string kCreateUsage =
    "Usage:\n  roomctl rooms create NAME [flags]\n\nFlags:\n"
    "  -h, --help      help for create\n"
    "      --private   only invited users may join\n"
    "      --public    anyone may join\n\n" +
    kGlobalFlags + "\nUse exactly one of: --public, --private\n";
// The command has no flag group, so the text stops after the global flags.
const std::string kJoinUsage =
    "Usage:\n  roomctl rooms join ROOM [flags]\n\nFlags:\n  -h, --help   help for join\n\n" +
    kGlobalFlags;
// One line stands for the two spellings --ack and --no-ack, though completion offers them as
// separate flags. The "(required)" mark belongs to this text alone; the completion case for the
// same flag expects "sender's name" without it.
const std::string kSendUsage =
    "Usage:\n"
    "  roomctl send ROOM EVENT [MESSAGE...] [flags]\n"
    "\n"
    "Flags:\n"
    "      --[no-]ack    wait for the acknowledgement\n"
    "      --as string   sender's name (required)\n"
    "  -h, --help        help for send\n"
    "\n" +
    kGlobalFlags;

// A folder of this process's own for the rooms files that cannot be committed, made with them
// when a case names it: a FIFO that nobody writes to, a link to /dev/zero, and files of 1 MiB
// and of one byte more, each one room and blank lines.
const std::string kScratch = "/tmp/roomctl-test-" + std::to_string(getpid());
// These four are only paths, built from kScratch and therefore defined after it. Nothing exists
// under them until ScratchFilesMade() is called, so a test that uses one has to call that first.
const std::string kFifo = kScratch + "/fifo";
const std::string kZero = kScratch + "/zero.txt";
// The two files sit on either side of the size limit: 1048576 bytes must still be read, and
// 1048577 bytes must be refused as larger than 1 MiB.
const std::string kMebibyte = kScratch + "/mebibyte.txt";
const std::string kOverMebibyte = kScratch + "/over.txt";

// Owns the folder at kScratch: the constructor makes it with its four entries, and the destructor
// removes it. Copying is deleted because the end of a copy would remove the folder while the
// original still stands for it. Failures to make an entry are kept in made_ for the caller to
// assert on, whereas a failure to clear or create the folder itself is thrown as a filesystem
// error.
class ScratchFolder {
 public:
  // Makes the entries in turn, and made_ stays true only if each of them worked. Once one has
  // failed, the && chain skips the file writes that follow it.
  ScratchFolder() {
    // A folder left by an ended process of the same number goes first.
    std::filesystem::remove_all(kScratch);
    // Has to come before the entries, since neither mkfifo nor a symbolic link nor fopen creates a
    // parent folder.
    std::filesystem::create_directory(kScratch);
    // Opening a FIFO to read normally blocks until somebody opens it to write, and nobody does
    // here. The cases that name it therefore pass only if roomctl turns it down without waiting
    // for data.
    made_ = mkfifo(kFifo.c_str(), 0600) == 0;
    std::error_code error;
    // The overload with an error code does not throw, so a failed link ends up in made_ like the
    // other entries. Reading through the link would give zero bytes without end, which is why
    // roomctl is expected to answer "not a regular file".
    std::filesystem::create_symlink("/dev/zero", kZero, error);
    made_ = made_ && !error;
    // The room's line is 28 bytes long, so the resize below adds 1048548 newlines to reach
    // 1048576. Blank lines are no rooms, which is why listing the file is expected to print
    // "lobby" and nothing else.
    std::string rooms = "lobby\tWhere everyone starts\n";
    rooms.resize(std::size_t{1} << 20, '\n');
    // The second file is the same text with one more newline, so the two differ in size but not in
    // rooms: a different answer can come only from the limit.
    made_ = made_ && Write(kMebibyte, rooms) && Write(kOverMebibyte, rooms + "\n");
  }
  // Removing the tree deletes the symbolic link itself and does not follow it, so /dev/zero is
  // left alone.
  ~ScratchFolder() { std::filesystem::remove_all(kScratch); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // False if the FIFO, the link or one of the two files could not be made; callers assert on it
  // before they run a case.
  bool Made() const { return made_; }

 private:
  // Writes the bytes as they are, replacing a file that is already there, and returns true only
  // when they have all been handed over and the file has been closed without an error.
  static bool Write(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands on the left so that it runs even after a short write; the other way round, &&
    // would skip it and leave the file open. Its result counts because buffered bytes may reach
    // the file only here, for example when the disk is full.
    return std::fclose(out) == 0 && written;
  }

  // Starts false, so the folder counts as made only after the constructor has seen its steps
  // succeed.
  bool made_ = false;
};

// Whether the scratch files are there, made on the first call; they go when the process ends.
bool ScratchFilesMade() {
  // Built on the first call, so a run that needs no scratch file makes no folder. It is also
  // destroyed before kScratch, which was constructed earlier, so the destructor can still read the
  // path. If the constructor throws, the variable stays unbuilt and the next call tries again.
  static const ScratchFolder folder;
  return folder.Made();
}

// A run that ends with status 0, prints exactly this text and leaves standard error empty. The
// text has to bring its own final newline, since none is added here.
RoomctlCase Success(const char* name, std::vector<std::string> args, std::string out) {
  return {name, std::move(args), {}, std::move(out), "", 0};
}

// Help asked for in any form goes to standard output with status 0. Several cases name the same
// golden text, such as "help_root" for no arguments, --help, -h and help, which holds those forms
// to the same answer.
RoomctlCase Help(const char* name, std::vector<std::string> args, const char* golden) {
  return {name, std::move(args), {}, Golden(std::string(golden)), "", 0};
}

// A usage error of an execution: the error line, the command's usage text and an empty line on
// standard error; nothing on standard output; status 2.
RoomctlCase Failure(const char* name, std::vector<std::string> args, const std::string& usage,
                    const std::string& text) {
  // usage already ends its last line, so the final newline makes the empty line. A text with a
  // suggestion ends in a newline of its own: "unknown flag: --prot", the suggestion and that
  // newline are followed by the one added here, which leaves an empty line before "Usage:".
  return {name, std::move(args), {}, "", "Error: " + text + "\n" + usage + "\n", 2};
}

// roomctl's own failure: the error line alone; status 1.
RoomctlCase OwnFailure(const char* name, std::vector<std::string> args, const std::string& text) {
  // The command line itself was valid here, so no usage text is expected after the error. An
  // unreadable rooms file is the typical case: its message names the file and the reason.
  return {name, std::move(args), {}, "", "Error: " + text + "\n", 1};
}

// The line that serve prints for its settings. Origins from all the --origin flags end up in one
// list, split at commas and joined with spaces: "--origin a --origin b,c" gives origins=[a b c],
// and an empty value adds nothing. The administrator flags and --verbose do not show in the line,
// so cases that give only those still expect kDefaults.
std::string Serving(const std::string& settings) {
  return "serve " + settings + "\n";
}
// The settings of a plain "serve". Cases also use it to show that a flag was accepted without
// changing a setting, for instance "-vvv serve", where the word after the counted flag must be
// taken as the command.
const std::string kDefaults = "port=8080 log-level=info tls-cert= static-dir= origins=[]";
// Shared by the different spellings of one value, such as "--port 9000", "--port=9000", "-p=9000"
// and "-p9000", so that they are held to the same result.
const std::string kPort9000 = "port=9000 log-level=info tls-cert= static-dir= origins=[]";

// The refusal of text that cannot be turned into a number. It quotes the text twice, once as the
// flag's value and once as what was parsed. The reason is "invalid syntax" for "http" and for an
// empty value, and "value out of range" for twenty nines, which overflow the integer.
std::string InvalidPort(const std::string& text, const std::string& reason) {
  return "invalid argument \"" + text + "\" for \"-p, --port\" flag: ParseInt: parsing \"" + text +
         "\": " + reason;
}

// The refusal of a number that parses but is no usable port: -1, 0 and 65536 come here, while 1
// and 65535 are accepted. A number too large to parse gets InvalidPort()'s message instead,
// because parsing comes before this check.
std::string PortOutsideRange(const std::string& text) {
  return "invalid argument \"" + text + "\" for \"-p, --port\" flag: must be between 1 and 65535";
}

// A completion request: the answer on standard output, the closing line with the directive's
// names on standard error, and status 0 whatever the answer.
RoomctlCase Request(const char* name, std::vector<std::string> args, std::string answer,
                    const std::string& directiveNames, std::vector<std::string> env = {}) {
  // answer holds the candidates and, as its last line, a colon and the directive's number; the
  // names on standard error have to spell out that same number. The number is a sum of flags: 4 is
  // NoFileComp, 32 is KeepOrder, so ":36" goes with both names, and ":0" goes with Default. env
  // comes last among the parameters because few cases need it, but third in the row.
  return {name,
          std::move(args),
          std::move(env),
          std::move(answer),
          "Completion ended with directive: " + directiveNames + "\n",
          0};
}

// Goes with an answer that ends in ":4": the shell must not fall back to file names when there is
// no candidate.
const std::string kNoFile = "ShellCompDirectiveNoFileComp";
// Goes with ":36", which is 4 + 32. It is expected where the order carries meaning, as for the log
// levels from error to trace and the rooms in file order, which a shell would otherwise sort.
const std::string kNoFileKeepOrder = "ShellCompDirectiveNoFileComp, ShellCompDirectiveKeepOrder";
// Goes with ":8". The lines of such an answer are file extensions to filter by, not candidates:
// "txt" asks the shell to offer the files that end in .txt.
const std::string kFileExt = "ShellCompDirectiveFilterFileExt";
// The rooms of rooms.txt in file order, blank lines skipped, as candidates.
const std::string kRooms = "lobby\tWhere everyone starts\ndev\tBuilders' corner\nquiet\n";
// The _activeHelp_ prefix marks a line as a message for the user and not as a candidate to insert.
// The file name is part of the text, so this fits only cases that pass missing.txt as the rooms
// file. With active help switched off the answer is just the directive line.
const std::string kMissingHelp = "_activeHelp_ no rooms file: missing.txt\n";
// Expected for each word of the message, the first one and later ones alike, because from the
// third argument of send on there is nothing left to propose.
const std::string kMessageHelp = "_activeHelp_ the rest of the line is the message\n";

// The flags that every command inherits from the root, offered first.
const std::string kInheritedFlags =
    "--rooms-file\tfile that lists the rooms, one per line\n-f\tfile that lists the rooms, one per "
    "line\n--verbose\tmore output, repeatable\n-v\tmore output, repeatable\n";

// Both tests read this table, so a new row is run as a process and in the shuffled rounds without
// further work. Names must be unique, because GoogleTest refuses two parameters with the same
// name. The rows copy the strings defined above when the program starts, so a constant used here
// must be defined before the table. A scratch path has to be an argument of its own, as in {"-f",
// kFifo}, because RoomctlTest recognises it by the start of the argument.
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
    Help("RoomsCreateHelp", {"rooms", "create", "-h"}, "help_rooms_create"),
    Help("HelpWinsOverAFlagGroup", {"rooms", "create", "--public", "--private", "-h"},
         "help_rooms_create"),
    Help("SendHelpWithoutTheRequiredFlag", {"send", "-h"}, "help_send"),
    // roomctl asks for all eight shells; tcsh shows no descriptions, so it has no flag for them.
    Help("CompletionListsEightShells", {"completion", "--help"}, "help_completion"),
    Help("NushellHelp", {"completion", "nushell", "--help"}, "help_completion_nushell"),
    Help("ElvishHelp", {"completion", "elvish", "--help"}, "help_completion_elvish"),
    Help("XonshHelp", {"completion", "xonsh", "--help"}, "help_completion_xonsh"),
    Help("TcshHelp", {"completion", "tcsh", "--help"}, "help_completion_tcsh"),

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
    // A counted flag stands alone, so the next word is the command.
    Success("CountedVerbose", {"-vvv", "serve"}, Serving(kDefaults)),
    Success("CountedVerboseEveryForm", {"-v", "serve", "--verbose", "-vv", "--verbose=4"},
            Serving(kDefaults)),
    Success("LowestAndHighestPort", {"serve", "-p", "1", "--port", "65535"},
            Serving("port=65535 log-level=info tls-cert= static-dir= origins=[]")),
    Success("AdministratorTogether",
            {"serve", "--admin-user", "ann", "--admin-password-file", "rooms.txt"},
            Serving(kDefaults)),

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
    // The word after --port is still its value, and now checked.
    Failure("NegativePort", {"serve", "--port", "-1"}, kServeUsage, PortOutsideRange("-1")),
    Failure("PortZero", {"serve", "-p0"}, kServeUsage, PortOutsideRange("0")),
    Failure("PortAboveTheRange", {"serve", "--port=65536"}, kServeUsage, PortOutsideRange("65536")),
    Failure("AdministratorWithoutPasswordFile", {"serve", "--admin-user", "ann"}, kServeUsage,
            "--admin-user needs --admin-password-file"),
    Failure("PasswordFileWithoutAdministrator", {"serve", "--admin-password-file=rooms.txt"},
            kServeUsage, "--admin-password-file needs --admin-user"),
    Failure("MissingPasswordFile",
            {"serve", "--admin-user", "ann", "--admin-password-file", "missing.txt"}, kServeUsage,
            "invalid argument \"missing.txt\" for \"--admin-password-file\" flag: must be an "
            "existing file"),
    Failure("PasswordFileIsAFolder", {"serve", "--admin-password-file", "golden"}, kServeUsage,
            "invalid argument \"golden\" for \"--admin-password-file\" flag: must be an existing "
            "file"),
    Failure("MistypedFlagIsSuggested", {"serve", "--prot", "1"}, kServeUsage,
            "unknown flag: --prot\n\nDid you mean this?\n\t--port\n"),
    Failure("MistypedShorthandIsNot", {"serve", "-P", "1"}, kServeUsage,
            "unknown shorthand flag: 'P' in -P"),
    Failure("VerboseNotANumber", {"-v=x", "serve"}, kServeUsage,
            "invalid argument \"x\" for \"-v, --verbose\" flag: ParseInt: parsing \"x\": invalid "
            "syntax"),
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
    Success("ListAsJson", {"rooms", "list", "--json"},
            "[{\"name\":\"lobby\",\"description\":\"Where everyone starts\"},"
            "{\"name\":\"dev\",\"description\":\"Builders' corner\"},"
            "{\"name\":\"quiet\",\"description\":\"\"}]\n"),
    Success("ListAsCsv", {"rooms", "list", "--csv"},
            "name,description\nlobby,Where everyone starts\ndev,Builders' corner\nquiet,\n"),
    Success(
        "ListAsJsonFromOtherFile", {"rooms", "list", "--json", "-f", "other.txt"},
        "[{\"name\":\"alpha\",\"description\":\"\"},{\"name\":\"beta\",\"description\":\"\"}]\n"),
    Failure("ListAsJsonAndCsv", {"rooms", "list", "--csv", "--json"}, kListUsage,
            "--json and --csv cannot be used together"),
    // A flag given counts, whatever its value.
    Failure("ListAsJsonAndNotCsv", {"rooms", "list", "--json", "--csv=false"}, kListUsage,
            "--json and --csv cannot be used together"),
    Success("CreateAPublicRoom", {"rooms", "create", "lounge", "--public"},
            "created lounge (public)\n"),
    Success("CreateAPrivateRoom", {"rooms", "create", "--private", "vault"},
            "created vault (private)\n"),
    Failure("CreateWithoutAccess", {"rooms", "create", "lounge"}, kCreateUsage,
            "one of --public, --private is required"),
    Failure("CreatePublicAndPrivate", {"rooms", "create", "lounge", "--public", "--private"},
            kCreateUsage, "--public and --private cannot be used together"),
    // The flag group before the argument rule.
    Failure("CreateWithoutAnything", {"rooms", "create"}, kCreateUsage,
            "one of --public, --private is required"),
    Failure("CreateWithoutAName", {"rooms", "create", "--public"}, kCreateUsage,
            "accepts 1 arg(s), received 0"),
    Success("RoomsFileShorthandFirst", {"-f", "other.txt", "rooms", "list"}, "alpha\nbeta\n"),
    Success("RoomsFileBetweenCommandWords", {"rooms", "--rooms-file", "other.txt", "list"},
            "alpha\nbeta\n"),
    Success("RoomsFileEqualsLast", {"rooms", "list", "--rooms-file=other.txt"}, "alpha\nbeta\n"),
    Success("RoomsFileJoinedShorthand", {"rooms", "list", "-fother.txt"}, "alpha\nbeta\n"),
    OwnFailure("MissingRoomsFile", {"rooms", "list", "-f", "missing.txt"},
               "cannot read rooms file \"missing.txt\": No such file or directory"),
    OwnFailure("RoomsFileIsAFolder", {"rooms", "list", "-f", "golden"},
               "cannot read rooms file \"golden\": Is a directory"),
    // Files that reading would hang on or never finish, and one just too large.
    OwnFailure("RoomsFileIsAFifo", {"rooms", "list", "-f", kFifo},
               "cannot read rooms file \"" + kFifo + "\": not a regular file"),
    OwnFailure("RoomsFileIsALinkToDevZero", {"rooms", "list", "-f", kZero},
               "cannot read rooms file \"" + kZero + "\": not a regular file"),
    Success("RoomsFileOfOneMebibyte", {"rooms", "list", "-f", kMebibyte}, "lobby\n"),
    OwnFailure("RoomsFileOverOneMebibyte", {"rooms", "list", "-f", kOverMebibyte},
               "cannot read rooms file \"" + kOverMebibyte + "\": larger than 1 MiB"),
    Success("LinesWithoutANameAreSkipped", {"rooms", "list", "-f", "unnamed.txt"}, "lobby\n"),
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
    Success("SendNoAckStandsAlone", {"send", "--no-ack", "lobby", "chat:typing", "--as", "b"},
            "sent chat:typing to lobby as b: \n"),
    Success("SendAckThenNoAck", {"send", "lobby", "ev", "--ack", "--no-ack", "--as=b"},
            "sent ev to lobby as b: \n"),
    Failure("NoAckWithAValue", {"send", "lobby", "ev", "--as", "a", "--no-ack=true"}, kSendUsage,
            "invalid argument \"true\" for \"--no-ack\" flag: takes no value"),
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

    // Completion requests: commands and flags, then every source of arguments and values.
    Request("ShellNamesInNameOrder", {"__complete", "completion", ""},
            "bash\tGenerate the autocompletion script for bash\n"
            "elvish\tGenerate the autocompletion script for elvish\n"
            "fish\tGenerate the autocompletion script for fish\n"
            "nushell\tGenerate the autocompletion script for nushell\n"
            "powershell\tGenerate the autocompletion script for powershell\n"
            "tcsh\tGenerate the autocompletion script for tcsh\n"
            "xonsh\tGenerate the autocompletion script for xonsh\n"
            "zsh\tGenerate the autocompletion script for zsh\n:4\n",
            kNoFile),
    Request("NushellFlags", {"__complete", "completion", "nushell", "-"},
            kInheritedFlags + "--help\thelp for nushell\n-h\thelp for nushell\n"
                              "--no-descriptions\tdisable completion descriptions\n:4\n",
            kNoFile),
    Request("TcshFlagsWithoutDescriptionsSwitch", {"__complete", "completion", "tcsh", "-"},
            kInheritedFlags + "--help\thelp for tcsh\n-h\thelp for tcsh\n:4\n", kNoFile),
    Request("CompleteCommands", {"__complete", ""},
            "completion\tGenerate the autocompletion script for the specified shell\n"
            "help\tHelp about any command\n"
            "rooms\tList and join rooms\n"
            "send\tSend an event to a room\n"
            "serve\tStart the server (this example prints its settings)\n:4\n",
            kNoFile),
    Request("CompleteRoomsSubcommands", {"__complete", "rooms", ""},
            "create\tCreate a room\njoin\tJoin a room\nlist\tPrint the rooms\n:4\n", kNoFile),
    Request("CompleteServeFlags", {"__complete", "serve", "-"},
            "--rooms-file\tfile that lists the rooms, one per line\n"
            "-f\tfile that lists the rooms, one per line\n"
            "--verbose\tmore output, repeatable\n-v\tmore output, repeatable\n"
            "--admin-password-file\tfile that holds the administrator's password\n"
            "--admin-user\tname of the administrator\n"
            "--help\thelp for serve\n-h\thelp for serve\n"
            "--log-level\tlog verbosity\n"
            "--origin\tallowed origin, repeatable\n"
            "--port\tport to listen on\n-p\tport to listen on\n"
            "--static-dir\tfolder served as static files\n"
            "--tls-cert\tcertificate file\n:4\n",
            kNoFile),
    // A given flag is offered no more, but the list flag may be given again.
    Request("CompleteFlagsNotYetGiven",
            {"__complete", "serve", "--port", "9000", "--origin", "a", "-f", "x", "-vv", "--"},
            "--verbose\tmore output, repeatable\n"
            "--admin-password-file\tfile that holds the administrator's password\n"
            "--admin-user\tname of the administrator\n"
            "--help\thelp for serve\n--log-level\tlog verbosity\n"
            "--origin\tallowed origin, repeatable\n"
            "--static-dir\tfolder served as static files\n--tls-cert\tcertificate file\n:4\n",
            kNoFile),
    // A required flag is a flag name like any other, and no candidate by itself.
    Request("CompleteSendFlags", {"__complete", "send", "--"},
            "--rooms-file\tfile that lists the rooms, one per line\n"
            "--verbose\tmore output, repeatable\n"
            "--ack\twait for the acknowledgement\n--no-ack\twait for the acknowledgement\n"
            "--as\tsender's name\n--help\thelp for send\n:4\n",
            kNoFile),
    Request("CompleteSendFlagsAfterNoAck", {"__complete", "send", "--no-ack", "--a"},
            "--as\tsender's name\n:4\n", kNoFile),
    // Once one of --json and --csv is given, the other is offered no more.
    Request("CompleteListFlagsAfterJson", {"__complete", "rooms", "list", "--json", "--"},
            "--rooms-file\tfile that lists the rooms, one per line\n"
            "--verbose\tmore output, repeatable\n--help\thelp for list\n:4\n",
            kNoFile),
    Request("CompleteCreateFlagsAfterPublic", {"__complete", "rooms", "create", "--public", "--p"},
            ":4\n", kNoFile),
    Request("CompleteCreateName", {"__complete", "rooms", "create", ""}, ":4\n", kNoFile),
    Request("CompletePasswordFile", {"__complete", "serve", "--admin-password-file", ""}, ":0\n",
            "ShellCompDirectiveDefault"),
    Request("CompleteServeArguments", {"__complete", "serve", ""}, ":4\n", kNoFile),
    Request("CompleteRoomsFile", {"__complete", "-f", ""}, "txt\n:8\n", kFileExt),
    Request("CompleteRoomsFileAfterEquals", {"__complete", "--rooms-file="}, "txt\n:8\n", kFileExt),
    Request("CompleteInheritedRoomsFile", {"__complete", "rooms", "join", "-f", ""}, "txt\n:8\n",
            kFileExt),
    Request("CompletePort", {"__complete", "serve", "--port", ""}, ":4\n", kNoFile),
    Request("CompletePortShorthand", {"__complete", "serve", "-p", ""}, ":4\n", kNoFile),
    Request("CompleteLogLevels", {"__complete", "serve", "--log-level", ""},
            "error\nwarn\ninfo\ndebug\ntrace\n:36\n", kNoFileKeepOrder),
    Request("CompleteLogLevelAfterEquals", {"__complete", "serve", "--log-level=d"}, "debug\n:36\n",
            kNoFileKeepOrder),
    Request("CompleteLogLevelNoMatch", {"__complete", "serve", "--log-level", "x"}, ":36\n",
            kNoFileKeepOrder),
    Request("CompleteTlsCert", {"__complete", "serve", "--tls-cert", ""}, "pem\ncrt\n:8\n",
            kFileExt),
    Request("CompleteStaticDir", {"__complete", "serve", "--static-dir", ""}, ":16\n",
            "ShellCompDirectiveFilterDirs"),
    Request("CompleteOrigin", {"__complete", "serve", "--origin", ""}, "http://\nhttps://\n:6\n",
            "ShellCompDirectiveNoSpace, ShellCompDirectiveNoFileComp"),
    Request("CompleteOriginAfterEquals", {"__complete", "serve", "--origin=https"},
            "https://\n:6\n", "ShellCompDirectiveNoSpace, ShellCompDirectiveNoFileComp"),
    Request("CompleteRoomsListArguments", {"__complete", "rooms", "list", ""}, ":4\n", kNoFile),
    Request("CompleteJoinRooms", {"__complete", "rooms", "join", ""}, kRooms + ":36\n",
            kNoFileKeepOrder),
    Request("CompleteJoinRoomPrefix", {"__complete", "rooms", "join", "d"},
            "dev\tBuilders' corner\n:36\n", kNoFileKeepOrder),
    Request("CompleteJoinNoRoomMatches", {"__complete", "rooms", "join", "x"}, ":36\n",
            kNoFileKeepOrder),
    Request("CompleteJoinRoomsFileShorthandBefore",
            {"__complete", "-f", "other.txt", "rooms", "join", ""}, "alpha\nbeta\n:36\n",
            kNoFileKeepOrder),
    Request("CompleteJoinRoomsFileEqualsBefore",
            {"__complete", "rooms", "join", "--rooms-file=other.txt", ""}, "alpha\nbeta\n:36\n",
            kNoFileKeepOrder),
    Request("CompleteJoinWithoutDescriptions", {"__completeNoDesc", "rooms", "join", ""},
            "lobby\ndev\nquiet\n:36\n", kNoFileKeepOrder),
    Request("CompleteJoinMissingRoomsFile",
            {"__complete", "rooms", "join", "-f", "missing.txt", ""}, kMissingHelp + ":4\n",
            kNoFile),
    // Active help is off by roomctl's own variable or the layer-wide one, not by another
    // program's.
    Request("CompleteJoinMissingRoomsFileActiveHelpOff",
            {"__complete", "rooms", "join", "-f", "missing.txt", ""}, ":4\n", kNoFile,
            {"ROOMCTL_ACTIVE_HELP=0"}),
    Request("CompleteJoinMissingRoomsFileAllActiveHelpOff",
            {"__complete", "rooms", "join", "-f", "missing.txt", ""}, ":4\n", kNoFile,
            {"CMDLINE_ACTIVE_HELP=0"}),
    Request("CompleteJoinMissingRoomsFileOtherProgramsActiveHelpOff",
            {"__complete", "rooms", "join", "-f", "missing.txt", ""}, kMissingHelp + ":4\n",
            kNoFile, {"WAVECAST_ACTIVE_HELP=0", "ROOMCTL_ACTIVE_HELP=1"}),
    Request("CompleteJoinUnreadableRoomsFile", {"__complete", "-f", "golden", "rooms", "join", ""},
            ":1\n", "ShellCompDirectiveError"),
    Request("CompleteJoinRoomsFileIsAFifo", {"__complete", "-f", kFifo, "rooms", "join", ""},
            ":1\n", "ShellCompDirectiveError"),
    Request("CompleteJoinRoomsFileIsALinkToDevZero",
            {"__complete", "-f", kZero, "rooms", "join", ""}, ":1\n", "ShellCompDirectiveError"),
    Request("CompleteJoinRoomsFileOfOneMebibyte",
            {"__complete", "-f", kMebibyte, "rooms", "join", ""},
            "lobby\tWhere everyone starts\n:36\n", kNoFileKeepOrder),
    Request("CompleteJoinRoomsFileOverOneMebibyte",
            {"__complete", "-f", kOverMebibyte, "rooms", "join", ""}, ":1\n",
            "ShellCompDirectiveError"),
    // A line's description is never offered as a room.
    Request("CompleteJoinSkipsLinesWithoutAName",
            {"__complete", "-f", "unnamed.txt", "rooms", "join", ""},
            "lobby\tWhere everyone starts\n:36\n", kNoFileKeepOrder),
    Request("CompleteJoinAfterTheRoom", {"__complete", "rooms", "join", "lobby", ""}, ":4\n",
            kNoFile),
    Request("CompleteSendRoom", {"__complete", "send", ""}, kRooms + ":36\n", kNoFileKeepOrder),
    Request("CompleteSendRoomAfterABooleanFlag", {"__complete", "send", "--ack", ""},
            kRooms + ":36\n", kNoFileKeepOrder),
    Request("CompleteSendRoomFromOtherFile", {"__complete", "-f", "other.txt", "send", "b"},
            "beta\n:36\n", kNoFileKeepOrder),
    Request("CompleteSendEvents", {"__complete", "send", "lobby", ""},
            "chat:message\nchat:typing\nuser:join\nuser:leave\n:4\n", kNoFile),
    Request("CompleteSendChatEvents", {"__complete", "send", "--as", "ann", "lobby", "chat:"},
            "chat:message\nchat:typing\n:4\n", kNoFile),
    Request("CompleteSendMessage", {"__complete", "send", "lobby", "chat:message", ""},
            kMessageHelp + ":4\n", kNoFile),
    Request("CompleteSendMessageLater", {"__complete", "send", "lobby", "chat:message", "hi", "t"},
            kMessageHelp + ":4\n", kNoFile),
    Request("CompleteSender", {"__complete", "send", "--as", ""}, ":0\n",
            "ShellCompDirectiveDefault"),

    // Unknown commands: the lookup's report, nothing on standard output, and the status of a
    // usage error.
    {"UnknownCommand",
     {"bogus"},
     {},
     "",
     "Error: unknown command \"bogus\" for \"roomctl\"\nRun 'roomctl --help' for usage.\n",
     2},
    {"UnknownCommandWithSuggestion",
     {"serv"},
     {},
     "",
     "Error: unknown command \"serv\" for \"roomctl\"\n\nDid you mean this?\n\tserve\n\tsend\n\n"
     "Run 'roomctl --help' for usage.\n",
     2},
};

// Adds nothing to the fixture but the parameter type; each case reaches the test body through
// GetParam().
class RoomctlTest : public ::testing::TestWithParam<RoomctlCase> {};

// Runs one case in a new process and compares how it ended and what it wrote with the row. The
// checks after the timeout are EXPECTs, so a failing run reports its signal, its status and both
// streams at once.
TEST_P(RoomctlTest, OutputsAndStatus) {
  const RoomctlCase& roomctlCase = GetParam();
  // Only a case that names a scratch path pays for making the files. The test looks at the start
  // of each argument, so a path joined to its flag, as in "--rooms-file=" followed by the path,
  // would not be noticed and the files might not be there.
  const bool scratch =
      std::any_of(roomctlCase.args.begin(), roomctlCase.args.end(),
                  [](const std::string& arg) { return arg.starts_with(kScratch); });
  if (scratch) {
    // Stops the case here, since roomctl would otherwise report a file that does not exist and the
    // failure would look like a wrong error message.
    ASSERT_TRUE(ScratchFilesMade()) << "cannot make the files in " << kScratch;
  }
  // The case's entries go on top of the default environment, which is how the active help cases
  // switch the messages off for one run.
  const RunResult result = RunProgram(roomctlCase.args, DefaultEnv(roomctlCase.env));
  // A run that was cut short has no status or complete output to compare, so the test ends here.
  // This is where reading the FIFO or /dev/zero without end would show.
  ASSERT_FALSE(result.timedOut) << "the run did not end";
  // Checked apart from the status because a process ended by a signal has no exit status of its
  // own; 0 means that no signal ended it.
  EXPECT_EQ(result.termSignal, 0) << "killed by a signal";
  EXPECT_EQ(result.exitStatus, roomctlCase.status);
  ExpectText(roomctlCase.err, result.err, "standard error");
  ExpectText(roomctlCase.out, result.out, "standard output");
}

// The last argument names each test after its row, as in
// Cases/RoomctlTest.OutputsAndStatus/ServeDefaults, so that a filter can pick one case. Without it
// the tests would be numbered, and inserting a row would shift the names of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, RoomctlTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoomctlCase>& paramInfo) {
                           return std::string(paramInfo.param.name);
                         });

// The environment that the cases set, as a fresh process of theirs gets it: the variables that
// any case sets, and those that the layer reads, unset in this process until a case sets them;
// put back as they were when the test ends.
class CaseEnvironment {
 public:
  // Saves and then unsets each name in turn. A name may occur more than once, and from its second
  // occurrence on it is saved as unset, because the first pass has already removed it. That does
  // no harm as long as the destructor goes backwards.
  CaseEnvironment() {
    // Listed by hand so that they are cleared even if no case sets them; BASH_COMP_DEBUG_FILE, for
    // one, appears in no row. A value left over from the user's shell could otherwise change the
    // answers of this process but not those of the fresh ones.
    std::vector<std::string> names = {"BASH_COMP_DEBUG_FILE", "CMDLINE_ACTIVE_HELP",
                                      "ROOMCTL_ACTIVE_HELP"};
    for (const RoomctlCase& roomctlCase : kCases) {
      // Takes the part before the first '=', so a value may contain further ones.
      for (const std::string& entry : roomctlCase.env)
        names.push_back(entry.substr(0, entry.find('=')));
    }
    for (const std::string& name : names) {
      // A null pointer means that the variable is not set, which is kept apart from one set to an
      // empty value. The value is copied into a string before unsetenv, after which the pointer
      // may no longer be valid.
      const char* value = std::getenv(name.c_str());
      saved_.emplace_back(name,
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name.c_str());
    }
  }
  ~CaseEnvironment() {
    // Backwards, so that the first saved value of a repeated name is put back last. If
    // ROOMCTL_ACTIVE_HELP was "1" at the start, it is saved as "1" and then, for the rows that set
    // it, as unset. In reverse, the unset entries are applied first and "1" stays; forwards, the
    // variable would end up removed.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        // The final 1 lets setenv replace a value that the last case may have left behind. An
        // empty saved value is set again as empty, not removed.
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  CaseEnvironment(const CaseEnvironment&) = delete;
  CaseEnvironment& operator=(const CaseEnvironment&) = delete;

  // Sets the case's entries, once the previous case's are unset.
  void Enter(const RoomctlCase& roomctlCase) {
    // Unsetting is enough to return to the starting point, because the constructor has already
    // removed these names. Without this step a case with ROOMCTL_ACTIVE_HELP=0 would silence the
    // active help of the cases that follow it.
    for (const std::string& name : set_)
      unsetenv(name.c_str());
    set_.clear();
    for (const std::string& entry : roomctlCase.env) {
      // Everything after the first '=' is the value. An entry needs that '=': with none, eq + 1
      // would wrap round to 0 and the whole entry would be taken as the value.
      const std::size_t eq = entry.find('=');
      set_.push_back(entry.substr(0, eq));
      // setenv copies both strings, so the temporary made for the value may go at the end of the
      // statement. The name is recorded first, for the next call to unset.
      setenv(set_.back().c_str(), entry.substr(eq + 1).c_str(), 1);
    }
  }

 private:
  // Names with their values from before the test, in the order in which they were unset; an empty
  // optional stands for a variable that was not set. The order matters because names can repeat.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  // The names that the current case has set, empty when it sets none. Only these are cleared by
  // the next Enter().
  std::vector<std::string> set_;
};

// One tree serves many runs: roomctl's tree, run in this process 100 times over, each time
// through all its whole-program cases in another shuffled order, answers every case exactly as
// a fresh process of roomctl answers it.
TEST(RoomctlRepeatTest, EveryRunOfOneTreeAnswersAsAFreshProcess) {
  constexpr std::size_t kRounds = 100;
  // The size comes from the array's type, so it is a constant even though the rows themselves are
  // built when the program starts.
  constexpr std::size_t kCount = std::size(kCases);
  // Asked for without looking at the arguments, since this test runs the whole table, scratch
  // cases included.
  ASSERT_TRUE(ScratchFilesMade()) << "cannot make the files in " << kScratch;
  // Holds one result for each row, at the row's own index, so an index into kCases is also the
  // index of the answer to expect. It is complete before the rounds start and does not change
  // after that.
  std::vector<RunResult> fresh;
  for (const RoomctlCase& roomctlCase : kCases)
    fresh.push_back(RunProgram(roomctlCase.args, DefaultEnv(roomctlCase.env)));

  // Lives until the end of the test, so the variables are put back after the last round. From here
  // on, Enter() decides which of them a case sees.
  CaseEnvironment environment;
  // Indices into kCases, not copies of the rows. They start as 0, 1, 2 and so on, and each shuffle
  // rearranges the order left by the round before. The vector remains a permutation, so a round
  // runs each case exactly once.
  std::vector<std::size_t> order(kCount);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A fixed seed: every round has an order of its own, and a failure says which.
  std::mt19937 random(24);
  // Limits the report when something is badly wrong. It is looked at only between rounds, so a
  // round that has begun is finished: with 9 mismatches so far another whole round is run, and the
  // total can go well past 10.
  std::size_t mismatches = 0;
  for (std::size_t round = 0; round < kRounds && mismatches < 10; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t position = 0; position < kCount; ++position) {
      const RoomctlCase& roomctlCase = kCases[order[position]];
      // Must come before Execute(), which runs in this process and therefore sees this process's
      // environment instead of one passed to it.
      environment.Enter(roomctlCase);
      // New streams for each run, so that what one case writes cannot be counted as output of the
      // next.
      cmdline::StringStream out;
      cmdline::StringStream err;
      const int status = roomctl::Execute(roomctlCase.args, {.out = &out, .err = &err});
      const RunResult& want = fresh[order[position]];
      // The standard here is the fresh process and not the row's expected text. A wrong
      // expectation in the table fails in RoomctlTest alone; a difference here means that running
      // in this process, perhaps after other cases, changed the answer.
      if (status == want.exitStatus && out.str() == want.out && err.str() == want.err) continue;
      ++mismatches;
      // The round and position find the run again, because the fixed seed repeats the shuffles on
      // the same build. The case before it is named since state left by that run is a likely
      // cause; at position 0 no name is given, even though a later round does follow the last case
      // of the previous one. PrintToString shows tabs and newlines as escapes, which makes small
      // differences visible.
      ADD_FAILURE() << roomctlCase.name << " in round " << round << " at position " << position
                    << (position > 0 ? std::string(", after ") + kCases[order[position - 1]].name
                                     : std::string())
                    << ": status " << status << " (fresh " << want.exitStatus << ")\nout "
                    << ::testing::PrintToString(out.str()) << "\nfresh "
                    << ::testing::PrintToString(want.out) << "\nerr "
                    << ::testing::PrintToString(err.str()) << "\nfresh "
                    << ::testing::PrintToString(want.err);
    }
  }
}

}  // namespace
}  // namespace wavecast::program
