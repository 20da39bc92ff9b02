// Filling script templates: numbered and plain placeholders, padding, literal percent signs,
// and the malformed placeholders that stop the program.
#include "cmdline/script_template.h"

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

}  // namespace
}  // namespace wavecast::cmdline
