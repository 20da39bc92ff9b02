// Completion requests on a tree with more than the program's own has: a persistent flag that
// children inherit, a local flag, a hidden flag, flags that take a value (with a fixed list of
// values, a completion function, or neither), a list flag, hidden and empty commands, a
// command with fixed valid arguments and a completion function with odd candidates. The
// program's own answers are whole-program cases (tests/program).
#include "wavecast/cmdline/complete.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/text_value.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/help_internal.h"

namespace wavecast::cmdline {
namespace {

using Lines = std::vector<std::string>;

MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

Completions Picks(Command&, const Args& args, std::string_view toComplete) {
  Completions result{.candidates = {}, .directive = Directive::kNoSpace};
  result.candidates.push_back("arg" + std::to_string(args.size()) + "\tseen " +
                              std::string(toComplete));
  return result;
}

// A list of texts that grows with every occurrence of its flag.
class ListValue final : public FlagValue {
 public:
  std::string String() const override { return text_; }
  MaybeError Set(std::string_view text) override {
    text_ += text_.empty() ? "" : ",";
    text_ += text;
    return std::nullopt;
  }
  std::string_view Type() const override { return "strings"; }
  bool Repeatable() const override { return true; }

 private:
  std::string text_;
};

Flag& TextFlag(Command& cmd, std::string name, std::string shorthand, std::string usage,
               std::unique_ptr<FlagValue> value = std::make_unique<TextValue>()) {
  auto flag = std::make_unique<Flag>();
  flag->name = std::move(name);
  flag->shorthand = std::move(shorthand);
  flag->usage = std::move(usage);
  flag->value = std::move(value);
  return Flags(cmd).Own(std::move(flag));
}

// A value completer that shows what it was given: the value of --name as parsed from the
// typed words, the positional arguments and the word being completed.
Completions FromName(Command& cmd, const Args& args, std::string_view toComplete) {
  std::string seen = Flags(cmd).Lookup("name")->value->String();
  for (const std::string& arg : args)
    seen += " " + arg;
  return NoSpace({.candidates = {seen + "/" + std::string(toComplete)}, .directive = {}});
}

// The tree, built afresh for each case: completing marks the flags it parses.
struct Tree {
  Tree() {
    DefineBoolFlag(PersistentFlags(root), "verbose", "v", false, "talk more");
    DefineBoolFlag(Flags(root), "dry", "", false, "change nothing");
    DefineBoolFlag(Flags(serve), "secret", "", false, "hidden one").hidden = true;
    TextFlag(serve, "name", "n", "a name");
    TextFlag(serve, "level", "l", "how much").completionValues = {
        {"error", "only errors"}, {"warn", ""}, {"info", ""}};
    TextFlag(serve, "from", "", "where from").completion = FromName;
    TextFlag(serve, "tag", "t", "a tag", std::make_unique<ListValue>());
    TextFlag(join, "as", "", "who joins").required = true;
    DefineBoolFlag(Flags(join), "old", "o", false, "the old way").deprecated = "use --as";
    AddCommand(root, {&serve, &secretCmd, &empty, &pick, &join});
    AddHelpCommand(root);
    request = InstallRequestCommand(root, {"__complete"}).command;
  }

  CandidateResult Complete(const Args& typed, std::string_view word) {
    return ComputeCandidates(root, typed, word);
  }

