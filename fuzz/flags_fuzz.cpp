// The flag parser on an arbitrary argument list, over a set with the program's two flags and
// one more with a shorthand. Since every flag is boolean and never takes the next argument, a
// successful parse leaves exactly the words that are no flag words before the first "--" and
// everything after it; a failed one leaves a prefix of those and a failure of one of the four
// kinds a boolean can meet, naming what the input holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/parse_failure.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::fuzz {
namespace {

using Args = std::vector<std::string>;

bool IsFlagWord(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-';
}

// What a successful parse leaves as positional arguments.
Args ExpectedPositional(const Args& args) {
  Args positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        args.end());
      break;
    }
    if (!IsFlagWord(args[i])) positional.push_back(args[i]);
  }
  return positional;
}

bool IsPrefix(const Args& prefix, const Args& of) {
  if (prefix.size() > of.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (prefix[i] != of[i]) return false;
  }
  return true;
}

}  // namespace
}  // namespace wavecast::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wavecast;
  using namespace wavecast::fuzz;
  const Args args = SplitArgs(AsText(data, size));

  cmdline::FlagSet set;
  cmdline::DefineBoolFlag(set, "help", "h", false, "help for wavecast");
  cmdline::DefineBoolFlag(set, "no-descriptions", "", false, "disable completion descriptions");
  // A shorthand t makes "-test." groups meet a real flag.
  cmdline::DefineBoolFlag(set, "trace", "t", false, "trace");

  const Args expected = ExpectedPositional(args);
  // The second parse of the same set starts a new positional list and must end the same way.
  cmdline::MaybeError errors[2];
  for (cmdline::MaybeError& error : errors) {
    error = cmdline::ParseArguments(set, args);
    if (error) {
      CheckParseFailure(args, *error, /*valuesTaken=*/false);
      if (error->kind == cmdline::ErrorKind::kInvalidValue) {
        Require(error->text.ends_with(": invalid syntax"), "invalid argument message shape",
                error->text);
      }
      Require(IsPrefix(set.Positional(), expected), "positional arguments before a failure",
              error->text);
    } else {
      Require(set.Positional() == expected, "positional arguments after success");
    }
    Require(std::holds_alternative<bool>(cmdline::ReadBoolFlag(set, "help")), "help unreadable");
  }
  Require(errors[0].has_value() == errors[1].has_value() &&
              (!errors[0] || errors[0]->text == errors[1]->text),
          "a second parse ends differently");
  return 0;
}
