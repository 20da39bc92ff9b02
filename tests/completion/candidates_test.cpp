// Completion requests on a tree with more than the program's own has: a persistent flag that
// children inherit, a local flag, a hidden flag, flags that take a value (with a fixed list of
// values, a completion function, or neither), a list flag, hidden and empty commands, a
// command with fixed valid arguments and a completion function with odd candidates. The
// program's own answers are whole-program cases (tests/program).
#include "wavecast/cmdline/completion/candidates.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/text_value.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/completion/request.h"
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

TEST(CandidatesTest, Rows) {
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

TEST(CandidatesTest, CompletedCommandAndItsHelpFlag) {
  Tree t;
  const CandidateResult result = t.Complete({"serve"}, "");
  EXPECT_EQ(result.command, &t.serve);
  ASSERT_NE(Flags(t.serve).Lookup("help"), nullptr);
  EXPECT_TRUE(Flags(t.serve).Lookup("help")->layerFlag);
  EXPECT_EQ(t.Complete({"bogus"}, "").command, nullptr);
}

}  // namespace
}  // namespace wavecast::cmdline
