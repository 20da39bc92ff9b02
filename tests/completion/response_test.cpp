// The response that the scripts read: candidate lines, the directive line and the closing line,
// with active help turned off by either variable.
#include "wavecast/cmdline/completion/response.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {
namespace {

TEST(DirectiveNamesTest, Rows) {
  struct Row {
    unsigned value;
    std::string names;
  };
  // Each value is a sum of bits, and the names come out in rising bit order: 6 is 2 + 4, so
  // NoSpace stands before NoFileComp, and 63 sets all six known bits. 64 is the first bit beyond
  // them. 200 is 128 + 64 + 8 and so contains a known bit, yet it gives only the error text with
  // the whole number, not a partial list.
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
  // The literal is split because a hex escape takes every hex digit that follows, so the "b" would
  // become part of it. The byte 0xff is not valid UTF-8 and still yields one "_".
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
  // The environment belongs to the whole process, so a variable left at "0" would hide active help
  // in later tests. Doing this in the destructor covers a test that ends early on a failed
  // assertion.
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
  // The last line is the directive as a number: kNoSpace is 2 and kKeepOrder is 32, hence ":34".
  // Candidates are cut at their first line break and trimmed, including the wide space U+3000.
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
  // Three of the five have a tab with nothing but blanks before it and drop out. The empty text
  // has no tab, so it stays as an empty line.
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
  // The same answer is written twice, so the hint is filtered when writing, not when it is added.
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
  // Only the exact text "0" turns active help off, and either variable is enough: a "1" in one
  // does not outweigh a "0" in the other. "00" and an empty value leave it on.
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
