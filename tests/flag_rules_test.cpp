// What a program may ask of its flags beyond their kinds: counted flags, negatable booleans,
// flag groups, value checks (on flags and, through ArgCheck, on arguments), choices and
// required flags in help and on Tab, suggestions for mistyped long flags and command groups in
// help. Each feature has a table of runs (the parse and the message), the help lines it
// renders and what completion offers, on one small tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/completion/candidates.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_groups.h"
#include "wavecast/cmdline/flag_suggestions.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/float_value.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/stream.h"
#include "wavecast/cmdline/text.h"
#include "wavecast/cmdline/value_checks.h"

namespace wavecast::cmdline {
namespace {

// tool [-v count] > serve (checked values, an all-or-none pair), list (at most one of two and
// of three), create (exactly one), fetch (at least one), send (negatable --ack, required --as),
// open PATH (an argument check). Each action logs the values it reads.
struct Tree {
  StringStream out;
  StringStream err;
  std::string ran;
  std::string file;    // an existing file
  std::string folder;  // an existing folder

  Command root{.use = "tool", .shortDesc = "A tool"};
  Command serve{.use = "serve", .shortDesc = "Serve", .action = Log("serve")};
  Command list{.use = "list", .shortDesc = "List", .action = Log("list")};
  Command create{.use = "create", .shortDesc = "Create", .action = Log("create")};
  Command fetch{.use = "fetch", .shortDesc = "Fetch", .action = Log("fetch")};
  Command send{.use = "send", .shortDesc = "Send", .action = Log("send")};
  Command open{.use = "open PATH", .shortDesc = "Open", .action = Log("open")};

  Tree() {
    folder = ::testing::TempDir();
    file = folder + "/flag_rules_test." + std::to_string(::getpid());
    std::ofstream(file) << "x";
    DefineCountFlag(PersistentFlags(root), "verbose", "v", "more output");
    FlagSet& serveFlags = Flags(serve);
    DefineIntFlag(serveFlags, "port", "p", 8080, "port").check = InRange(1, 65535);
    DefineFloatFlag(serveFlags, "ratio", "", 0.5, "ratio").check = InFloatRange(0, 1.5);
    DefineStringFlag(serveFlags, "cert", "", "", "certificate").check = ExistingFile();
    DefineStringFlag(serveFlags, "dir", "", "", "folder").check = ExistingFolder();
    DefineStringFlag(serveFlags, "name", "", "", "name").check = [](std::string_view text) {
      return text.find(' ') == std::string_view::npos ? MaybeError{}
                                                      : Error{"must not contain a blank"};
    };
    DefineStringFlag(serveFlags, "user", "u", "", "user");
    DefineStringFlag(serveFlags, "password-file", "", "", "password file");
    DefineStringFlag(serveFlags, "token", "", "", "token");
    serve.flagGroups.push_back(AllOrNone({"user", "password-file", "token"}));
    for (const char* name : {"json", "csv", "a", "b", "c"})
      DefineBoolFlag(Flags(list), name, "", false, name);
    list.flagGroups.push_back(AtMostOneOf({"json", "csv"}));
    list.flagGroups.push_back(AtMostOneOf({"a", "b", "c"}));
    DefineBoolFlag(Flags(create), "public", "", false, "anyone");
    DefineBoolFlag(Flags(create), "private", "", false, "invited only");
    create.flagGroups.push_back(ExactlyOneOf({"public", "private"}));
    DefineStringFlag(Flags(fetch), "file", "", "", "file");
    DefineStringFlag(Flags(fetch), "url", "", "", "url");
    // A group over an inherited flag.
    fetch.flagGroups.push_back(AtLeastOneOf({"file", "url", "verbose"}));
    DefineNegatableBoolFlag(Flags(send), "ack", "a", false, "wait");
    DefineStringFlag(Flags(send), "as", "", "", "sender").required = true;
    open.argRule = MatchAll({ExactArgs(1), ArgCheck(0, ExistingFile())});
    AddCommand(root, {&serve, &list, &create, &fetch, &send, &open});
    root.outStream = &out;
    root.errStream = &err;
  }
  ~Tree() { ::unlink(file.c_str()); }

