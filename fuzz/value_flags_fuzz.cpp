// The flag parser on an arbitrary argument list, over a set with a flag of every kind that takes
// a value beside two booleans. Parsing the same words twice ends the same way with the same
// values (a list flag starts afresh in each parse); the positional arguments keep the input's
// order; a failure is of one of the parser's kinds and names what the input holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/parse_failure.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/float_value.h"

namespace wavecast::fuzz {
namespace {

using Args = std::vector<std::string>;

// Whether `part` can be had from `whole` by leaving words out.
bool IsSubsequence(const Args& part, const Args& whole) {
  std::size_t at = 0;
  for (const std::string& word : whole) {
    if (at < part.size() && part[at] == word) ++at;
  }
  return at == part.size();
}

}  // namespace
}  // namespace wavecast::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wavecast;
  using namespace wavecast::fuzz;
  const Args args = SplitArgs(AsText(data, size));

  cmdline::FlagSet set;
  cmdline::DefineIntFlag(set, "port", "p", 8080, "port");
  cmdline::DefineStringFlag(set, "name", "n", "", "name");
  cmdline::DefineStringsFlag(set, "origin", "o", {"x"}, "origins");
  cmdline::DefineChoiceFlag(set, "level", "l", {"a", "b"}, "a", "level");
  cmdline::DefineFloatFlag(set, "ratio", "r", 0.5, "ratio");
  cmdline::DefineBoolFlag(set, "verbose", "v", false, "verbose");
  // A shorthand t makes "-test." groups meet a real flag.
  cmdline::DefineBoolFlag(set, "trace", "t", false, "trace");

  std::string outcomes[2];
  for (std::string& outcome : outcomes) {
    const cmdline::MaybeError error = cmdline::ParseArguments(set, args);
    if (error) {
      CheckParseFailure(args, *error, /*valuesTaken=*/true);
      outcome = error->text;
    }
    Require(IsSubsequence(set.Positional(), args), "positional arguments out of the input's order");
    for (const cmdline::Flag* flag : set.Enumerate())
      outcome += "\n" + flag->name + "=" + flag->value->String();
    for (const std::string& arg : set.Positional())
      outcome += "\n" + arg;
  }
  Require(outcomes[0] == outcomes[1], "a second parse ends differently", outcomes[1]);
  return 0;
}
