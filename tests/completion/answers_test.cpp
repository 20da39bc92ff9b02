// The helpers that a program's completion functions build their answers with.
#include "wavecast/cmdline/completion/answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wavecast::cmdline {
namespace {

using Lines = std::vector<std::string>;

// Each row calls its helper while the table is built, so a nested call such as NoSpace around
// MatchingArgs shows that a wrapper adds its bit and keeps the candidates and bits it was given.
TEST(AnswerHelpersTest, CandidatesAndDirectives) {
  struct Row {
    const char* name;
    Completions got;
    Lines candidates;
    // A plain number, so that a changed bit value fails here: 36 is 32 (keep order) plus 4 (no
    // file names), and 6 is 2 (no space) plus 4.
    unsigned directive;
  };
  const std::vector<ValidArg> levels = {{"info", ""}, {"debug", "more"}, {"dim", ""}};
  // Matching is by case-sensitive prefix, so "D" finds nothing; an empty description adds no tab.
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
  // Every bit asked for must be set: 2 alone does not satisfy 2 | 32.
  EXPECT_TRUE(HasDirective(Directive::kNoSpace | Directive::kNoFileComp, Directive::kNoSpace));
  EXPECT_FALSE(HasDirective(Directive::kNoSpace, Directive::kNoSpace | Directive::kKeepOrder));
}

}  // namespace
}  // namespace wavecast::cmdline
