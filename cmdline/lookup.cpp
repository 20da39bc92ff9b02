#include "wavecast/cmdline/lookup.h"

#include <algorithm>
#include <numeric>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/flag_suggestions.h"
#include "wavecast/cmdline/text.h"
#include "wavecast/cmdline/word.h"

namespace wavecast::cmdline {

namespace {

// Whether a group of shorthands (-vp) ends in a flag that takes a value: as the parser reads
// it, its value is then the next argument. A byte that names no flag ends the parse there, so
// such a group takes nothing.
bool GroupTakesValue(const FlagSet& flags, std::string_view group) {
  for (std::size_t i = 0; i < group.size(); ++i) {
    const Flag* flag = flags.LookupShorthand(group.substr(i, 1));
    if (flag == nullptr) return false;
    // A value flag before the end takes the rest of the group as its value.
    if (flag->noOptDefVal.empty()) return i + 1 == group.size();
  }
  return false;
}

// Whether a flag word takes the next argument as its value. Only flags that exist in the
// composed set and have a no-value default (booleans) stand alone; an undefined flag is assumed
// to take a value.
bool TakesValue(const FlagSet& flags, std::string_view word) {
  if (HasInlineValue(word)) return false;
  const Flag* flag = nullptr;
  if (IsLongForm(word)) {
    flag = flags.Lookup(word.substr(2));
  } else if (word.size() == 2 && IsShortForm(word)) {
    flag = flags.LookupShorthand(word.substr(1));
  } else if (IsShortForm(word)) {
    return GroupTakesValue(flags, word.substr(1));
  } else {
    return false;
  }
  return flag == nullptr || flag->noOptDefVal.empty();
}

bool IsCommandWord(std::string_view word) {
  return !word.empty() && !StartsWithDash(word);
}

// The index of the first command word of `args`, or args.size() when there is none. The scan
// reads the composed flag set of the command that the words are relative to, and composes it
// only when it meets a flag: most lines name their commands first, and composing every command
// on the way costs a request more than the rest of its lookup.
std::size_t FirstCommandWord(const Command& cmd, const Args& args) {
  const FlagSet* flags = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsTerminator(arg)) break;
    if (IsCommandWord(arg)) return i;
    if (!StartsWithDash(arg)) continue;
    if (flags == nullptr) flags = &ComposeFlagSet(cmd);
    if (TakesValue(*flags, arg)) {
      // With at most one argument left, that argument is the flag's value.
      if (args.size() - i <= 2) break;
      ++i;
    }
  }
  return args.size();
}

// `word` is the first command word left after the command's path.
MaybeError DefaultArgCheck(Command& cmd, std::string_view word) {
  if (cmd.parent != nullptr || !HasSubcommands(cmd)) return std::nullopt;
  return Error{"unknown command " + Quote(word) + " for " + Quote(CommandPath(cmd)) +
                   SuggestionBlock(SuggestCommands(cmd, word)),
               ErrorKind::kUnknownCommand};
}

}  // namespace

Resolution ResolveCommand(Command& root, const Args& args) {
  Command* cmd = &root;
  // One copy per lookup, from which each level removes its command word in place: a run may
  // pass a hundred thousand arguments. (A completion request looks its words up once more.)
  Args remaining = args;
  std::size_t word = 0;
  for (;;) {
    word = FirstCommandWord(*cmd, remaining);
    if (word == remaining.size()) break;
    Command* sub = FindSubcommand(*cmd, remaining[word]);
    if (sub == nullptr) break;
    sub->calledAsWord = remaining[word];
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(word));
    cmd = sub;
  }
  // `word` indexes the first command word of `remaining` relative to the selected command.
  MaybeError error;
  if (!cmd->argRule && word < remaining.size()) error = DefaultArgCheck(*cmd, remaining[word]);
  return {cmd, std::move(remaining), std::move(error)};
}

namespace {

// The threshold of `cmd`'s suggestions, stored as 2 when it is 0 or less.
std::size_t SuggestionThreshold(Command& cmd) {
  if (cmd.suggestionThreshold <= 0) cmd.suggestionThreshold = 2;
  return static_cast<std::size_t>(cmd.suggestionThreshold);
}

bool Similar(std::string_view typed, std::string_view lowerTyped, std::string_view name,
             std::size_t threshold) {
  return EditDistance(typed, name) <= threshold || ToLower(name).starts_with(lowerTyped);
}

}  // namespace

