// Filling script templates: numbered and plain placeholders, padding, literal percent signs,
// and the malformed placeholders that stop the program.
#include "wavecast/cmdline/completion/script_template.h"

#include <gtest/gtest.h>

#include <string>

namespace wavecast::cmdline {
namespace {

TEST(FillTemplateTest, Rows) {
  struct Row {
    const char* text;
    std::string filled;
  };
  const Row rows[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"%[1]s", "wavecast"},
      {"_%[1]s_debug %[1]s", "_wavecast_debug wavecast"},
      {"%[2]s %[1]s", "__complete wavecast"},
      // After %[n] the next plain placeholder takes argument n + 1.
      {"%[1]s %s", "wavecast __complete"},
      {"%s|%s", "wavecast|__complete"},
      {"%[3]d+%[4]d", "1+32"},
      {"[%-12[1]s]", "[wavecast    ]"},
      {"[%-4[1]s]", "[wavecast]"},
      {"[%10[1]s]", "[  wavecast]"},
      {"[%-3s]", "[wavecast]"},
      // Width counts characters, not bytes.
      {"[%-4[5]s]", "[été ]"},
      {"100%% ${x%%%%y} $((a %% %[3]d))", "100% ${x%%y} $((a % 1))"},
      {"%%[1]s", "%[1]s"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FillTemplate(row.text, {"wavecast", "__complete", 1u, 32u, "été"}), row.filled);
  }
}

TEST(FillTemplateDeathTest, MalformedPlaceholdersStopTheProgram) {
  for (const char* text :
       {"50%", "%x", "%[1", "%[0]s", "%[]s", "%[9]s", "%[3]s", "%[1]d", "%-36", "a % b"}) {
    SCOPED_TRACE(text);
    EXPECT_DEATH(FillTemplate(text, {"wavecast", "__complete", 1u}), "bad template placeholder");
  }
}

// The check that the build runs on every template: each placeholder against the kinds of the
// arguments (here a text, a text and a number).
TEST(FirstMisfitTest, Rows) {
  constexpr bool kNumbers[] = {false, false, true};
  constexpr std::size_t kFits = std::string_view::npos;
  static_assert(FirstMisfit("%[1]s %[3]d", kNumbers) == kFits);
  struct Row {
    const char* text;
    std::size_t misfit;
  };
  const Row rows[] = {
      {"plain text, 100%% sure", kFits},
      {"%[1]s %[2]s %[3]d %-36[1]s %[2]s", kFits},
      // Plain placeholders take the next argument, also after a numbered one.
      {"%s %s %d", kFits},
      {"%[2]s %d", kFits},
      {"%s %s %s", 6},
      {"%[2]s %d %s", 9},
      {"ab %[4]s", 3},
      {"%[3]s", 0},
      {"%[1]d", 0},
      {"%[0]s", 0},
      {"x %[1]x", 2},
      {"50%", 2},
      {"a % b", 2},
      {"%-36", 0},
      {"%[1", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FirstMisfit(row.text, kNumbers), row.misfit);
  }
}

}  // namespace
}  // namespace wavecast::cmdline