  Command root{.use = "tool", .shortDesc = "A tool", .action = Succeed};
  Command serve{.use = "serve", .shortDesc = "Start serving", .action = Succeed};
  Command secretCmd{.use = "secret", .shortDesc = "Not shown", .action = Succeed, .hidden = true};
  Command empty{.use = "empty", .shortDesc = "Nothing to run"};
  // The completion function wins over the valid arguments.
  Command pick{.use = "pick",
               .shortDesc = "Pick one",
               .action = Succeed,
               .argCompletion = Picks,
               .validArgs = {{"unused", ""}}};
  Command join{.use = "join",
               .shortDesc = "Join a room",
               .action = Succeed,
               .validArgs = {{"lobby", "Everyone"}, {"dev", ""}, {"lab", "Tests"}}};
  Command* request = nullptr;
};

TEST(CompleteTest, Candidates) {
  struct Row {
    Args typed;
    std::string word;
    Lines candidates;
    Directive directive;
    std::optional<std::string> error;
  };
  const Lines kRootCommands = {"help\tHelp about any command", "join\tJoin a room",
                               "pick\tPick one", "serve\tStart serving"};
  const Lines kRooms = {"lobby\tEveryone", "dev", "lab\tTests"};
  const Lines kLevels = {"error\tonly errors", "warn", "info"};
  const Row rows[] = {
      // Hidden commands, the request command and a command with nothing to run are not
      // offered; the help command is.
      {{}, "", kRootCommands, Directive::kNoFileComp, {}},
      {{}, "s", {"serve\tStart serving"}, Directive::kNoFileComp, {}},
      // Flag names: inherited ones first, then local ones; persistent flags of the command
      // itself are local; hidden flags never, given flags no more.
      {{},
       "-",
       {"--dry\tchange nothing", "--help\thelp for tool", "-h\thelp for tool",
        "--verbose\ttalk more", "-v\ttalk more"},
       Directive::kNoFileComp,
       {}},
      {{"serve"},
       "--",
       {"--verbose\ttalk more", "--from\twhere from", "--help\thelp for serve", "--level\thow much",
        "--name\ta name", "--tag\ta tag"},
       Directive::kNoFileComp,
       {}},
      // A list flag stays on offer after it was given, in either form; others do not.
      {{"serve", "-v", "--name", "x", "-t", "a", "--level=info"},
       "-",
       {"--from\twhere from", "--help\thelp for serve", "-h\thelp for serve", "--tag\ta tag",
        "-t\ta tag"},
       Directive::kNoFileComp,
       {}},
      {{"serve"}, "--s", {}, Directive::kNoFileComp, {}},
      // A local flag that is not persistent ends the offer of subcommands.
      {{"--dry"}, "", {}, Directive::kDefault, {}},
      {{"--verbose"}, "", kRootCommands, Directive::kNoFileComp, {}},
      // Boolean flags stand alone, so the word after one is no value of it, in any form.
      {{"-xv"},
       "",
       {},
       Directive::kDefault,
       "Error while parsing flags from args [-xv]: unknown "
       "shorthand flag: 'x' in -xv"},
      {{"serve", "-hv"}, "", {}, Directive::kNoFileComp, {}},
      // A flag that takes a value: the word is its value, so nothing is offered.
      {{"serve", "--name"}, "", {}, Directive::kDefault, {}},
      {{"serve", "-n"}, "x", {}, Directive::kDefault, {}},
      {{"serve"}, "--name=", {}, Directive::kDefault, {}},
      {{"serve"}, "-vn=", {}, Directive::kDefault, {}},
      // The flag of an "=" form is looked up, also through the inherited shorthands.
      {{"serve"}, "-v=", {}, Directive::kDefault, {}},
      // A flag's fixed values: those that begin with the word, in list order, no file names;
      // after the flag word, after "=" and after a shorthand group alike.
      {{"serve", "--level"}, "", kLevels, Directive::kNoFileComp, {}},
      {{"serve"}, "--level=w", {"warn"}, Directive::kNoFileComp, {}},
      {{"serve", "-vl"}, "e", {"error\tonly errors"}, Directive::kNoFileComp, {}},
      {{"serve", "-l"}, "x", {}, Directive::kNoFileComp, {}},
      // A flag's completion function sees the other flags parsed and the positional
      // arguments; its directive is the answer's.
      {{"serve", "a", "-n=bob", "b", "--from"}, "x", {"bob a b/x"}, Directive::kNoSpace, {}},
      {{"serve"}, "--from=y", {"/y"}, Directive::kNoSpace, {}},
      // After "--" no word is a flag's value.
      {{"serve", "--", "--level"}, "", {}, Directive::kDefault, {}},
      // A command's valid arguments: at every argument position, in list order. Its required
      // flag adds no candidate of its own; it is offered as a flag name like any other. Its
      // deprecated flag still works but, as in help, is not offered.
      {{"join"}, "", kRooms, Directive::kNoFileComp, {}},
      {{"join"}, "l", {"lobby\tEveryone", "lab\tTests"}, Directive::kNoFileComp, {}},
      {{"join", "lobby", "-v", "dev"}, "", kRooms, Directive::kNoFileComp, {}},
      {{"join"}, "x", {}, Directive::kNoFileComp, {}},
      {{"join", "--"}, "-", {}, Directive::kNoFileComp, {}},
      {{"join"},
       "-",
       {"--verbose\ttalk more", "-v\ttalk more", "--as\twho joins", "--help\thelp for join",
        "-h\thelp for join"},
       Directive::kNoFileComp,
       {}},
      {{"serve"},
       "--bogus=x",
       {},
       Directive::kDefault,
       "Subcommand 'serve' does not support flag 'bogus'"},
      {{"serve"},
       "---x=",
       {},
       Directive::kDefault,
       "Subcommand 'serve' does not support flag '-x'"},
      // After "--" flags are over: no flag names, and no flag error.
      {{"serve", "--"}, "-", {}, Directive::kDefault, {}},
      {{"serve", "--"}, "--bogus=", {}, Directive::kDefault, {}},
      // A completion function gets the positional arguments and the word, and decides.
      {{"pick", "a", "-v", "b"}, "c", {"arg2\tseen c"}, Directive::kNoSpace, {}},
      {{"pick"}, "", {"arg0\tseen "}, Directive::kNoSpace, {}},
      // The request command parses no flags and has nothing below it.
      {{"__complete"}, "", {}, Directive::kDefault, {}},
      {{"bogus"}, "", {}, Directive::kDefault, "Unable to find a command for arguments: [bogus]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.typed) + " " + testing::PrintToString(row.word));
    Tree t;
    const CandidateResult result = t.Complete(row.typed, row.word);
    EXPECT_EQ(result.completions.candidates, row.candidates);
    EXPECT_EQ(result.completions.directive, row.directive);
    EXPECT_EQ(result.error ? std::optional<std::string>(result.error->text) : std::nullopt,
              row.error);
  }
}

TEST(CompleteTest, CompletedCommandAndItsHelpFlag) {
  Tree t;
  const CandidateResult result = t.Complete({"serve"}, "");
  EXPECT_EQ(result.command, &t.serve);
  ASSERT_NE(Flags(t.serve).Lookup("help"), nullptr);
  EXPECT_TRUE(Flags(t.serve).Lookup("help")->layerFlag);
  EXPECT_EQ(t.Complete({"bogus"}, "").command, nullptr);
}

TEST(CompleteTest, RequestCommandStaysOnlyForARequest) {
  Command other{.use = "tool", .action = Succeed};
  Command sub{.use = "sub", .action = Succeed};
  AddCommand(other, {&sub});
  for (const Args& args : {Args{}, Args{"sub"}, Args{"bogus"}, Args{"sub", "__complete"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Resolution found = InstallRequestCommand(other, args);
    EXPECT_FALSE(IsRequestCommand(*found.command));
    EXPECT_EQ(other.subcommands, std::vector<Command*>{&sub});
  }
  for (const Args& args : {Args{"__complete", "x"}, Args{"__completeNoDesc"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Resolution found = InstallRequestCommand(other, args);
    ASSERT_TRUE(IsRequestCommand(*found.command));
    EXPECT_EQ(other.subcommands.back(), found.command);
    EXPECT_EQ(found.command->calledAsWord, args[0]);
    RemoveCommand(other, {found.command});
  }
}

TEST(AnswerHelpersTest, CandidatesAndDirectives) {
  struct Row {
    const char* name;
    Completions got;
    Lines candidates;
    unsigned directive;
  };
  const std::vector<ValidArg> levels = {{"info", ""}, {"debug", "more"}, {"dim", ""}};
  const Row rows[] = {
      {"matching, list order", MatchingArgs(levels, "d"), {"debug\tmore", "dim"}, 4},
      {"matching all", MatchingArgs(levels, ""), {"info", "debug\tmore", "dim"}, 4},
      {"matching none", MatchingArgs(levels, "D"), {}, 4},
      {"keep order", KeepOrder(MatchingArgs(levels, "i")), {"info"}, 36},
      {"no space", NoSpace(MatchingArgs({{"https://", ""}}, "h")), {"https://"}, 6},
      {"no space alone", NoSpace({.candidates = {"a"}, .directive = {}}), {"a"}, 2},
      {"no file names", NoFileNames(), {}, 4},
      {"bits set twice", NoFileNames(NoFileNames(KeepOrder(NoFileNames()))), {}, 36},
      {"extensions", FileExtensions({"pem", "crt"}), {"pem", "crt"}, 8},
      {"folders here", FoldersOnly(), {}, 16},
      {"folders inside", FoldersOnly("data"), {"data"}, 16},
      {"error", CompletionError(), {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.got.candidates, row.candidates);
    EXPECT_EQ(static_cast<unsigned>(row.got.directive), row.directive);
  }
  EXPECT_TRUE(HasDirective(Directive::kNoSpace | Directive::kNoFileComp, Directive::kNoSpace));
  EXPECT_FALSE(HasDirective(Directive::kNoSpace, Directive::kNoSpace | Directive::kKeepOrder));
}

TEST(DirectiveNamesTest, Rows) {
  struct Row {
    unsigned value;
    std::string names;
  };
  const Row rows[] = {
      {0, "ShellCompDirectiveDefault"},
      {1, "ShellCompDirectiveError"},
      {4, "ShellCompDirectiveNoFileComp"},
      {6, "ShellCompDirectiveNoSpace, ShellCompDirectiveNoFileComp"},
      {63,
       "ShellCompDirectiveError, ShellCompDirectiveNoSpace, ShellCompDirectiveNoFileComp, "
       "ShellCompDirectiveFilterFileExt, ShellCompDirectiveFilterDirs, "
       "ShellCompDirectiveKeepOrder"},
      {64, "ERROR: unexpected ShellCompDirective value: 64"},
      {200, "ERROR: unexpected ShellCompDirective value: 200"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(DirectiveNames(static_cast<Directive>(row.value)), row.names);
  }
}

TEST(ActiveHelpVariableTest, DerivedFromTheProgramName) {
  EXPECT_EQ(ActiveHelpVariable("wavecast"), "WAVECAST_ACTIVE_HELP");
  EXPECT_EQ(ActiveHelpVariable("my-tool:x.2"), "MY_TOOL_X_2_ACTIVE_HELP");
  // One "_" per character, not per byte; upper case first.
  EXPECT_EQ(ActiveHelpVariable("été"), "_T__ACTIVE_HELP");
  EXPECT_EQ(ActiveHelpVariable("\u017f\u0131"), "SI_ACTIVE_HELP");
  EXPECT_EQ(ActiveHelpVariable("a\xff"
                               "b"),
            "A_B_ACTIVE_HELP");
}

// The response on a command whose streams are captured; the environment is restored after.
class ResponseTest : public testing::Test {
 protected:
  ResponseTest() {
    root.outStream = &out;
    root.errStream = &err;
  }
  ~ResponseTest() override {
    unsetenv("TOOL_ACTIVE_HELP");
    unsetenv(kLayerActiveHelpVariable);
  }

  StringStream out;
  StringStream err;
  Command root{.use = "tool"};
};

TEST_F(ResponseTest, CandidateLinesThenDirective) {
  const Completions completions{
      .candidates = {"plain", "name\tdescription", "  padded\tdescribed  \t ",
                     "multi\tfirst line\nsecond line", "empty\t", "_activeHelp_ a hint",
                     "\u3000wide\tspace\u3000"},
      .directive = Directive::kNoSpace | Directive::kKeepOrder};
  WriteResponse(root, completions, true);
  EXPECT_EQ(out.str(),
            "plain\nname\tdescription\npadded\tdescribed\nmulti\tfirst line\nempty\n"
            "_activeHelp_ a hint\nwide\tspace\n:34\n");
  EXPECT_EQ(err.str(),
            "Completion ended with directive: ShellCompDirectiveNoSpace, "
            "ShellCompDirectiveKeepOrder\n");
}

// Trimmed whole, such a line would offer its description as the completion.
TEST_F(ResponseTest, CandidateWithATabButNoNameIsDropped) {
  const Completions completions{
      .candidates = {"\tdescription only", " \u3000\tblank name", "kept\tdescribed", "\t", ""},
      .directive = {}};
  WriteResponse(root, completions, true);
  EXPECT_EQ(out.str(), "kept\tdescribed\n\n:0\n");
  StringStream plain;
  root.outStream = &plain;
  WriteResponse(root, completions, false);
  EXPECT_EQ(plain.str(), "kept\n\n:0\n");
}

TEST_F(ResponseTest, WithoutDescriptions) {
  WriteResponse(root, {.candidates = {"name\tdescription", "multi\nline"}, .directive = {}}, false);
  EXPECT_EQ(out.str(), "name\nmulti\n:0\n");
}

TEST_F(ResponseTest, ActiveHelpLineFromTheHelper) {
  Completions answer = NoFileNames();
  AddActiveHelp(answer, "no rooms file: rooms.txt");
  answer.candidates.push_back("lobby");
  WriteResponse(root, answer, false);
  EXPECT_EQ(out.str(), "_activeHelp_ no rooms file: rooms.txt\nlobby\n:4\n");
  setenv("TOOL_ACTIVE_HELP", "0", 1);
  StringStream off;
  root.outStream = &off;
  WriteResponse(root, answer, true);
  EXPECT_EQ(off.str(), "lobby\n:4\n");
}

TEST_F(ResponseTest, ActiveHelpOff) {
  struct Row {
    const char* program;  // TOOL_ACTIVE_HELP, or null for unset
    const char* layer;    // the layer-wide variable, or null
    bool shown;
  };
  const Row rows[] = {
      {nullptr, nullptr, true}, {"0", nullptr, false}, {"1", nullptr, true}, {"00", nullptr, true},
      {nullptr, "0", false},    {"1", "0", false},     {"0", "1", false},    {"", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.program ? row.program : "unset") + "/" +
                 (row.layer ? row.layer : "unset"));
    for (const auto& [name, value] : {std::pair{"TOOL_ACTIVE_HELP", row.program},
                                      std::pair{kLayerActiveHelpVariable, row.layer}}) {
      if (value == nullptr) {
        unsetenv(name);
      } else {
        setenv(name, value, 1);
      }
    }
    StringStream captured;
    root.outStream = &captured;
    WriteResponse(root, {.candidates = {"_activeHelp_ hint", "real"}, .directive = {}}, true);
    EXPECT_EQ(captured.str(), row.shown ? "_activeHelp_ hint\nreal\n:0\n" : "real\n:0\n");
  }
}

}  // namespace
}  // namespace wavecast::cmdline
