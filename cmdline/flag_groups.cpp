/*
 * Builds flag groups and enforces their rules. The public builders all go through Group, which
 * stores the rule, the names and a pointer to kSteps; a run reaches the check through that pointer
 * rather than by calling it by name. Whether a flag was given is read from its `changed` mark, so
 * the check has to come after flag parsing.
 */
#include "wavecast/cmdline/flag_groups.h"

#include <algorithm>
#include <utility>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/lookup.h"

namespace wavecast::cmdline {

namespace {

using Rule = FlagGroup::Rule;

// kExactlyOne answers true here and in AtLeastOne, so CheckGroups enforces it as the two rules
// together.
bool AtMostOne(const FlagGroup& group) {
  return group.rule == Rule::kAtMostOne || group.rule == Rule::kExactlyOne;
}

bool AtLeastOne(const FlagGroup& group) {
  return group.rule == Rule::kAtLeastOne || group.rule == Rule::kExactlyOne;
}

// In the words of the tree check, which debug builds run before a run gets here.
const Flag& GroupFlag(const Command& cmd, const std::string& name) {
  const Flag* flag = FindCommandFlag(cmd, name);
  if (flag == nullptr) {
    Panic(CommandPath(cmd) + ": flag group names a flag it does not have: --" + name);
  }
  return *flag;
}

// --a, --b, --c; with `last` " and ", --a, --b and --c.
std::string Names(const std::vector<std::string>& names, std::string_view last = ", ") {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : std::string_view(", ");
    text += "--" + names[i];
  }
  return text;
}

Error GroupError(std::string text) {
  return Error{std::move(text), ErrorKind::kFlagGroup};
}

// Covers all groups of the command in one call, which is why calling it through the first group's
// steps is enough. The first broken group in list order decides the error.
MaybeError CheckGroups(const Command& cmd) {
  for (const FlagGroup& group : cmd.flagGroups) {
    std::vector<std::string> given;
    std::vector<std::string> missing;
    for (const std::string& name : group.names)
      (GroupFlag(cmd, name).changed ? given : missing).push_back(name);
    if (AtMostOne(group) && given.size() > 1) {
      return GroupError(Names(given, " and ") + " cannot be used together");
    }
    if (AtLeastOne(group) && given.empty()) {
      return GroupError("one of " + Names(group.names) + " is required");
    }
    // Only a mix breaks this rule: with --a given and --b and --c not, the text is "--a needs --b,
    // --c". When several are given, only the first in the group's order is named.
    if (group.rule == Rule::kAllOrNone && !given.empty() && !missing.empty()) {
      return GroupError("--" + given.front() + " needs " + Names(missing));
    }
  }
  return std::nullopt;
}

// One line per group, without a newline after the last; empty when the command has no groups.
std::string GroupLines(const Command& cmd) {
  std::string lines;
  for (const FlagGroup& group : cmd.flagGroups) {
    if (!lines.empty()) lines += '\n';
    switch (group.rule) {
      case Rule::kAtMostOne:
        lines += "Use at most one of: ";
        break;
      case Rule::kAtLeastOne:
        lines += "Use at least one of: ";
        break;
      case Rule::kExactlyOne:
        lines += "Use exactly one of: ";
        break;
      case Rule::kAllOrNone:
        lines += "Use together: ";
        break;
    }
    lines += Names(group.names);
  }
  return lines;
}

// Whether giving `flag` now would break an at-most-one or exactly-one group. With --json given,
// --csv of the same group is excluded, but --json itself is not.
bool ExcludedByGroup(const Command& cmd, const Flag& flag) {
  for (const FlagGroup& group : cmd.flagGroups) {
    if (!AtMostOne(group)) continue;
    const auto& names = group.names;
    if (std::find(names.begin(), names.end(), flag.name) == names.end()) continue;
    for (const std::string& name : names) {
      const Flag* other = FindCommandFlag(cmd, name);
      // A name that the command does not have is passed over here, while GroupFlag stops the
      // program for it.
      if (other != nullptr && other != &flag && other->changed) return true;
    }
  }
  return false;
}

// Has static storage, so the pointer that groups and their copies hold stays valid throughout the
// run.
constexpr FlagGroupSteps kSteps = {
    .check = CheckGroups, .helpLines = GroupLines, .excludes = ExcludedByGroup};

// The names built once, in place; a list of strings would be built, then copied.
FlagGroup Group(Rule rule, std::initializer_list<std::string_view> names) {
  FlagGroup group{.rule = rule, .names = {}, .steps = &kSteps};
  group.names.reserve(names.size());
  for (std::string_view name : names)
    group.names.emplace_back(name);
  return group;
}

}  // namespace

FlagGroup AtMostOneOf(std::initializer_list<std::string_view> names) {
  return Group(Rule::kAtMostOne, names);
}

FlagGroup AtLeastOneOf(std::initializer_list<std::string_view> names) {
  return Group(Rule::kAtLeastOne, names);
}

FlagGroup ExactlyOneOf(std::initializer_list<std::string_view> names) {
  return Group(Rule::kExactlyOne, names);
}

FlagGroup AllOrNone(std::initializer_list<std::string_view> names) {
  return Group(Rule::kAllOrNone, names);
}

}  // namespace wavecast::cmdline
