// The manual page renderer: roff escaping, help-text paragraphs, and the whole page of a small
// tree.
#include "wavecast/cmdline/manpage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "program/golden.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/manpage_internal.h"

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

// The page of a small tree, the layer's own commands included, whole (golden/manpage_tool.txt).
TEST(RenderManPage, WholePageOfASmallTree) {
  Tree tree;
  PrepareManPage(tree.root);
  const std::string page = RenderManPage(
      tree.root, {.source = "tool 1.0", .description = "More about it.\n\nAnd more."});
  program::ExpectText(program::Golden("manpage_tool"), page, "the page");
}

}  // namespace
}  // namespace wavecast::cmdline
