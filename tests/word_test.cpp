// The face value of one command-line word, which flag parsing, lookup and completion share.
#include "wavecast/cmdline/word.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wavecast::cmdline {
namespace {

// Every word goes through all five predicates, so a row fixes how they combine: long and short
// form exclude each other, and either one implies the dash.
TEST(WordTest, Predicates) {
  struct Row {
    std::string_view word;
    bool dash, longForm, shortForm, value, terminator;
  };
  // A lone "-" has the dash but neither form. "--" counts as long form as well as terminator,
  // while "--=" is no terminator. "a=b" has an inline value without any dash, so HasInlineValue
  // alone does not identify a flag.
  const Row rows[] = {
      {"", false, false, false, false, false},   {"h", false, false, false, false, false},
      {"a=b", false, false, false, true, false}, {"-", true, false, false, false, false},
      {"-h", true, false, true, false, false},   {"-abc", true, false, true, false, false},
      {"-=", true, false, true, true, false},    {"-h=1", true, false, true, true, false},
      {"--", true, true, false, false, true},    {"--help", true, true, false, false, false},
      {"---x", true, true, false, false, false}, {"--help=0", true, true, false, true, false},
      {"--=", true, true, false, true, false},
  };
  for (const Row& row : rows) {
    // EXPECT_EQ prints only the expression row.word, so the trace supplies the failing word.
    SCOPED_TRACE(row.word);
    EXPECT_EQ(StartsWithDash(row.word), row.dash);
    EXPECT_EQ(IsLongForm(row.word), row.longForm);
    EXPECT_EQ(IsShortForm(row.word), row.shortForm);
    EXPECT_EQ(HasInlineValue(row.word), row.value);
    EXPECT_EQ(IsTerminator(row.word), row.terminator);
  }
}

}  // namespace
}  // namespace wavecast::cmdline
