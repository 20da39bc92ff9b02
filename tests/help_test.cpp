// Help and usage texts rendered from small trees, the print operations around them, and the
// layer's help command with its action and topic completion.
#include "wavecast/cmdline/help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/completion/answers.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/float_value.h"
#include "wavecast/cmdline/help_internal.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {
namespace {

// Giving a command this action is what makes it runnable. It reports no error, so an error seen by
// a test comes from the code around it.
MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

// Fails each write with the same text, so the tests can look for "disk full" wherever a failure is
// passed on or printed.
class FailingStream final : public OutputStream {
 public:
  MaybeError Write(std::string_view) override { return Error{"disk full"}; }
};

// A root with a runnable leaf, a group without action, an aliased command, a command that is
// neither runnable nor has subcommands, a hidden one and the help command.
struct Tree {
  // The commands are linked to each other by address, so a Tree has to stay where it was built.
  // The tests make a new one for each case instead of copying one.
  Command root{.use = "tool", .shortDesc = "Run the tool", .action = Succeed};
  Command serve{.use = "serve [address]", .shortDesc = "Start serving", .action = Succeed};
  // Has no action, yet it is listed in the root's usage because it has the runnable subcommand
  // get.
  Command config{.use = "config", .shortDesc = "Manage settings"};
  Command get{.use = "get key", .shortDesc = "Read a setting", .action = Succeed};
  Command remove{.use = "remove name",
                 .aliases = {"rm", "del"},
                 .shortDesc = "Remove a thing",
                 .action = Succeed};
  Command idle{.use = "idle", .shortDesc = "Does nothing"};
  Command secret{.use = "secret", .shortDesc = "Not shown", .action = Succeed, .hidden = true};

