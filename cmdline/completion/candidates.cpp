#include "wavecast/cmdline/completion/candidates.h"

#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/value_sources.h"
#include "wavecast/cmdline/word.h"

namespace wavecast::cmdline {

namespace {

// Words in square brackets, separated by single blanks: [completion bash].
std::string BracketList(const Args& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += words[i];
  }
  out += ']';
  return out;
}

// The flag whose value is being completed, if any, as flag-value detection finds it.
struct FlagValueContext {
  Flag* flag = nullptr;
  Args words;                   // the words to parse
  std::string_view toComplete;  // without a "--flag=" part
  MaybeError error;
};

// The written form of a one-dash word's flag is its last byte: -abc names c.
std::string_view LastByte(std::string_view word) {
  return word.substr(word.size() - 1);
}

FlagValueContext DetectFlagValue(Command& cmd, const Args& words, std::string_view toComplete) {
  FlagValueContext context{.flag = nullptr, .words = words, .toComplete = toComplete, .error = {}};
  if (!cmd.flagParsing) return context;

  std::string_view name;
  bool fromEquals = false;
  if (StartsWithDash(toComplete)) {
    if (!HasInlineValue(toComplete)) return context;  // a flag name being typed
    const std::size_t eq = toComplete.find('=');
    name = eq >= 2 && IsLongForm(toComplete) ? toComplete.substr(2, eq - 2)
                                             : toComplete.substr(eq - 1, 1);
    context.toComplete = toComplete.substr(eq + 1);
    fromEquals = true;
  }
  if (name.empty() && !words.empty()) {
    const std::string& last = words.back();
    const bool flagLike =
        (last.size() >= 3 && IsLongForm(last)) || (last.size() >= 2 && IsShortForm(last));
    if (flagLike && !HasInlineValue(last)) {
      name = IsLongForm(last) ? std::string_view(last).substr(2) : LastByte(last);
      fromEquals = false;
      context.words.pop_back();
    }
  }
  if (name.empty()) return context;

  Flag* flag = nullptr;
  if (name.size() == 1) {
    Flag* byShorthand = ComposeFlagSet(cmd).LookupShorthand(name);
    if (byShorthand == nullptr) byShorthand = InheritedFlags(cmd).LookupShorthand(name);
    if (byShorthand != nullptr) flag = FindCommandFlag(cmd, byShorthand->name);
  } else {
    flag = FindCommandFlag(cmd, name);
  }
  if (flag == nullptr) {
    std::string text = "Subcommand '";
    text += Name(cmd);
    text += "' does not support flag '";
    text += name;
    text += "'";
    return {.flag = nullptr,
            .words = words,
            .toComplete = toComplete,
            .error = Error{std::move(text), ErrorKind::kUnknownFlag}};
  }
  // A boolean flag before the word stands alone: the word is not its value.
  if (!fromEquals && !flag->noOptDefVal.empty()) {
    return {.flag = nullptr, .words = words, .toComplete = toComplete, .error = {}};
  }
  context.flag = flag;
  return context;
}

void AddFlagNames(const Command& cmd, const FlagSet& flags, std::string_view toComplete,
                  std::vector<std::string>& out) {
  for (const Flag* flag : flags.Enumerate()) {
    // A list flag or a count may be given again, so having been given does not end its offer.
    const bool repeatable = flag->value != nullptr && flag->value->Repeatable();
    if (!IsListed(*flag) || (flag->changed && !repeatable)) continue;
    if (!cmd.flagGroups.empty() && cmd.flagGroups.front().steps->excludes(cmd, *flag)) continue;
    std::string longForm = "--" + flag->name;
    if (longForm.starts_with(toComplete)) out.push_back(longForm + "\t" + flag->usage);
    if (flag->negatable) {
      std::string negation = "--no-" + flag->name;
      if (negation.starts_with(toComplete)) out.push_back(negation + "\t" + flag->usage);
    }
    if (!flag->shorthand.empty()) {
      std::string shortForm = "-" + flag->shorthand;
      if (shortForm.starts_with(toComplete)) out.push_back(shortForm + "\t" + flag->usage);
    }
  }
}

// Whether the words set one of the local non-persistent flags: a flag defined on the command
// itself, not among its persistent flags and not the record an ancestor hands down. Read from
// the command's own set, which holds all of them, rather than from a set built for the purpose.
bool SetsLocalNonPersistentFlag(const Command& cmd) {
  if (!cmd.flagSet) return false;
  for (const Flag* flag : cmd.flagSet->Enumerate()) {
    if (!flag->changed) continue;
    if (cmd.persistentFlagSet && cmd.persistentFlagSet->Lookup(flag->name) != nullptr) continue;
    const Flag* handedDown = nullptr;
    for (const Command* a = cmd.parent; a != nullptr && handedDown == nullptr; a = a->parent) {
      if (a->persistentFlagSet) handedDown = a->persistentFlagSet->Lookup(flag->name);
    }
    if (handedDown != flag) return true;
  }
  return false;
}

// The typed words' flags, parsed onto the command: whether they parse, and whether a word with a
// dash may still name a flag.
struct TypedFlags {
  MaybeError error;
  bool flagCompletion = false;
};

TypedFlags ParseTypedFlags(Command& cmd, Args& words) {
  // Parsing once more with a "--" appended tells whether the typed words already ended the
  // flags: then the extra "--" counts as a positional argument.
  // The words are ours: the terminator goes on and off again rather than into a copy.
  words.emplace_back("--");
  (void)ParseCommandFlags(cmd, words);
  words.pop_back();
  const std::size_t withTerminator = cmd.flagParsing ? ComposeFlagSet(cmd).NArg() : 0;
  if (MaybeError error = ParseCommandFlags(cmd, words)) {
    return {.error = Error{"Error while parsing flags from args " + BracketList(words) + ": " +
                               error->text,
                           error->kind},
            .flagCompletion = false};
  }
  const std::size_t withoutTerminator = cmd.flagParsing ? ComposeFlagSet(cmd).NArg() : 0;
  return {.error = std::nullopt, .flagCompletion = withTerminator <= withoutTerminator};
}

// The answers that come before any candidate is sought: the typed flags do not parse, the word
// names a flag that the command lacks, the help flag was given, or a source of values fails.
// True when `result` holds such an answer.
bool AnsweredBeforeCandidates(Command& root, Command& cmd, TypedFlags& parsed,
                              FlagValueContext& context, CandidateResult& result) {
  if (parsed.error) {
    result.error = std::move(parsed.error);
    return true;
  }
  if (context.error && parsed.flagCompletion) {
    result.error = std::move(context.error);
    return true;
  }
  if (const Flag* help = ComposeFlagSet(cmd).Lookup("help");
      help != nullptr && help->layerFlag && help->changed) {
    result.completions.directive = Directive::kNoFileComp;
    return true;
  }
  // Completion functions see the values of every source, as the action would. A source that
  // fails spoils the answer, but not the process.
  if (ValueSources* sources = root.valueSources; sources != nullptr && cmd.flagParsing) {
    if (MaybeError error = sources->Apply(cmd, context.words, true)) {
      result.error = std::move(error);
      result.completions.directive = Directive::kError;
      return true;
    }
  }
  return false;
}

// The flag names that begin with the word, inherited ones first; a lone one that ends in "="
// takes no blank after it.
void OfferFlagNames(Command& cmd, std::string_view word, Completions& answer) {
  AddFlagNames(cmd, InheritedFlags(cmd), word, answer.candidates);
  AddFlagNames(cmd, LocalFlags(cmd), word, answer.candidates);
  const bool oneWithEquals = answer.candidates.size() == 1 && answer.candidates[0].ends_with('=');
  answer.directive = oneWithEquals ? Directive::kNoSpace : Directive::kNoFileComp;
}

// The offered subcommands whose names begin with the word, in name order. Having one to offer
// at all ends the fallback to file names, whether or not its name matches.
void OfferSubcommands(const Command& cmd, std::string_view word, Completions& answer) {
  for (const ListedCommand& sub : SortedListing(cmd)) {
    if (!sub.Offered()) continue;
    answer.directive = Directive::kNoFileComp;
    std::string_view name = sub.Name();
    if (!name.starts_with(word)) continue;
    std::string candidate(name);
    candidate += '\t';
    candidate += sub.ShortDesc();
    answer.candidates.push_back(std::move(candidate));
  }
}

// The value of a flag comes from the flag's own source: its completion function, its fixed
// values, or the choices its kind lists, in their order.
std::optional<Completions> FlagValueCandidates(Command& cmd, const Flag& flag,
                                               const Args& positional, std::string_view word) {
  if (flag.completion) return flag.completion(cmd, positional, word);
  if (!flag.completionValues.empty()) return MatchingArgs(flag.completionValues, word);
  const std::span<const std::string> choices = flag.value->Choices();
  if (choices.empty()) return std::nullopt;
  Completions answer{.candidates = {}, .directive = Directive::kNoFileComp | Directive::kKeepOrder};
  for (const std::string& choice : choices) {
    if (choice.starts_with(word)) answer.candidates.push_back(choice);
  }
  return answer;
}

// An argument comes from the command's completion function, else its valid arguments.
std::optional<Completions> ArgumentCandidates(Command& cmd, const Args& positional,
                                              std::string_view word) {
  if (cmd.argCompletion) return cmd.argCompletion(cmd, positional, word);
  if (!cmd.validArgs.empty()) return MatchingArgs(cmd.validArgs, word);
  return std::nullopt;
}

// What the program's own source offers for the word, after the subcommands, with its
// directive. Without a source the directive stays as it is, so that for a flag's value or an
// argument the shell falls back to file names.
void OfferFromSources(Command& cmd, const Flag* flag, const Args& positional, std::string_view word,
                      Completions& answer) {
  std::optional<Completions> more = flag != nullptr
                                        ? FlagValueCandidates(cmd, *flag, positional, word)
                                        : ArgumentCandidates(cmd, positional, word);
  if (!more) return;
  answer.candidates.insert(answer.candidates.end(),
                           std::make_move_iterator(more->candidates.begin()),
                           std::make_move_iterator(more->candidates.end()));
  answer.directive = more->directive;
}

}  // namespace

