// The manual page renderer: roff escaping, help-text paragraphs, and the whole page of a small
// tree.
#include "wavecast/cmdline/manpage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {
namespace {

struct Row {
  std::string_view input;
  std::string_view want;
};

TEST(RoffEscape, PrintsAsGiven) {
  constexpr Row kRows[] = {
      {"plain words", "plain words"},
      {"a-b --flag", "a\\-b \\-\\-flag"},
      {"C:\\x", "C:\\ex"},
      {"it's", "it\\(aqs"},
      {"`x`", "\\(gax\\(ga"},
      {"\"x\"", "\\(dqx\\(dq"},
      {".x", "\\&.x"},
      {"a.b", "a.b"},
      {"a\n.b", "a\n\\&.b"},
      {"", ""},
      {"école …", "école …"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(RoffEscape(row.input), row.want);
  }
}

TEST(RoffParagraphs, SetsHelpTextAsBodyText) {
  constexpr Row kRows[] = {
      {"One line", "One line\n"},
      {"Filled\ntogether", "Filled\ntogether\n"},
      {"Load it:\n\n\tsource x\n", "Load it:\n.PP\n.RS 4\n.nf\nsource x\n.fi\n.RE\n"},
      {"a\n\n\n\nb", "a\n.PP\nb\n"},
      {"\tx\n\ty\nz", ".RS 4\n.nf\nx\ny\n.fi\n.RE\nz\n"},
      {"\n\nlate start", "late start\n"},
      {"trailing \n\n", "trailing\n"},
      {"-x", "\\-x\n"},
      {"", ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(RoffParagraphs(row.input), row.want);
  }
}

MaybeError Succeed(Command&, const Args&) {
  return std::nullopt;
}

// A runnable root with a group, an aliased leaf with a flag of its own and a deprecated one
// (left out of the page as help leaves it out), a hidden command and a group without any
// available command.
struct Tree {
  Command root{.use = "tool", .shortDesc = "Run the tool", .action = Succeed};
  Command config{.use = "config", .shortDesc = "Manage settings"};
  Command get{.use = "get key",
              .aliases = {"g"},
              .shortDesc = "Read a setting",
              .longDesc = "Read one setting.\n\nFor example:\n\n\ttool config get colour\n",
              .action = Succeed};
  Command secret{.use = "secret", .shortDesc = "Not shown", .action = Succeed, .hidden = true};
  Command empty{.use = "empty", .shortDesc = "Nothing to run"};
  Command idle{.use = "idle", .shortDesc = "Has only a hidden command"};
  Command idleSecret{.use = "x", .shortDesc = "Hidden", .action = Succeed, .hidden = true};

  Tree() {
    AddCommand(root, {&config, &secret, &empty, &idle});
    AddCommand(config, {&get});
    AddCommand(idle, {&idleSecret});
    DefineBoolFlag(Flags(get), "dry-run", "n", false, "only say what would be read");
    DefineBoolFlag(Flags(get), "old", "", false, "the old way").deprecated = "use --dry-run";
  }
};

TEST(RenderManPage, WholePageOfASmallTree) {
  Tree tree;
  PrepareManPage(tree.root);
  std::string page = RenderManPage(
      tree.root, {.source = "tool 1.0", .description = "More about it.\n\nAnd more."});
  EXPECT_EQ(page,
            ".\\\" Rendered from the command tree at build time: edit the commands, not this.\n"
            ".TH TOOL 1 \"\" \"tool 1.0\" \"User Commands\"\n"
            ".SH NAME\n"
            "tool \\- Run the tool\n"
            ".SH SYNOPSIS\n"
            "\\fBtool\\fR [flags]\n"
            ".br\n"
            "\\fBtool\\fR [command]\n"
            ".SH DESCRIPTION\n"
            "Run the tool\n"
            ".PP\n"
            "More about it.\n"
            ".PP\n"
            "And more.\n"
            ".SH OPTIONS\n"
            ".TP\n"
            "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
            "help for tool\n"
            ".SH COMMANDS\n"
            ".SS \"tool config\"\n"
            "\\fBtool config\\fR [command]\n"
            ".PP\n"
            "Manage settings\n"
            ".PP\n"
            "Flags:\n"
            ".TP\n"
            "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
            "help for config\n"
            ".SS \"tool config get\"\n"
            "\\fBtool config get\\fR key [flags]\n"
            ".PP\n"
            "Read one setting.\n"
            ".PP\n"
            "For example:\n"
            ".PP\n"
            ".RS 4\n"
            ".nf\n"
            "tool config get colour\n"
            ".fi\n"
            ".RE\n"
            ".PP\n"
            "Aliases: get, g\n"
            ".PP\n"
            "Flags:\n"
            ".TP\n"
            "\\fB\\-n\\fR, \\fB\\-\\-dry\\-run\\fR\n"
            "only say what would be read\n"
            ".TP\n"
            "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
            "help for get\n"
            ".SH \"EXIT STATUS\"\n"
            ".TP\n"
            ".B 0\n"
            "The command ran, or a help text was shown.\n"
            ".TP\n"
            ".B 1\n"
            "The command line was refused (an unknown command, flag or argument) or its output "
            "could not be written. The error is reported on standard error, and its text is "
            "repeated on standard output.\n"
            ".SH ENVIRONMENT\n"
            ".TP\n"
            ".B BASH_COMP_DEBUG_FILE\n"
            "When set and not empty, the completion scripts and the completion requests append "
            "their debug lines to the file of this name.\n"
            ".TP\n"
            ".B TOOL_ACTIVE_HELP\n"
            "Set to 0, completion answers leave out their active\\-help lines.\n"
            ".TP\n"
            ".B CMDLINE_ACTIVE_HELP\n"
            "Set to 0, completion answers leave out their active\\-help lines, whatever the "
            "program\\(aqs own variable says; it is shared by every program built on the same "
            "command\\-line layer.\n");
}

}  // namespace
}  // namespace wavecast::cmdline