  Tree() {
    AddCommand(root, {&serve, &config, &remove, &idle, &secret});
    AddCommand(config, {&get});
    // Has to come after the subcommands are added, because AddHelpCommand does nothing for a root
    // that has none. It leaves help as the last entry in the adding order.
    AddHelpCommand(root);
  }
};

// The root's usage text before the root has a flag: no "[flags]" and no Flags section.
constexpr std::string_view kRootUsage =
    "Usage:\n"
    "  tool\n"
    "  tool [command]\n"
    "\n"
    "Available Commands:\n"
    "  config      Manage settings\n"
    "  help        Help about any command\n"
    "  remove      Remove a thing\n"
    "  serve       Start serving\n"
    "\n"
    "Use \"tool [command] --help\" for more information about a command.\n";

// The same once the root has its help flag.
constexpr std::string_view kRootUsageWithFlags =
    "Usage:\n"
    "  tool [flags]\n"
    "  tool [command]\n"
    "\n"
    "Available Commands:\n"
    "  config      Manage settings\n"
    "  help        Help about any command\n"
    "  remove      Remove a thing\n"
    "  serve       Start serving\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for tool\n"
    "\n"
    "Use \"tool [command] --help\" for more information about a command.\n";

// The usage text of the group without an action, once it has its help flag.
constexpr std::string_view kConfigUsage =
    "Usage:\n"
    "  tool config [command]\n"
    "\n"
    "Available Commands:\n"
    "  get         Read a setting\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for config\n"
    "\n"
    "Use \"tool config [command] --help\" for more information about a command.\n";

// Keeps the order of the list it is given, so comparing the result checks order as well as
// content.
std::vector<std::string> Names(const std::vector<Command*>& commands) {
  std::vector<std::string> names;
  for (const Command* cmd : commands)
    names.emplace_back(Name(*cmd));
  return names;
}

// The usage column starts three blanks after the longest left part. In the first row "
// --no-descriptions" is 23 characters, so the text starts after 26, and the 12 characters of "
// -h, --help" are followed by 14 blanks. A flag without a shorthand keeps the room of one, so the
// long names line up.
TEST(FlagTableTest, AlignsEachTableByItsLongestLeftPart) {
  struct FlagDef {
    std::string name;
    std::string shorthand;
    bool defaultValue;
    std::string usage;
    bool hidden;
  };
  struct Row {
    const char* label;
    std::vector<FlagDef> flags;
    std::string expected;
  };
  const Row rows[] = {
      {"with and without shorthand",
       {{"help", "h", false, "help for bash", false},
        {"no-descriptions", "", false, "disable completion descriptions", false}},
       "  -h, --help              help for bash\n"
       "      --no-descriptions   disable completion descriptions\n"},
      {"continuation lines start under the first",
       {{"alpha", "a", false, "one\ntwo", false}, {"zeta-long", "", false, "z", false}},
       "  -a, --alpha       one\n"
       "                    two\n"
       "      --zeta-long   z\n"},
      {"default other than false follows the last usage line",
       {{"color", "", true, "colour\noutput", false}},
       "      --color   colour\n"
       "                output (default true)\n"},
      {"hidden flags neither listed nor counted for the width",
       {{"a-very-long-hidden-name", "x", false, "secret", true},
        {"verbose", "v", false, "talk more", false}},
       "  -v, --verbose   talk more\n"},
      {"byte order of long names, not order of definition",
       {{"zebra", "", false, "zebra", false},
        {"beta", "", false, "beta", false},
        {"Alpha", "", false, "Alpha", false},
        {"b", "", false, "b", false}},
       "      --Alpha   Alpha\n"
       "      --b       b\n"
       "      --beta    beta\n"
       "      --zebra   zebra\n"},
      {"only hidden flags", {{"quiet", "q", false, "say less", true}}, ""},
      {"no flags", {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    FlagSet set;
    for (const FlagDef& def : row.flags) {
      // DefineBoolFlag returns a reference to the stored flag, so hidden can be set after the
      // definition and still counts when the table is rendered.
      DefineBoolFlag(set, def.name, def.shorthand, def.defaultValue, def.usage).hidden = def.hidden;
    }
    EXPECT_EQ(FlagTable(set), row.expected);
  }
}

// Each line: the left part (negatable booleans as --[no-]NAME, the type name), then the usage
// text, the choices, the default unless it is the kind's zero value, and the required mark.
TEST(FlagTableTest, ValueFlagsShowTheirTypeAndADefaultOtherThanTheirZero) {
  // The flags are defined out of order on purpose, since the table sorts by long name. A negatable
  // flag sorts by its bare name: "--[no-]ack" stands at ack, before as, and not under its bracket.
  FlagSet set;
  DefineIntFlag(set, "port", "p", 8080, "port to listen on");
  DefineIntFlag(set, "retries", "", 0, "retries");
  // Only the zero value itself is left out, so a negative default such as -1 is shown, while the 0
  // of retries is not.
  DefineIntFlag(set, "offset", "", -1, "offset");
  DefineFloatFlag(set, "ratio", "", 0, "ratio");
  DefineFloatFlag(set, "scale", "s", 0.5, "scale");
  DefineStringFlag(set, "rooms-file", "f", "rooms.txt", "file that lists the rooms");
  DefineStringFlag(set, "tls-cert", "", "", "certificate file");
  // The value holds a double quote and a tab. The table prints string defaults in double quotes
  // with such characters escaped, so the entry stays on one line.
  DefineStringFlag(set, "quote", "", "a\"b\t", "quoted like a message");
  DefineChoiceFlag(set, "log-level", "", {"error", "info"}, "info", "log verbosity");
  DefineStringsFlag(set, "origin", "", {}, "allowed origin, repeatable");
  // A list default is printed in brackets without quotes, as [a,b]. The empty list of origin
  // counts as a zero value and shows nothing.
  DefineStringsFlag(set, "tag", "t", {"a", "b"}, "tags");
  DefineBoolFlag(set, "color", "", true, "colour output");
  DefineStringFlag(set, "as", "", "", "sender's name").required = true;
  // Has a shorthand, a type and a default, but none of it appears below: a deprecated flag is left
  // out of the table as a whole.
  DefineStringFlag(set, "old-name", "o", "x", "the former spelling").deprecated = "use --as";
  DefineCountFlag(set, "verbose", "v", "more output");
  DefineNegatableBoolFlag(set, "ack", "", false, "wait for it");
  DefineNegatableBoolFlag(set, "wait", "w", true, "wait");
  // Carries all the additions at once and so fixes their order: choices, then default, then the
  // required mark. Being required does not suppress the default.
  DefineChoiceFlag(set, "mode", "", {"fast", "safe"}, "safe", "mode").required = true;
  EXPECT_EQ(FlagTable(set),
            "      --[no-]ack            wait for it\n"
            "      --as string           sender's name (required)\n"
            "      --color               colour output (default true)\n"
            "      --log-level string    log verbosity (one of: error, info) (default \"info\")\n"
            "      --mode string         mode (one of: fast, safe) (default \"safe\") (required)\n"
            "      --offset int          offset (default -1)\n"
            "      --origin strings      allowed origin, repeatable\n"
            "  -p, --port int            port to listen on (default 8080)\n"
            "      --quote string        quoted like a message (default \"a\\\"b\\t\")\n"
            "      --ratio float         ratio\n"
            "      --retries int         retries\n"
            "  -f, --rooms-file string   file that lists the rooms (default \"rooms.txt\")\n"
            "  -s, --scale float         scale (default 0.5)\n"
            "  -t, --tag strings         tags (default [a,b])\n"
            "      --tls-cert string     certificate file\n"
            "  -v, --verbose count       more output\n"
            "  -w, --[no-]wait           wait (default true)\n");
}

TEST(FlagTableTest, DeprecatedFlagsCountAsHidden) {
  FlagSet set;
  DefineBoolFlag(set, "old", "", false, "old").deprecated = "use --new";
  DefineBoolFlag(set, "secret", "", false, "secret").hidden = true;
  // One flag is deprecated and the other hidden, so the set holds two flags and still has none to
  // show. Code that decides on a Flags section by whether the set is empty would print a bare
  // heading here.
  EXPECT_FALSE(set.HasAvailableFlags());
  EXPECT_EQ(FlagTable(set), "");
  DefineBoolFlag(set, "new", "", false, "new");
  EXPECT_TRUE(set.HasAvailableFlags());
}

TEST(UsageTextTest, SectionsFollowTheirConditions) {
  struct Row {
    const char* label;
    // Changes the fresh tree where the case needs it and returns the command to render. The
    // lambdas spell out the Command& return type because deduction would drop the reference, and
    // the result has to be the command inside the tree.
    std::function<Command&(Tree&)> prepare;
    std::string expected;
  };
  const Row rows[] = {
      {"root: runnable, listed subcommands in name order, no flags yet",
       [](Tree& t) -> Command& { return t.root; }, std::string(kRootUsage)},
      {"root with its help flag",
       [](Tree& t) -> Command& {
         // Defines the -h, --help flag on the command. Rendering alone does not do this, which is
         // why the row before has neither "[flags]" nor a Flags section.
         AttachHelp(t.root);
         return t.root;
       },
       std::string(kRootUsageWithFlags)},
      {"runnable leaf",
       [](Tree& t) -> Command& {
         AttachHelp(t.serve);
         return t.serve;
       },
       "Usage:\n"
       "  tool serve [address] [flags]\n"
       "\n"
       "Flags:\n"
       "  -h, --help   help for serve\n"},
      {"not runnable, with subcommands",
       [](Tree& t) -> Command& {
         AttachHelp(t.config);
         return t.config;
       },
       std::string(kConfigUsage)},
      {"aliases", [](Tree& t) -> Command& { return t.remove; },
       "Usage:\n"
       "  tool remove name\n"
       "\n"
       "Aliases:\n"
       "  remove, rm, del\n"},
      {"neither runnable nor with subcommands", [](Tree& t) -> Command& { return t.idle; },
       "Usage:\n"},
      {"only a hidden flag: no marker, no Flags section",
       [](Tree& t) -> Command& {
         // The flag set is not empty, but its only flag is hidden, so both the "[flags]" marker
         // and the section have to stay away.
         DefineBoolFlag(Flags(t.secret), "trace", "t", false, "trace calls").hidden = true;
         return t.secret;
       },
       "Usage:\n"
       "  tool secret\n"},
      {"white space after the flag table trimmed, one final line break",
       [](Tree& t) -> Command& {
         // The usage text ends in a blank, a tab and a line break. All three go, and the rendering
         // ends with a single line break of its own.
         DefineBoolFlag(Flags(t.get), "verbose", "", false, "talk more \t\n");
         return t.get;
       },
       "Usage:\n"
       "  tool config get key [flags]\n"
       "\n"
       "Flags:\n"
       "      --verbose   talk more\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // A new tree for each row, because prepare may add flags that would otherwise show up in the
    // rows after it.
    Tree t;
    EXPECT_EQ(RenderUsage(row.prepare(t)), row.expected);
  }
}

TEST(UsageTextTest, ListingsShowNameOrderWhileLookupKeepsAddingOrder) {
  Tree t;
  Command zeta{.use = "zeta", .shortDesc = "Last letter", .action = Succeed};
  Command beta{.use = "beta", .shortDesc = "Second letter", .action = Succeed};
  // Added in reverse alphabetical order and after the help command, so a listing in adding order
  // would differ visibly from one in name order.
  AddCommand(t.root, {&zeta, &beta});
  EXPECT_EQ(RenderUsage(t.root),
            "Usage:\n"
            "  tool\n"
            "  tool [command]\n"
            "\n"
            "Available Commands:\n"
            "  beta        Second letter\n"
            "  config      Manage settings\n"
            "  help        Help about any command\n"
            "  remove      Remove a thing\n"
            "  serve       Start serving\n"
            "  zeta        Last letter\n"
            "\n"
            "Use \"tool [command] --help\" for more information about a command.\n");

  // Suggestions and lookup still see the order of adding.
  EXPECT_EQ(SuggestCommands(t.root, "eta"), (std::vector<std::string>{"zeta", "beta"}));
  // The rendering above must not have reordered the stored list. Here help stands before zeta and
  // beta: plain adding does not move it, only another call to AddHelpCommand does.
  EXPECT_EQ(Names(t.root.subcommands),
            (std::vector<std::string>{"serve", "config", "remove", "idle", "secret", "help", "zeta",
                                      "beta"}));

  // The next listing follows additions and removals made since.
  RemoveCommand(t.root, {&zeta, &beta});
  // Neither a stale sorted list nor a stale column width may survive the removal, so the text has
  // to equal the original one exactly.
  EXPECT_EQ(RenderUsage(t.root), kRootUsage);
  Command alpha{.use = "alpha", .shortDesc = "First of all", .action = Succeed};
  AddCommand(t.root, {&alpha});
  // Sorting does not filter: idle and secret are in this list although the usage text leaves them
  // out. Code that prints from it has to check each command itself.
  EXPECT_EQ(
      Names(SortedSubcommands(t.root)),
      (std::vector<std::string>{"alpha", "config", "help", "idle", "remove", "secret", "serve"}));
}

// Both extra names have 17 characters, so descriptions start after 2 + 17 + 1 = 20 characters. In
// the plain tree the longest name has 6, yet descriptions start after 14, since the name column is
// at least 11 wide.
TEST(UsageTextTest, LongestNameWidensTheColumnUntilRemoved) {
  // Neither command is listed, yet both count for the width.
  struct Row {
    const char* label;
    // Held by value in the row, while the tree only points to it. The rows are not const because
    // AddCommand takes pointers to commands it may change.
    Command extra;
  };
  Row rows[] = {
      {"hidden", Command{.use = "a-long-hidden-one", .action = Succeed, .hidden = true}},
      {"not available", Command{.use = "a-long-unused-one"}},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.label);
    Tree t;
    AddCommand(t.root, {&row.extra});
    EXPECT_EQ(RenderUsage(t.root),
              "Usage:\n"
              "  tool\n"
              "  tool [command]\n"
              "\n"
              "Available Commands:\n"
              "  config            Manage settings\n"
              "  help              Help about any command\n"
              "  remove            Remove a thing\n"
              "  serve             Start serving\n"
              "\n"
              "Use \"tool [command] --help\" for more information about a command.\n");
    // The width has to shrink back to its minimum as well. A maximum that is only ever raised on
    // adding would leave the column too wide.
    RemoveCommand(t.root, {&row.extra});
    EXPECT_EQ(RenderUsage(t.root), kRootUsage);
  }
}

TEST(HelpTextTest, DescriptionThenUsage) {
  struct Row {
    const char* label;
    std::function<Command&(Tree&)> prepare;
    std::string expected;
  };
  const Row rows[] = {
      {"long description preferred",
       [](Tree& t) -> Command& {
         t.serve.longDesc = "Start serving\non the given address.";
         return t.serve;
       },
       "Start serving\non the given address.\n\nUsage:\n  tool serve [address]\n"},
      {"short description without a long one", [](Tree& t) -> Command& { return t.serve; },
       "Start serving\n\nUsage:\n  tool serve [address]\n"},
      {"trailing Unicode white space trimmed, inner kept",
       [](Tree& t) -> Command& {
         // After "Line two" come a blank, U+00A0, U+3000, a tab, line breaks and U+2028. All of
         // them are trimmed, while the empty line inside the text stays.
         t.serve.longDesc = "Line one\n\nLine two \xc2\xa0\xe3\x80\x80\t\r\n\xe2\x80\xa8\n";
         return t.serve;
       },
       "Line one\n\nLine two\n\nUsage:\n  tool serve [address]\n"},
      // Their last bytes equal the second byte of U+00A0 and U+0085.
      {"trailing letters that share bytes with white space kept",
       [](Tree& t) -> Command& {
         // Trimming has to work on whole characters. Cutting the final byte \x85 as if it were
         // white space would leave a lone \xc3, which is not valid UTF-8.
         t.serve.longDesc = "voil\xc3\xa0 \xc3\x85";
         return t.serve;
       },
       "voil\xc3\xa0 \xc3\x85\n\nUsage:\n  tool serve [address]\n"},
      {"no description: no leading empty line",
       [](Tree& t) -> Command& {
         // The long description is empty already, so clearing the short one leaves nothing to
         // print. The empty line that separates description and usage then has to go too.
         t.serve.shortDesc.clear();
         return t.serve;
       },
       "Usage:\n  tool serve [address]\n"},
      {"neither runnable nor with subcommands: description only",
       [](Tree& t) -> Command& { return t.idle; }, "Does nothing\n\n"},
      {"neither, and no description",
       [](Tree& t) -> Command& {
         t.idle.shortDesc.clear();
         return t.idle;
       },
       ""},
      {"a hidden subcommand brings the usage text",
       [](Tree& t) -> Command& {
         // Taken out of the root first, so that the command is in one list of subcommands at a
         // time. Help adds the usage text for a command with subcommands of any kind, but the text
         // lists only those available, so nothing but the "Usage:" heading remains.
         RemoveCommand(t.root, {&t.secret});
         AddCommand(t.idle, {&t.secret});
         return t.idle;
       },
       "Does nothing\n\nUsage:\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Tree t;
    EXPECT_EQ(RenderHelp(row.prepare(t)), row.expected);
  }
}

TEST(PrintHelpTest, WritesToTheNearestOutputStream) {
  Tree t;
  StringStream out;
  StringStream err;
  // Only the root has streams. The command printed below has none of its own and finds these
  // through its parent.
  t.root.outStream = &out;
  t.root.errStream = &err;
  // Printing directly does not attach the help flag, so the expected text lacks the "[flags]"
  // marker that a run would add.
  PrintHelp(t.serve);
  EXPECT_EQ(out.str(), "Start serving\n\nUsage:\n  tool serve [address]\n");
  EXPECT_EQ(err.str(), "");
}

TEST(PrintHelpTest, WriteFailureIsOneErrorLineAndTheRequestSucceeds) {
  Tree t;
  FailingStream out;
  StringStream err;
  t.root.outStream = &out;
  t.root.errStream = &err;
  // PrintHelp returns nothing, so the line on the error stream is the only sign of the failure.
  PrintHelp(t.serve);
  EXPECT_EQ(err.str(), "disk full\n");

  // A second error stream keeps the line written above out of the check on the run.
  StringStream runErr;
  t.root.errStream = &runErr;
  const RunResult result = RunCommandLine(t.root, {"serve", "--help"});
  EXPECT_EQ(result.command, &t.serve);
  // A request for help counts as done even if its text could not be written, so the caller sees no
  // error and the failure is reported once, not twice.
  EXPECT_FALSE(result.error.has_value());
  EXPECT_EQ(runErr.str(), "disk full\n");
}

TEST(PrintUsageTest, WritesTheUsageTextOrReturnsTheFailure) {
  Tree t;
  StringStream out;
  StringStream err;
  t.root.outStream = &out;
  t.root.errStream = &err;
  EXPECT_EQ(PrintUsage(t.remove), std::nullopt);
  EXPECT_EQ(out.str(), "Usage:\n  tool remove name\n\nAliases:\n  remove, rm, del\n");
  EXPECT_EQ(err.str(), "");

  FailingStream failing;
  t.root.outStream = &failing;
  // Unlike PrintHelp, this returns the failure in addition to writing it to the error stream. A
  // caller that also prints the returned error shows it twice.
  const MaybeError error = PrintUsage(t.remove);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->text, "disk full");
  EXPECT_EQ(err.str(), "disk full\n");
}

TEST(UsageTextTest, RendersIntoMemoryWithoutWriting) {
  struct Row {
    const char* label;
    bool ownOut;
    bool ownErr;
  };
  const Row rows[] = {
      {"neither set", false, false},
      {"output set", true, false},
      {"error set", false, true},
      {"both set", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Tree t;
    // The inherited streams would fail: the text must not go through any stream.
    FailingStream failing;
    t.root.outStream = &failing;
    t.root.errStream = &failing;
    StringStream out;
    StringStream err;
    // Null means that the command has no stream of its own and would fall back to the root's
    // failing one. The four rows cover each mix of own and inherited streams, and the text has to
    // be the same in all of them.
    OutputStream* const savedOut = row.ownOut ? &out : nullptr;
    OutputStream* const savedErr = row.ownErr ? &err : nullptr;
    t.serve.outStream = savedOut;
    t.serve.errStream = savedErr;

    EXPECT_EQ(UsageText(t.serve), "Usage:\n  tool serve [address]\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
  }
}

TEST(AddHelpCommandTest, NothingForARootWithoutSubcommands) {
  Command root{.use = "tool", .action = Succeed};
  AddHelpCommand(root);
  // The pointer stays null here, so code that follows helpCommand has to allow for a root without
  // subcommands.
  EXPECT_EQ(root.helpCommand, nullptr);
  EXPECT_TRUE(root.subcommands.empty());
}

TEST(AddHelpCommandTest, MadeOnceAndMovedToTheEnd) {
  Command root{.use = "tool"};
  Command first{.use = "first"};
  Command second{.use = "second"};
  AddCommand(root, {&first});
  AddHelpCommand(root);
  Command* const help = root.helpCommand;
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(root.subcommands, (std::vector<Command*>{&first, help}));
  EXPECT_EQ(help->parent, &root);

  AddCommand(root, {&second});
  // The first call finds first, help, second and moves help to the end. The second call finds it
  // there already and must neither add it again nor make a new one, so pointers to the help
  // command stay good.
  AddHelpCommand(root);
  AddHelpCommand(root);
  EXPECT_EQ(root.helpCommand, help);
  EXPECT_EQ(root.subcommands, (std::vector<Command*>{&first, &second, help}));
  EXPECT_EQ(help->parent, &root);
}

// A run lists the completion command that it adds to the root as well.
std::string WithCompletion(std::string_view usage) {
  std::string text(usage);
  const std::string_view heading = "Available Commands:\n";
  // The line goes directly after the heading because "completion" sorts before "config". Its 10
  // letters fit the 11 wide name column, so no other line shifts. The insertion relies on the
  // heading being present, as it is in both root texts passed in.
  text.insert(text.find(heading) + heading.size(),
              "  completion  Generate the autocompletion script for the specified shell\n");
  return text;
}

TEST(HelpActionTest, PrintsTheTopicOrReportsAnUnknownOne) {
  // Has the "[flags]" marker and the Flags section although the test attaches no flag: the help
  // action gives the topic its help flag before printing it.
  const std::string serveHelp =
      "Start serving\n"
      "\n"
      "Usage:\n"
      "  tool serve [address] [flags]\n"
      "\n"
      "Flags:\n"
      "  -h, --help   help for serve\n";
  const std::string helpHelp =
      "Help provides help for any command in the application.\n"
      "Simply type tool help [path to command] for full details.\n"
      "\n"
      "Usage:\n"
      "  tool help [command] [flags]\n"
      "\n"
      "Flags:\n"
      "  -h, --help   help for help\n";
  struct Row {
    Args args;
    std::string out;
  };
  // Arguments are followed down the tree as far as they match. If the first one matches nothing,
  // the topic is unknown and all are named, in backquotes, or in double quotes if they contain a
  // backquote themselves. If some match, as in "serve extra" or "config bogus", the deepest
  // command found is explained and the rest is ignored. An unknown topic shows the root's usage
  // without its help flag, while plain "help" shows it with the flag.
  const Row rows[] = {
      {{"help", "bogus", "other"},
       "Unknown help topic [`bogus` `other`]\n" + WithCompletion(kRootUsage)},
      {{"help", "a`b"}, "Unknown help topic [\"a`b\"]\n" + WithCompletion(kRootUsage)},
      {{"help", "serve", "extra"}, serveHelp},
      {{"help", "config", "bogus"}, "Manage settings\n\n" + std::string(kConfigUsage)},
      {{"help", "config", "get"},
       "Read a setting\n"
       "\n"
       "Usage:\n"
       "  tool config get key [flags]\n"
       "\n"
       "Flags:\n"
       "  -h, --help   help for get\n"},
      // The help command explains itself like any command, flags after it being its own.
      {{"help", "help"}, helpHelp},
      {{"help", "serve", "-h"}, helpHelp},
      {{"help"}, "Run the tool\n\n" + WithCompletion(kRootUsageWithFlags)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    // A run changes its tree, adding the completion command and help flags. With a shared tree,
    // the rows that expect the root without flags would depend on the order of the rows.
    Tree t;
    StringStream out;
    StringStream err;
    t.root.outStream = &out;
    t.root.errStream = &err;
    const RunResult result = RunCommandLine(t.root, row.args);
    EXPECT_EQ(result.command, t.root.helpCommand);
    // An unknown topic is not an error of the run either: the message and the usage go to the
    // output stream and the error stream stays empty.
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(out.str(), row.out);
    EXPECT_EQ(err.str(), "");
  }
}

// Runs in the child process of a death test. No stream is set, so the text goes to the process's
// own streams, and the exit with 0 shows that the run returned normally.
void RunUnknownTopicWithDefaultStreams() {
  Tree t;
  RunCommandLine(t.root, {"help", "bogus"});
  std::exit(0);
}

// Only the output stream is replaced, so the report of the failure still reaches the real standard
// error. The exit with 0 at the end must not be reached; the test expects status 1.
void RunUnknownTopicWithFailingOutput() {
  Tree t;
  FailingStream failing;
  t.root.outStream = &failing;
  RunCommandLine(t.root, {"help", "bogus"});
  std::exit(0);
}

TEST(HelpActionDeathTest, UnknownTopicGoesToStandardErrorByDefault) {
  // EXPECT_EXIT matches its pattern against standard error only, so a match proves where the text
  // went. The pattern is left open at the end because the listing follows.
  EXPECT_EXIT(RunUnknownTopicWithDefaultStreams(), testing::ExitedWithCode(0),
              "^Unknown help topic \\[`bogus`\\]\nUsage:\n  tool\n  tool \\[command\\]\n");
}

TEST(HelpActionDeathTest, FailedWriteOfTheRootUsageEndsTheProcess) {
  // Two lines are expected: one from printing the usage, which reports its own failure, and one
  // with the "Error: " prefix as the process ends. The pattern is anchored at both ends, so a
  // further line for the lost topic message would fail the test.
  EXPECT_EXIT(RunUnknownTopicWithFailingOutput(), testing::ExitedWithCode(1),
              "^disk full\nError: disk full\n$");
}

TEST(HelpCompletionTest, OffersTheSubcommandsOfTheTopic) {
  struct Row {
    Args args;
    std::string toComplete;
    std::vector<std::string> candidates;
  };
  // A candidate is the name, a tab and the short description, in name order and without idle and
  // secret. The prefix is matched by case, so "G" does not find get. A topic without subcommands
  // and an unknown topic both give an empty list rather than falling back to the root's commands.
  const Row rows[] = {
      {{},
       "",
       {"config\tManage settings", "help\tHelp about any command", "remove\tRemove a thing",
        "serve\tStart serving"}},
      {{}, "se", {"serve\tStart serving"}},
      {{}, "h", {"help\tHelp about any command"}},
      {{}, "x", {}},
      {{"config"}, "", {"get\tRead a setting"}},
      {{"config"}, "G", {}},
      {{"serve"}, "", {}},
      {{"bogus"}, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args) + " " + row.toComplete);
    Tree t;
    Command& help = *t.root.helpCommand;
    // Called directly and not through a run, so the completion command has not been added to the
    // root and is missing from the expected candidates.
    const Completions result = help.argCompletion(help, row.args, row.toComplete);
    EXPECT_EQ(result.candidates, row.candidates);
    // Holds for the empty results too: without this directive the shell could offer file names
    // where only command names make sense.
    EXPECT_EQ(result.directive, Directive::kNoFileComp);
  }
}

}  // namespace
}  // namespace wavecast::cmdline