CandidateResult ComputeCandidates(Command& root, const Args& typed, std::string_view toComplete) {
  CandidateResult result;
  Resolution found = ResolveCommand(root, typed);
  if (found.error) {
    result.error = Error{"Unable to find a command for arguments: " + BracketList(typed),
                         ErrorKind::kUnknownCommand};
    return result;
  }
  Command& cmd = *found.command;
  result.command = &cmd;
  if (cmd.flagParsing) AttachHelp(cmd);

  FlagValueContext context = DetectFlagValue(cmd, found.remaining, toComplete);
  TypedFlags parsed = ParseTypedFlags(cmd, context.words);
  if (AnsweredBeforeCandidates(root, cmd, parsed, context, result)) return result;

  const std::string_view word = context.toComplete;
  const Args& positional = cmd.flagParsing ? ComposeFlagSet(cmd).Positional() : context.words;
  if (context.flag == nullptr && StartsWithDash(word) && !HasInlineValue(word) &&
      parsed.flagCompletion) {
    OfferFlagNames(cmd, word, result.completions);
    return result;
  }
  if (context.flag == nullptr && positional.empty() && !SetsLocalNonPersistentFlag(cmd)) {
    OfferSubcommands(cmd, word, result.completions);
  }
  // Once a "--" ended the flags, the word after a flag is an argument like any other.
  const Flag* valueOf = parsed.flagCompletion ? context.flag : nullptr;
  OfferFromSources(cmd, valueOf, positional, word, result.completions);
  return result;
}

}  // namespace wavecast::cmdline