  Action Log(std::string name) {
    return [this, name](Command& cmd, const Args& args) -> MaybeError {
      ran = name + " v=" + std::to_string(GetCount(cmd, "verbose"));
      if (name == "send") ran += std::string(" ack=") + (GetBool(cmd, "ack") ? "true" : "false");
      if (name == "serve") ran += " port=" + std::to_string(GetInt(cmd, "port"));
      for (const std::string& arg : args)
        ran += " " + arg;
      return std::nullopt;
    };
  }

  // The error's text, or what the action logged.
  std::string Run(const Args& args) {
    RunResult result = RunCommandLine(root, args);
    return result.error ? result.error->text : ran;
  }

  // What the command's help printed, after the output of the runs before.
  std::string Help(const Args& path) {
    Run([&] {
      Args args = path;
      args.push_back("--help");
      return args;
    }());
    return out.str();
  }

  // The candidates' words, then the directive.
  std::string Complete(const Args& typed, std::string_view word) {
    Run({"completion"});  // adds the layer's commands, as every run does
    CandidateResult found = ComputeCandidates(root, typed, word);
    std::string text;
    for (const std::string& candidate : found.completions.candidates)
      text += candidate.substr(0, candidate.find('\t')) + " ";
    text += ":" + std::to_string(static_cast<unsigned>(found.completions.directive));
    if (found.error) text += " " + found.error->text;
    return text;
  }
};

struct RunRow {
  Args args;
  std::string result;  // the action's log, or the error's text
};

void ExpectRuns(const std::vector<RunRow>& rows) {
  for (const RunRow& row : rows) {
    std::string trace;
    for (const std::string& arg : row.args)
      trace += Quote(arg) + " ";
    SCOPED_TRACE(trace);
    Tree tree;
    EXPECT_EQ(tree.Run(row.args), row.result);
  }
}

TEST(CountFlagTest, CountsEachTimeGivenAndSetsAfterEquals) {
  ExpectRuns({
      {{"send", "--as=a"}, "send v=0 ack=false"},
      {{"send", "--as=a", "-v", "-v"}, "send v=2 ack=false"},
      {{"send", "--as=a", "-vv"}, "send v=2 ack=false"},
      {{"send", "--as=a", "--verbose", "--verbose"}, "send v=2 ack=false"},
      {{"-vvv", "send", "--as=a"}, "send v=3 ack=false"},
      {{"send", "--as=a", "--verbose=3"}, "send v=3 ack=false"},
      {{"send", "--as=a", "--verbose=3", "-v"}, "send v=4 ack=false"},
      {{"send", "--as=a", "-v", "--verbose=3"}, "send v=3 ack=false"},
      {{"send", "--as=a", "-v=2", "-av"}, "send v=3 ack=true"},
      // A count stands alone: the next word is an argument, so lookup finds the command.
      {{"-v", "open", "x"}, "invalid argument \"x\" for \"tool open\": must be an existing file"},
      {{"send", "--as=a", "--verbose=-1"},
       R"(invalid argument "-1" for "-v, --verbose" flag: must not be negative)"},
      {{"send", "--as=a", "--verbose=x"},
       R"(invalid argument "x" for "-v, --verbose" flag: ParseInt: parsing "x": invalid syntax)"},
      {{"send", "--as=a", "--verbose=9223372036854775807", "-v"},
       "invalid argument \"9223372036854775807\" for \"-v, --verbose\" flag: value out of range"},
  });
}

TEST(CountFlagTest, EachParseCountsAfreshAndCompletionOffersItAgain) {
  Tree tree;
  EXPECT_EQ(tree.Run({"send", "--as=a", "-vv"}), "send v=2 ack=false");
  EXPECT_EQ(tree.Run({"send", "--as=a", "-vv"}), "send v=2 ack=false");
  EXPECT_EQ(tree.Complete({"send", "-vv"}, "--v"), "--verbose :4");
  // The count stays on offer once given; --as, given in the runs before, is offered again, as
  // each run starts from the tree as defined.
  EXPECT_EQ(tree.Complete({"send", "-vv"}, "-"),
            "--verbose -v --ack --no-ack -a --as --help -h :4");
}

TEST(NegatableFlagTest, NoNameSetsFalseAndTheLastWins) {
  ExpectRuns({
      {{"send", "--as=a", "--ack"}, "send v=0 ack=true"},
      {{"send", "--as=a", "--no-ack"}, "send v=0 ack=false"},
      {{"send", "--as=a", "--ack", "--no-ack"}, "send v=0 ack=false"},
      {{"send", "--as=a", "--no-ack", "-a"}, "send v=0 ack=true"},
      {{"send", "--as=a", "--no-ack", "--ack=false", "--ack=1"}, "send v=0 ack=true"},
      // --no-ack stands alone: the word after it is an argument.
      {{"send", "--no-ack", "x", "--as=a"}, "send v=0 ack=false x"},
      {{"send", "--as=a", "--no-ack=1"},
       R"(invalid argument "1" for "--no-ack" flag: takes no value)"},
      {{"send", "--as=a", "--no-ack="},
       R"(invalid argument "" for "--no-ack" flag: takes no value)"},
      // Only a negatable boolean has a --no- form.
      {{"send", "--as=a", "--no-as"}, "unknown flag: --no-as"},
      {{"send", "--as=a", "--no-verbose"}, "unknown flag: --no-verbose"},
      {{"send", "--as=a", "--no-"}, "unknown flag: --no-"},
  });
}

TEST(NegatableFlagTest, HelpListsItOnceAndCompletionOffersBothNames) {
  Tree tree;
  EXPECT_EQ(tree.Help({"send"}),
            "Send\n\nUsage:\n  tool send [flags]\n\nFlags:\n"
            "  -a, --[no-]ack    wait\n"
            "      --as string   sender (required)\n"
            "  -h, --help        help for send\n\n"
            "Global Flags:\n  -v, --verbose count   more output\n");
  Tree fresh;
  EXPECT_EQ(fresh.Complete({"send"}, "--"), "--verbose --ack --no-ack --as --help :4");
  EXPECT_EQ(fresh.Complete({"send"}, "--n"), "--no-ack :4");
  EXPECT_EQ(fresh.Complete({"send", "--no-ack"}, "--"), "--verbose --as --help :4");
  EXPECT_EQ(Tree().Complete({"send", "-a"}, "--"), "--verbose --as --help :4");
  // The word after --no-ack is not its value: no flag error, the command's arguments.
  EXPECT_EQ(Tree().Complete({"send", "--no-ack"}, ""), ":0");
}

TEST(FlagGroupTest, CheckedAfterTheRequiredFlagsInDeclaredOrder) {
  ExpectRuns({
      {{"list"}, "list v=0"},
      {{"list", "--json"}, "list v=0"},
      {{"list", "--json", "--csv"}, "--json and --csv cannot be used together"},
      {{"list", "--csv", "--json=false"}, "--json and --csv cannot be used together"},
      {{"list", "--a", "--b"}, "--a and --b cannot be used together"},
      {{"list", "--c", "--b", "--a"}, "--a, --b and --c cannot be used together"},
      // The first group in declared order.
      {{"list", "--c", "--b", "--csv", "--json"}, "--json and --csv cannot be used together"},
      {{"create"}, "one of --public, --private is required"},
      {{"create", "--private"}, "create v=0"},
      {{"create", "--public", "--private"}, "--public and --private cannot be used together"},
      {{"fetch"}, "one of --file, --url, --verbose is required"},
      {{"fetch", "-v"}, "fetch v=1"},
      {{"-v", "fetch"}, "fetch v=1"},
      {{"serve"}, "serve v=0 port=8080"},
      {{"serve", "-u", "ann"}, "--user needs --password-file, --token"},
      {{"serve", "--token=t", "--password-file=p"}, "--password-file needs --user"},
      {{"serve", "--token=", "--password-file=", "--user="}, "serve v=0 port=8080"},
      // Required flags come first, the argument rule after, the help flag before both.
      {{"send", "--no-ack"}, R"(required flag(s) "as" not set)"},
      {{"create", "x"}, "one of --public, --private is required"},
      {{"create", "--public", "--private", "--help"}, ""},
      {{"create", "--bogus", "--public", "--private"}, "unknown flag: --bogus"},
  });
}

TEST(FlagGroupTest, HelpLinesAndCompletion) {
  Tree tree;
  EXPECT_EQ(tree.Help({"list"}),
            "List\n\nUsage:\n  tool list [flags]\n\nFlags:\n"
            "      --a      a\n      --b      b\n      --c      c\n      --csv    csv\n"
            "  -h, --help   help for list\n      --json   json\n\n"
            "Global Flags:\n  -v, --verbose count   more output\n\n"
            "Use at most one of: --json, --csv\n"
            "Use at most one of: --a, --b, --c\n");
  Tree other;
  const std::string createHelp = other.Help({"create"});
  EXPECT_TRUE(createHelp.ends_with("more output\n\nUse exactly one of: --public, --private\n"))
      << createHelp;
  EXPECT_TRUE(
      other.Help({"fetch"}).ends_with("\n\nUse at least one of: --file, --url, --verbose\n"));
  EXPECT_TRUE(
      other.Help({"serve"}).ends_with("\n\nUse together: --user, --password-file, --token\n"));

  // Once one of an at-most-one group is given, the others are offered no more; a group that
  // only needs flags together leaves the offer alone.
  EXPECT_EQ(Tree().Complete({"list", "--csv"}, "--"), "--verbose --a --b --c --help :4");
  EXPECT_EQ(Tree().Complete({"list", "--b"}, "--"), "--verbose --csv --help --json :4");
  EXPECT_EQ(Tree().Complete({"create", "--public"}, "--p"), ":4");
  EXPECT_EQ(Tree().Complete({"serve", "-u", "x"}, "--t"), "--token :4");
  // A completion request is never refused by a group.
  EXPECT_EQ(Tree().Complete({"list", "--csv", "--json"}, ""), ":0");
}

TEST(FlagGroupDeathTest, AGroupOverAFlagTheCommandDoesNotHaveStopsTheProgram) {
  Tree tree;
  tree.list.flagGroups.push_back(AtMostOneOf({"json", "yaml"}));
  EXPECT_DEATH(tree.Run({"list"}), "tool list: flag group names a flag it does not have: --yaml");
}

TEST(ValueCheckTest, RefusesAfterTheConversionBeforeTheHooks) {
  Tree probe;
  const std::string file = probe.file;
  const std::string folder = probe.folder;
  ExpectRuns({
      {{"serve", "-p", "1"}, "serve v=0 port=1"},
      {{"serve", "--port=65535"}, "serve v=0 port=65535"},
      {{"serve", "-p", "+443"}, "serve v=0 port=443"},
      {{"serve", "--port", "-1"},
       R"(invalid argument "-1" for "-p, --port" flag: must be between 1 and 65535)"},
      {{"serve", "-p70000"},
       R"(invalid argument "70000" for "-p, --port" flag: must be between 1 and 65535)"},
      // The conversion's refusal comes first.
      {{"serve", "-p", "x"},
       R"(invalid argument "x" for "-p, --port" flag: ParseInt: parsing "x": invalid syntax)"},
      {{"serve", "--ratio", "1.5"}, "serve v=0 port=8080"},
      {{"serve", "--ratio", "1.6"},
       R"(invalid argument "1.6" for "--ratio" flag: must be between 0 and 1.5)"},
      {{"serve", "--ratio", "nan"},
       R"(invalid argument "nan" for "--ratio" flag: must be between 0 and 1.5)"},
      {{"serve", "--cert", file}, "serve v=0 port=8080"},
      {{"serve", "--cert", folder},
       "invalid argument " + Quote(folder) + " for \"--cert\" flag: must be an existing file"},
      {{"serve", "--cert="}, R"(invalid argument "" for "--cert" flag: must be an existing file)"},
      {{"serve", "--dir", folder}, "serve v=0 port=8080"},
      {{"serve", "--dir", file},
       "invalid argument " + Quote(file) + " for \"--dir\" flag: must be an existing folder"},
      {{"serve", "--name", "a b"},
       R"(invalid argument "a b" for "--name" flag: must not contain a blank)"},
      // A flag error wins over the help flag, as a conversion's does.
      {{"serve", "-h", "-p0"},
       R"(invalid argument "0" for "-p, --port" flag: must be between 1 and 65535)"},
      {{"open", file}, "open v=0 " + file},
      {{"open", "missing"},
       R"(invalid argument "missing" for "tool open": must be an existing file)"},
      {{"open"}, "accepts 1 arg(s), received 0"},
  });
}

TEST(ValueCheckTest, TheCommonChecksOnTexts) {
  struct Row {
    const char* label;
    ValueCheck check;
    std::string text;
    std::string refusal;  // empty when accepted
  };
  const std::string range = "must be between -5 and 5";
  const Row rows[] = {
      {"int", InRange(-5, 5), "-5", ""},
      {"int", InRange(-5, 5), "+5", ""},
      {"int", InRange(-5, 5), "6", range},
      {"int", InRange(-5, 5), "1.0", range},
      {"int", InRange(-5, 5), "", range},
      {"int", InRange(-5, 5), "99999999999999999999", range},
      {"float", InFloatRange(-0.5, 2e3), "2000", ""},
      {"float", InFloatRange(-0.5, 2e3), "-0.5", ""},
      {"float", InFloatRange(-0.5, 2e3), "-0.51", "must be between -0.5 and 2000"},
      {"float", InFloatRange(-0.5, 2e3), "inf", "must be between -0.5 and 2000"},
      {"folder", ExistingFolder(), "/", ""},
      {"folder", ExistingFolder(), "", "must be an existing folder"},
      {"file", ExistingFile(), "/", "must be an existing file"},
      {"file", ExistingFile(), "/dev/null", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.label) + " " + Quote(row.text));
    MaybeError refusal = row.check(row.text);
    EXPECT_EQ(refusal ? refusal->text : "", row.refusal);
  }
}

TEST(ChoiceFlagTest, HelpShowsTheChoicesAndTabOffersThemInOrder) {
  Tree tree;
  DefineChoiceFlag(Flags(tree.send), "level", "", {"warn", "info", "debug"}, "info", "verbosity");
  const std::string help = tree.Help({"send"});
  EXPECT_NE(help.find("      --level string   verbosity (one of: warn, info, debug) "
                      "(default \"info\")\n"),
            std::string::npos)
      << help;
  Tree fresh;
  DefineChoiceFlag(Flags(fresh.send), "level", "", {"warn", "info", "debug"}, "info", "");
  EXPECT_EQ(fresh.Complete({"send", "--level"}, ""), "warn info debug :36");
  EXPECT_EQ(fresh.Complete({"send"}, "--level=d"), "debug :36");
  EXPECT_EQ(fresh.Complete({"send", "--level"}, "x"), ":36");
  // A source of the program's own wins.
  FindCommandFlag(fresh.send, "level")->completionValues = {{"info"}};
  EXPECT_EQ(fresh.Complete({"send", "--level"}, ""), "info :4");
}

TEST(FlagSuggestionTest, OnlyWhenTheRootAsksAndOnlyForLongFlags) {
  struct Row {
    Args args;
    std::string error;
  };
  const std::string block = "\n\nDid you mean this?\n";
  const Row rows[] = {
      {{"serve", "--prot", "1"}, "unknown flag: --prot" + block + "\t--port\n"},
      {{"serve", "--PROT"}, "unknown flag: --PROT" + block + "\t--port\n"},
      // Every name within the distance, in name order.
      {{"serve", "--sert"}, "unknown flag: --sert" + block + "\t--cert\n\t--port\n\t--user\n"},
      {{"serve", "--verbos"}, "unknown flag: --verbos" + block + "\t--verbose\n"},
      // Starting with the word counts too, as for commands.
      {{"serve", "--pa"}, "unknown flag: --pa" + block + "\t--password-file\n"},
      {{"serve", "--name=x", "--nam=y"}, "unknown flag: --nam" + block + "\t--name\n"},
      {{"serve", "--xyz"}, "unknown flag: --xyz"},
      {{"send", "--no-ak"}, "unknown flag: --no-ak" + block + "\t--no-ack\n"},
      {{"send", "--ak"}, "unknown flag: --ak" + block + "\t--ack\n\t--as\n"},
      {{"serve", "-x"}, "unknown shorthand flag: 'x' in -x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[1]);
    Tree tree;
    tree.root.flagErrorHook = SuggestSimilarFlags;
    EXPECT_EQ(tree.Run(row.args), row.error);
  }
  Tree tree;
  EXPECT_EQ(tree.Run({"serve", "--prot", "1"}), "unknown flag: --prot") << "off by default";
  tree.root.flagErrorHook = SuggestSimilarFlags;
  DefineBoolFlag(Flags(tree.serve), "protect", "", false, "").hidden = true;
  EXPECT_EQ(tree.Run({"serve", "--prot", "1"}), "unknown flag: --prot" + block + "\t--port\n")
      << "hidden flags are not suggested";
  Tree reported;
  reported.root.flagErrorHook = SuggestSimilarFlags;
  reported.Run({"serve", "--prot"});
  EXPECT_EQ(reported.err.str(), "Error: unknown flag: --prot" + block + "\t--port\n\n");
}

TEST(CommandGroupTest, HelpListsSubcommandsUnderTheirTitles) {
  Tree tree;
  // Added in the order serve, list, create, fetch, send, open: the titles follow the first
  // command of each, the commands in each section are in name order.
  tree.open.group = "File Commands";
  tree.serve.group = tree.send.group = "Server Commands";
  tree.list.group = tree.create.group = "Room Commands";
  tree.Run({"--help"});
  EXPECT_EQ(tree.out.str(),
            "A tool\n\nUsage:\n  tool [command]\n\n"
            "Server Commands:\n  send        Send\n  serve       Serve\n\n"
            "Room Commands:\n  create      Create\n  list        List\n\n"
            "File Commands:\n  open        Open\n\n"
            "Other Commands:\n"
            "  completion  Generate the autocompletion script for the specified shell\n"
            "  fetch       Fetch\n  help        Help about any command\n\n"
            "Flags:\n  -h, --help            help for tool\n"
            "  -v, --verbose count   more output\n\n"
            "Use \"tool [command] --help\" for more information about a command.\n");

  // A title only hidden commands have is left out, and a command none of whose listed
  // subcommands has a title keeps the one list.
  Tree plain;
  plain.serve.group = "Hidden Commands";
  plain.serve.hidden = true;
  plain.Run({"--help"});
  EXPECT_NE(plain.out.str().find("Available Commands:\n  completion"), std::string::npos);
  EXPECT_EQ(plain.out.str().find("Hidden"), std::string::npos);
}

}  // namespace
}  // namespace wavecast::cmdline