std::vector<std::string> SuggestCommands(Command& cmd, std::string_view typed) {
  const std::size_t threshold = SuggestionThreshold(cmd);
  const std::string lowerTyped = ToLower(typed);
  std::vector<std::string> names;
  for (const ListedCommand& sub : ListSubcommands(cmd)) {
    if (!sub.Available()) continue;
    std::string_view name = sub.Name();
    if (Similar(typed, lowerTyped, name, threshold)) names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> SuggestFlags(Command& cmd, std::string_view typed) {
  const std::size_t threshold = SuggestionThreshold(cmd);
  const std::string lowerTyped = ToLower(typed);
  std::vector<std::string> names;
  for (const Flag* flag : ComposeFlagSet(cmd).Enumerate()) {
    if (!IsListed(*flag)) continue;
    if (Similar(typed, lowerTyped, flag->name, threshold)) names.push_back("--" + flag->name);
    if (flag->negatable && Similar(typed, lowerTyped, "no-" + flag->name, threshold)) {
      names.push_back("--no-" + flag->name);
    }
  }
  return names;
}

Error SuggestSimilarFlags(Command& cmd, Error error) {
  constexpr std::string_view kUnknownFlag = "unknown flag: --";
  // An unknown shorthand is of the same kind; a long flag's name follows the prefix whole.
  if (error.kind != ErrorKind::kUnknownFlag || !error.text.starts_with(kUnknownFlag)) return error;
  const std::string typed = error.text.substr(kUnknownFlag.size());
  error.text += SuggestionBlock(SuggestFlags(cmd, typed));
  return error;
}

std::string SuggestionBlock(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string block = "\n\nDid you mean this?\n";
  for (const std::string& name : names)
    block += "\t" + name + "\n";
  return block;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::string s = ToLower(a);
  const std::string t = ToLower(b);
  // One row of the (|s|+1) x (|t|+1) table at a time.
  std::vector<std::size_t> row(t.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= s.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= t.size(); ++j) {
      std::size_t upper = row[j];
      row[j] = s[i - 1] == t[j - 1] ? diagonal : 1 + std::min({upper, row[j - 1], diagonal});
      diagonal = upper;
    }
  }
  return row[t.size()];
}

std::string FullUseLine(const Command& cmd) {
  std::string line;
  if (cmd.parent != nullptr) line = CommandPath(*cmd.parent) + " ";
  line += cmd.use;
  // Persistent flags of the command or its ancestors count too.
  if (cmd.flagsInUseLine && ComposeFlagSet(cmd).HasAvailableFlags() &&
      line.find("[flags]") == std::string::npos) {
    line += " [flags]";
  }
  return line;
}

ArgRule NoArgs() {
  return [](Command& cmd, const Args& args) -> MaybeError {
    if (args.empty()) return std::nullopt;
    return Error{"unknown command " + Quote(args[0]) + " for " + Quote(CommandPath(cmd)),
                 ErrorKind::kArgumentRule};
  };
}

ArgRule MinimumArgs(std::size_t n) {
  return [n](Command&, const Args& args) -> MaybeError {
    if (args.size() >= n) return std::nullopt;
    return Error{"requires at least " + std::to_string(n) + " arg(s), only received " +
                     std::to_string(args.size()),
                 ErrorKind::kArgumentRule};
  };
}

namespace {

std::string Received(std::size_t count) {
  return " arg(s), received " + std::to_string(count);
}

}  // namespace

ArgRule ExactArgs(std::size_t n) {
  return [n](Command&, const Args& args) -> MaybeError {
    if (args.size() == n) return std::nullopt;
    return Error{"accepts " + std::to_string(n) + Received(args.size()), ErrorKind::kArgumentRule};
  };
}

ArgRule MaximumArgs(std::size_t n) {
  return [n](Command&, const Args& args) -> MaybeError {
    if (args.size() <= n) return std::nullopt;
    return Error{"accepts at most " + std::to_string(n) + Received(args.size()),
                 ErrorKind::kArgumentRule};
  };
}

ArgRule RangeArgs(std::size_t n, std::size_t m) {
  return [n, m](Command&, const Args& args) -> MaybeError {
    if (args.size() >= n && args.size() <= m) return std::nullopt;
    return Error{"accepts between " + std::to_string(n) + " and " + std::to_string(m) +
                     Received(args.size()),
                 ErrorKind::kArgumentRule};
  };
}

ArgRule OnlyValidArgs() {
  return [](Command& cmd, const Args& args) -> MaybeError {
    for (const std::string& arg : args) {
      const bool valid = std::any_of(cmd.validArgs.begin(), cmd.validArgs.end(),
                                     [&arg](const ValidArg& known) { return known.word == arg; });
      if (!valid) {
        return Error{"invalid argument " + Quote(arg) + " for " + Quote(CommandPath(cmd)),
                     ErrorKind::kArgumentRule};
      }
    }
    return std::nullopt;
  };
}

ArgRule MatchAll(std::vector<ArgRule> rules) {
  return [rules = std::move(rules)](Command& cmd, const Args& args) -> MaybeError {
    for (const ArgRule& rule : rules) {
      if (MaybeError error = rule(cmd, args)) return error;
    }
    return std::nullopt;
  };
}

}  // namespace wavecast::cmdline
