// The flag parser on an arbitrary argument list, over a command with a flag of every kind that
// takes a value, a count, a negatable boolean and two more booleans, and with a flag group of
// each rule. Parsing the same words twice ends the same way with the same values (a list flag
// and a count start afresh in each parse); the positional arguments keep the input's order; a
// failure is of one of the parser's kinds and names what the input holds; a group's refusal
// names flags as they were given; and a reset, as a new run starts, puts every flag back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/parse_failure.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/flag_groups.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/float_value.h"
#include "wavecast/cmdline/value_checks.h"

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

bool SomeArg(const Args& args, auto test) {
  for (const std::string& arg : args) {
    if (test(std::string_view(arg))) return true;
  }
  return false;
}

bool Given(const cmdline::Command& cmd, std::string_view name) {
  return cmdline::FindCommandFlag(cmd, name)->changed;
}

// "--a, --b and --c" or "--a, --b" -> a, b, c
std::vector<std::string_view> NamedFlags(std::string_view list) {
  std::vector<std::string_view> names;
  for (;;) {
    Require(list.starts_with("--"), "a group's message names a flag without its dashes", list);
    list.remove_prefix(2);
    const std::size_t end = std::min(list.find(", "), list.find(" and "));
    names.push_back(list.substr(0, end));
    if (end == std::string_view::npos) return names;
    list.remove_prefix(end + (list[end] == ',' ? 2 : 5));
  }
}

// A group refuses only what the flags' changed marks say: the flags it names as given were
// given, the ones it names as missing were not.
void CheckGroupText(const cmdline::Command& cmd, std::string_view text) {
  constexpr std::string_view kTogether = " cannot be used together";
  constexpr std::string_view kOneOf = "one of ";
  constexpr std::string_view kRequired = " is required";
  if (text.ends_with(kTogether)) {
    const auto names = NamedFlags(text.substr(0, text.size() - kTogether.size()));
    Require(names.size() >= 2, "too few flags cannot be used together", text);
    for (std::string_view name : names)
      Require(Given(cmd, name), "a flag not given cannot be used together", text);
  } else if (text.starts_with(kOneOf) && text.ends_with(kRequired)) {
    const std::string_view list = text.substr(kOneOf.size());
    for (std::string_view name : NamedFlags(list.substr(0, list.size() - kRequired.size())))
      Require(!Given(cmd, name), "one of the flags was given, yet one is required", text);
  } else {
    const std::size_t needs = text.find(" needs ");
    Require(needs != std::string_view::npos, "unexpected group failure", text);
    for (std::string_view name : NamedFlags(text.substr(0, needs)))
      Require(Given(cmd, name), "a flag not given needs others", text);
    for (std::string_view name : NamedFlags(text.substr(needs + 7)))
      Require(!Given(cmd, name), "a flag given is named as missing", text);
  }
}

}  // namespace
}  // namespace wavecast::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wavecast;
  using namespace wavecast::fuzz;
  const Args args = SplitArgs(AsText(data, size));

  cmdline::Command cmd{.use = "tool"};
  cmdline::FlagSet& flags = cmdline::Flags(cmd);
  cmdline::DefineIntFlag(flags, "port", "p", 8080, "port").check = cmdline::InRange(1, 65535);
  cmdline::DefineStringFlag(flags, "name", "n", "", "name");
  cmdline::DefineStringsFlag(flags, "origin", "o", {"x"}, "origins");
  cmdline::DefineChoiceFlag(flags, "level", "l", {"a", "b"}, "a", "level");
  cmdline::DefineFloatFlag(flags, "ratio", "r", 0.5, "ratio");
  cmdline::DefineCountFlag(flags, "verbose", "v", "verbose");
  cmdline::DefineNegatableBoolFlag(flags, "ack", "a", false, "ack");
  cmdline::DefineBoolFlag(flags, "json", "j", false, "json");
  // A shorthand t makes "-test." groups meet a real flag.
  cmdline::DefineBoolFlag(flags, "trace", "t", false, "trace");
  cmd.flagGroups.push_back(cmdline::AtMostOneOf({"json", "trace", "ack"}));
  cmd.flagGroups.push_back(cmdline::AllOrNone({"name", "level", "verbose"}));
  cmd.flagGroups.push_back(cmdline::ExactlyOneOf({"port", "ratio"}));
  cmd.flagGroups.push_back(cmdline::AtLeastOneOf({"origin", "json"}));
  const cmdline::FlagSet& set = cmdline::ComposeFlagSet(cmd);

  std::string outcomes[2];
  for (std::string& outcome : outcomes) {
    cmdline::MaybeError error = cmdline::ParseCommandFlags(cmd, args);
    if (error) {
      CheckParseFailure(args, *error, /*valuesTaken=*/true);
      // A detail ends the message, so only a negation's refusal ends so.
      if (error->kind == cmdline::ErrorKind::kInvalidValue &&
          error->text.ends_with(" flag: takes no value")) {
        Require(error->text.find(R"(for "--no-ack" flag)") != std::string::npos,
                "only --no-ack negates", error->text);
        Require(SomeArg(args, [](std::string_view a) { return a.starts_with("--no-ack="); }),
                "a negation refused for a value the input does not give it", error->text);
      }
    } else if ((error = cmd.flagGroups.front().steps->check(cmd))) {
      Require(error->kind == cmdline::ErrorKind::kFlagGroup, "a group refuses with its kind",
              error->text);
      CheckGroupText(cmd, error->text);
    }
    if (error) outcome = error->text;
    Require(IsSubsequence(set.Positional(), args), "positional arguments out of the input's order");
    Require(cmdline::GetCount(cmd, "verbose") >= 0, "a negative count");
    for (const cmdline::Flag* flag : set.Enumerate())
      outcome += "\n" + flag->name + "=" + flag->value->String();
    for (const std::string& arg : set.Positional())
      outcome += "\n" + arg;
  }
  Require(outcomes[0] == outcomes[1], "a second parse ends differently", outcomes[1]);
  // As the next run starts: every flag back at its default and not given, whatever the parses
  // left (a count, a negation, a failed value).
  cmdline::ResetCommandFlags(cmd);
  for (const cmdline::Flag* flag : cmdline::ComposeFlagSet(cmd).Enumerate()) {
    Require(!flag->changed && flag->value->String() == flag->defValue,
            "a reset leaves a flag as the parses left it", flag->name);
  }
  return 0;
}
