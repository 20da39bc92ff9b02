// Whole-program cases as data: the arguments after the program name, environment entries
// added to the default one, the expected standard output after the start-up line, standard
// error, exit status, and whether the start-up line is there: every run writes it first except
// the runs whose output a shell reads (completion requests and scripts), which must not have
// it. To add a case, add a row; long expected texts go in golden files via Golden("name").
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "golden.h"
#include "run_program.h"
#include "startup_line.h"

namespace wavecast::program {
namespace {

// The arguments of a row, shared by the copies that the test framework makes of the row:
// some rows hold 100,000 arguments, and every test process builds the whole table.
class ArgList {
 public:
  ArgList() : ArgList(std::vector<std::string>{}) {}
  ArgList(std::initializer_list<std::string> args)  // NOLINT(google-explicit-constructor)
      : ArgList(std::vector<std::string>(args)) {}
  ArgList(std::vector<std::string> args)  // NOLINT(google-explicit-constructor)
      : args_(std::make_shared<const std::vector<std::string>>(std::move(args))) {}
  const std::vector<std::string>& Get() const { return *args_; }

 private:
  std::shared_ptr<const std::vector<std::string>> args_;
};

struct ProgramCase {
  const char* name;               // the test's name: letters, digits and underscores
  ArgList args;                   // after the program name, byte for byte
  std::vector<std::string> env;   // added to DefaultEnv()
  Expected out;                   // standard output after the start-up line
  Expected err;                   // standard error
  int status;                     // exit status
  bool startupLine = true;        // standard output begins with the start-up line
  const char* program = nullptr;  // another built program than wavecast, such as an example
};

// Keeps failure messages to the row's name instead of a byte dump of the whole struct.
void PrintTo(const ProgramCase& programCase, std::ostream* os) {
  *os << programCase.name;
}

constexpr const char* kVersionLine = "Socket io server version v0.1 \n";

// hello as this build made it, or the hello that HELLO_PROGRAM names: the same cases then check
// a build with another compiler and standard library.
const char* const kHello =
    std::getenv("HELLO_PROGRAM") != nullptr ? std::getenv("HELLO_PROGRAM") : HELLO_BINARY;

// The listing of the root's commands, shared by its usage texts.
const std::string kRootCommands =
    "Available Commands:\n"
    "  completion  Generate the autocompletion script for the specified shell\n"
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

// A completion request: `words` follow __complete; the answer is all of standard output.
ProgramCase Request(const char* name, std::vector<std::string> words, std::string out,
                    std::string err, std::vector<std::string> env = {}) {
  words.insert(words.begin(), "__complete");
  return {name, std::move(words), std::move(env), std::move(out), std::move(err), 0, false};
}

std::string Closing(const char* names) {
  return std::string("Completion ended with directive: ") + names + "\n";
}
const std::string kClosingNoFile = Closing("ShellCompDirectiveNoFileComp");
const std::string kClosingDefault = Closing("ShellCompDirectiveDefault");

const std::string kTopLevel =
    "completion\tGenerate the autocompletion script for the specified shell\n"
    "help\tHelp about any command\n"
    "version\tPrint the version number of wavecast\n";
const std::string kShells =
    "bash\tGenerate the autocompletion script for bash\n"
    "fish\tGenerate the autocompletion script for fish\n"
    "powershell\tGenerate the autocompletion script for powershell\n"
    "zsh\tGenerate the autocompletion script for zsh\n";
const std::string kBashUsage =
    "Usage:\n  wavecast completion bash\n\nFlags:\n"
    "  -h, --help              help for bash\n"
    "      --no-descriptions   disable completion descriptions\n";

// A failed run of `completion bash`: a shell may be reading its output, so no start-up line.
ProgramCase BashFailure(const char* name, std::vector<std::string> args, const std::string& text) {
  return {name, std::move(args), {}, text + "\n", "Error: " + text + "\n" + kBashUsage + "\n", 1,
          false};
}

// Edges of the input. The longest single argument that the kernel passes is 128 KiB less its
// terminating NUL byte.
constexpr std::size_t kLongestArg = 128 * 1024 - 1;

// `prefix` filled up with `fill` to the longest argument.
std::string Longest(const std::string& prefix, char fill) {
  return prefix + std::string(kLongestArg - prefix.size(), fill);
}

// `before`, then `word` as often as it takes to make `count` arguments in all.
std::vector<std::string> Many(std::size_t count, const std::string& word,
                              std::vector<std::string> before = {}) {
  before.resize(count, word);
  return before;
}

// [`a` `a` ...] for `count` words a.
std::string BackQuotedList(std::size_t count, const std::string& word) {
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i)
    list += (i == 0 ? "`" : " `") + word + "`";
  return list + "]";
}

std::string InvalidBool(const std::string& quoted) {
  return "invalid argument " + quoted + " for \"-h, --help\" flag: ParseBool: parsing " + quoted +
         ": invalid syntax";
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

    // The completion command: help texts, its refusals and the suggestions that now offer it.
    Help("Completion", {"completion"}, "help_completion"),
    Help("CompletionIgnoresUnknownWord", {"completion", "foo"}, "help_completion"),
    Help("CompletionHelpFlag", {"completion", "-h"}, "help_completion"),
    Help("HelpCompletion", {"help", "completion"}, "help_completion"),
    Help("HelpCompletionBogus", {"help", "completion", "bogus"}, "help_completion"),
    Help("HelpCompletionBash", {"help", "completion", "bash"}, "help_completion_bash"),
    Help("HelpCompletionZsh", {"help", "completion", "zsh"}, "help_completion_zsh"),
    {"CompletionBashHelpFlag",
     {"completion", "bash", "-h"},
     {},
     Golden("help_completion_bash"),
     "",
     0,
     false},
    {"CompletionBashExtraWordHelpFlag",
     {"completion", "bash", "x", "--help"},
     {},
     Golden("help_completion_bash"),
     "",
     0,
     false},
    {"CompletionZshHelpFlag",
     {"completion", "zsh", "--help"},
     {},
     Golden("help_completion_zsh"),
     "",
     0,
     false},
    {"CompletionFishHelpFlag",
     {"completion", "fish", "-h"},
     {},
     Golden("help_completion_fish"),
     "",
     0,
     false},
    {"CompletionPowerShellHelpFlag",
     {"completion", "powershell", "-h"},
     {},
     Golden("help_completion_powershell"),
     "",
     0,
     false},
    BashFailure("CompletionBashExtraWord", {"completion", "bash", "x"},
                "unknown command \"x\" for \"wavecast completion bash\""),
    BashFailure("NoDescriptionsRefusesValue", {"completion", "bash", "--no-descriptions=2"},
                "invalid argument \"2\" for \"--no-descriptions\" flag: ParseBool: parsing "
                "\"2\": invalid syntax"),
    BashFailure("NoDescriptionsHasNoShorthand", {"completion", "bash", "-n"},
                "unknown shorthand flag: 'n' in -n"),
    RootFailure("NoDescriptionsIsNotOnTheRoot", {"--no-descriptions"},
                "unknown flag: --no-descriptions"),
    LookupFailure(
        "SuggestsCompletion", {"completoin"},
        "unknown command \"completoin\" for \"wavecast\"\n\nDid you mean this?\n\tcompletion\n"),
    LookupFailure(
        "SuggestsCompletionByPrefix", {"comp"},
        "unknown command \"comp\" for \"wavecast\"\n\nDid you mean this?\n\tcompletion\n"),

    // The scripts, whole; a shell reads them, so no start-up line.
    {"ScriptBash", {"completion", "bash"}, {}, Golden("script_bash"), "", 0, false},
    {"ScriptZsh", {"completion", "zsh"}, {}, Golden("script_zsh"), "", 0, false},
    {"ScriptFish", {"completion", "fish"}, {}, Golden("script_fish"), "", 0, false},
    {"ScriptPowerShell",
     {"completion", "powershell"},
     {},
     Golden("script_powershell"),
     "",
     0,
     false},

    // Completion requests: candidate lines and the directive line, the closing line on standard
    // error, and never the start-up line.
    Request("TopLevel", {""}, kTopLevel + ":4\n", kClosingNoFile),
    {"TopLevelWithoutDescriptions",
     {"__completeNoDesc", ""},
     {},
     "completion\nhelp\nversion\n:4\n",
     kClosingNoFile,
     0,
     false},
    Request("Prefix", {"v"}, "version\tPrint the version number of wavecast\n:4\n", kClosingNoFile),
    Request("PrefixIsCaseSensitive", {"V"}, ":4\n", kClosingNoFile),
    Request("NoMatchStillRefusesFileNames", {"x"}, ":4\n", kClosingNoFile),
    Request("FlagNames", {"-"}, "--help\thelp for wavecast\n-h\thelp for wavecast\n:4\n",
            kClosingNoFile),
    Request("LongFlagPrefix", {"--h"}, "--help\thelp for wavecast\n:4\n", kClosingNoFile),
    Request("ShortFlagPrefix", {"-h"}, "-h\thelp for wavecast\n:4\n", kClosingNoFile),
    Request("AfterHelpFlag", {"--help", ""}, ":4\n", kClosingNoFile),
    Request("AfterHelpFlagSetFalse", {"--help=false", ""}, ":4\n", kClosingNoFile),
    Request("AfterVersionHelpFlag", {"version", "-h", ""}, ":4\n", kClosingNoFile),
    Request("VersionFallsBackToFiles", {"version", ""}, ":0\n", kClosingDefault),
    Request("VersionFlagNames", {"version", "-"},
            "--help\thelp for version\n-h\thelp for version\n:4\n", kClosingNoFile),
    Request("Shells", {"completion", ""}, kShells + ":4\n", kClosingNoFile),
    Request("ShellPrefix", {"completion", "p"},
            "powershell\tGenerate the autocompletion script for powershell\n:4\n", kClosingNoFile),
    Request("NothingAfterAShell", {"completion", "bash", ""}, ":4\n", kClosingNoFile),
    Request("ShellFlagNames", {"completion", "bash", "-"},
            "--help\thelp for bash\n-h\thelp for bash\n"
            "--no-descriptions\tdisable completion descriptions\n:4\n",
            kClosingNoFile),
    Request("GivenFlagIsNotOfferedAgain", {"completion", "zsh", "--no-descriptions", "--"},
            "--help\thelp for zsh\n:4\n", kClosingNoFile),
    Request("FlagSetFalseIsGivenToo", {"completion", "zsh", "--no-descriptions=false", "--"},
            "--help\thelp for zsh\n:4\n", kClosingNoFile),
    Request("HelpTopics", {"help", ""}, kTopLevel + ":4\n", kClosingNoFile),
    Request("HelpTopicsBelowACommand", {"help", "completion", "b"},
            "bash\tGenerate the autocompletion script for bash\n:4\n", kClosingNoFile),
    Request("HelpTopicsBelowALeaf", {"help", "version", ""}, ":4\n", kClosingNoFile),
    Request("HelpTopicsUnknown", {"help", "foo", ""}, ":4\n", kClosingNoFile),
    Request("TerminatorBeforeWord", {"--", ""}, kTopLevel + ":4\n", kClosingNoFile),
    Request("NoFlagNamesAfterTerminator", {"--", "-"}, ":4\n", kClosingNoFile),
    Request("FlagValue", {"--help="}, ":0\n", kClosingDefault),
    Request("ShorthandValue", {"-h="}, ":0\n", kClosingDefault),
    Request("RequestCommandIsNotOffered", {"__"}, ":4\n", kClosingNoFile),
    Request("ActiveHelpVariablesChangeNothingHere", {""}, kTopLevel + ":4\n", kClosingNoFile,
            {"WAVECAST_ACTIVE_HELP=0", "CMDLINE_ACTIVE_HELP=0"}),
    Request("EmptyDebugFileVariable", {"foo", ""}, ":0\n",
            "[Debug] [Error] Unable to find a command for arguments: [foo]\n" + kClosingDefault,
            {"BASH_COMP_DEBUG_FILE="}),
    Request("UnopenableDebugFileIsSkipped", {"foo", ""}, ":0\n",
            "[Debug] [Error] Unable to find a command for arguments: [foo]\n" + kClosingDefault,
            {"BASH_COMP_DEBUG_FILE=/nonexistent/folder/debug.log"}),

    // Failures inside a request: one error line before the closing line, still status 0.
    Request("RequestForUnknownCommand", {"foo", ""}, ":0\n",
            "[Debug] [Error] Unable to find a command for arguments: [foo]\n" + kClosingDefault),
    Request(
        "RequestForUnknownCommands", {"foo", "bar", ""}, ":0\n",
        "[Debug] [Error] Unable to find a command for arguments: [foo bar]\n" + kClosingDefault),
    Request("UnsupportedFlagValue", {"version", "--foo="}, ":0\n",
            "[Debug] [Error] Subcommand 'version' does not support flag 'foo'\n" + kClosingDefault),
    Request("UnsupportedShorthandValue", {"version", "-abc=x"}, ":0\n",
            "[Debug] [Error] Subcommand 'version' does not support flag 'c'\n" + kClosingDefault),
    Request("UnsupportedFlagBeforeWord", {"version", "--foo", ""}, ":0\n",
            "[Debug] [Error] Error while parsing flags from args [--foo]: unknown flag: --foo\n" +
                kClosingDefault),
    Request("BadFlagBeforeWord", {"completion", "bash", "--no-descriptions=x", ""}, ":0\n",
            "[Debug] [Error] Error while parsing flags from args [--no-descriptions=x]: invalid "
            "argument \"x\" for \"--no-descriptions\" flag: ParseBool: parsing \"x\": invalid "
            "syntax\n" +
                kClosingDefault),
    Request("UnsupportedFlagAfterTerminatorIsIgnored", {"version", "--", "--foo="}, ":0\n",
            kClosingDefault),
    {"RequestWithoutWord",
     {"__complete"},
     {},
     "requires at least 1 arg(s), only received 0\n",
     "Error: requires at least 1 arg(s), only received 0\n"
     "Usage:\n  wavecast __complete [command-line]\n\nAliases:\n  __complete, __completeNoDesc\n\n"
     "Flags:\n  -h, --help   help for __complete\n\n",
     1,
     false},
    // The request command parses no flags: --help is the word being completed.
    Request("HelpFlagIsTheWord", {"--help"}, "--help\thelp for wavecast\n:4\n", kClosingNoFile),

    // Empty arguments are passed over by lookup and are positional arguments for the parser.
    {"EmptyArguments", {"", ""}, {}, "wavvecast called\n", "", 0},
    {"ManyEmptyArguments", Many(100000, ""), {}, "wavvecast called\n", "", 0},
    Help("EmptyHelpTopicIsTheRoot", {"help", ""}, "help_root"),
    BashFailure("EmptyWordAfterAShell", {"completion", "bash", ""},
                "unknown command \"\" for \"wavecast completion bash\""),
    Request("EmptyTypedWordIsPositional", {"", ""}, ":0\n", kClosingDefault),
    // Lookup passes over the empty word, so the request command is still found; as it parses no
    // flags, the empty word stays among its words and is the word being completed.
    {"RequestAfterAnEmptyWord",
     {"", "__complete"},
     {},
     kTopLevel + ":4\n",
     kClosingNoFile,
     0,
     false},
    // Completing the request command's own words: the candidate lookup reaches it again and
    // records the typed name as its called-as word, which then decides the descriptions.
    {"RequestCompletingItsOwnFlags",
     {"__completeNoDesc", "__complete", "--"},
     {},
     "--help\thelp for __complete\n:4\n",
     kClosingNoFile,
     0,
     false},

    // The longest single argument, in each place an argument can take.
    LookupFailure("LongestCommandWord", {Longest("", 'a')},
                  "unknown command \"" + Longest("", 'a') + "\" for \"wavecast\""),
    RootFailure("LongestFlagName", {Longest("--", 'a')}, "unknown flag: " + Longest("--", 'a')),
    Help("LongestShorthandGroup", {Longest("-", 'h')}, "help_root"),
    RootFailure("LongestFlagValue", {Longest("--help=", 'x')},
                InvalidBool("\"" + Longest("--help=", 'x').substr(7) + "\"")),
    {"LongestHelpTopic",
     {"help", Longest("", 'a')},
     {},
     "",
     "Unknown help topic [`" + Longest("", 'a') + "`]\n" + kRootUsageNoFlags,
     0},
    Request("LongestWordToComplete", {Longest("", 'a')}, ":4\n", kClosingNoFile),
    Request("LongestFlagToComplete", {Longest("-", 'h')}, ":4\n", kClosingNoFile),

    // 100,000 arguments.
    {"ManyArgumentsAfterVersion", Many(100000, "a", {"version"}), {}, kVersionLine, "", 0},
    Help("ManyHelpFlags", Many(100000, "-h"), "help_root"),
    {"ManyDashes", Many(100000, "-"), {}, "wavvecast called\n", "", 0},
    {"ManyUnknownHelpTopics",
     Many(100000, "a", {"help"}),
     {},
     "",
     "Unknown help topic " + BackQuotedList(99999, "a") + "\n" + kRootUsageNoFlags,
     0},
    Request("ManyWordsBeforeAHelpTopic", Many(99999, "", Many(99998, "completion", {"help"})),
            kShells + ":4\n", kClosingNoFile),

    // Invalid UTF-8 and control bytes: %q escapes them, %s passes them on unchanged.
    LookupFailure("ControlBytesInCommandWord", {"a\nb\x1b[31m"},
                  "unknown command \"a\\nb\\x1b[31m\" for \"wavecast\""),
    LookupFailure("LongestInvalidCommandWord", {Longest("", '\xff')},
                  [] {
                    std::string text = "unknown command \"";
                    for (std::size_t i = 0; i < kLongestArg; ++i)
                      text += "\\xff";
                    return text + "\" for \"wavecast\"";
                  }()),
    RootFailure("InvalidFlagName", {"--\xff\x01"}, "unknown flag: --\xff\x01"),
    RootFailure("NewlineInFlagName", {"--a\nb=1"}, "unknown flag: --a\nb"),
    RootFailure("InvalidByteInShorthandGroup", {"-h\xff"},
                "unknown shorthand flag: '\xc3\xbf' in -\xff"),
    RootFailure("C1ControlShorthand", {"-\x80"}, "unknown shorthand flag: '\\u0080' in -\x80"),
    RootFailure("DeleteShorthand", {"-\x7f"}, "unknown shorthand flag: '\\x7f' in -\x7f"),
    RootFailure("NewlineShorthand", {"-\n"}, "unknown shorthand flag: '\\n' in -\n"),
    RootFailure("InvalidFlagValue", {"--help=\xff\n"}, InvalidBool("\"\\xff\\n\"")),
    {"InvalidHelpTopics",
     {"help", "\xff", "a\nb", "a\tb", "\xef\xbb\xbf"},
     {},
     "",
     "Unknown help topic [\"\\xff\" \"a\\nb\" `a\tb` \"\\ufeff\"]\n" + kRootUsageNoFlags,
     0},
    Request("InvalidWordToComplete", {"\xff"}, ":4\n", kClosingNoFile),
    Request("InvalidFlagToComplete", {"-\xff"}, ":4\n", kClosingNoFile),
    Request(
        "InvalidTypedWords", {"\xff", "a\nb", ""}, ":0\n",
        "[Debug] [Error] Unable to find a command for arguments: [\xff a\nb]\n" + kClosingDefault),
    Request(
        "InvalidFlagBeforeValue", {"version", "--\x01="}, ":0\n",
        "[Debug] [Error] Subcommand 'version' does not support flag '\x01'\n" + kClosingDefault),

    // Long runs of "-" and "=".
    RootFailure("LongestDashes", {Longest("", '-')}, "bad flag syntax: " + Longest("", '-')),
    LookupFailure("LongestEquals", {Longest("", '=')},
                  "unknown command \"" + Longest("", '=') + "\" for \"wavecast\""),
    RootFailure("LongestEqualsShorthandGroup", {Longest("-", '=')},
                "unknown shorthand flag: '=' in " + Longest("-", '=')),
    RootFailure("LongestEqualsAfterLongFlag", {Longest("--help", '=')},
                InvalidBool("\"" + Longest("--help", '=').substr(7) + "\"")),
    RootFailure("LongestEqualsAfterShorthand", {Longest("-h", '=')},
                InvalidBool("\"" + Longest("-h", '=').substr(3) + "\"")),
    Request("LongestDashesToComplete", {Longest("", '-')}, ":4\n", kClosingNoFile),
    Request("DashesBeforeTheWord", {std::string(100, '-'), ""}, ":0\n",
            "[Debug] [Error] Error while parsing flags from args [" + std::string(100, '-') +
                "]: bad flag syntax: " + std::string(100, '-') + "\n" + kClosingDefault),

    // The example programs, which print no start-up line of their own.
    {"HelloCompletesItsCommands",
     {"__complete", ""},
     {},
     "completion\tGenerate the autocompletion script for the specified shell\n"
     "greet\tGreet each name given\n"
     "help\tHelp about any command\n"
     ":4\n",
     kClosingNoFile,
     0,
     false,
     kHello},
    {"HelloGreetsEachName",
     {"greet", "Ann", "Bo"},
     {},
     "Hello, Ann!\nHello, Bo!\n",
     "",
     0,
     false,
     kHello},
};

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, OutputsAndStatus) {
  const ProgramCase& programCase = GetParam();
  const RunResult result =
      RunProgram(programCase.args.Get(), DefaultEnv(programCase.env), {}, programCase.program);

  EXPECT_EQ(result.termSignal, 0) << "killed by a signal";
  EXPECT_EQ(result.exitStatus, programCase.status);
  ExpectText(programCase.err, result.err, "standard error");

  const std::optional<StartupSplit> split = SplitStartupLine(result.out);
  if (!programCase.startupLine) {
    EXPECT_FALSE(split.has_value()) << "a shell reads this output: no start-up line allowed";
    ExpectText(programCase.out, result.out, "standard output");
    return;
  }
  ASSERT_TRUE(split.has_value()) << "standard output does not begin with the start-up line: "
                                 << ::testing::PrintToString(result.out);
  ExpectText(programCase.out, split->rest, "standard output");
}

std::string CaseName(const ::testing::TestParamInfo<ProgramCase>& paramInfo) {
  return paramInfo.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramTest, ::testing::ValuesIn(kCases), CaseName);

// Every wavecast row again, on wavecast with its tree built on demand: the same bytes.
std::vector<ProgramCase> OnDemandCases() {
  std::vector<ProgramCase> cases;
  for (const ProgramCase& programCase : kCases) {
    if (programCase.program != nullptr) continue;
    cases.push_back(programCase);
    cases.back().program = WAVECAST_ON_DEMAND_BINARY;
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(OnDemand, ProgramTest, ::testing::ValuesIn(OnDemandCases()), CaseName);

}  // namespace
}  // namespace wavecast::program
