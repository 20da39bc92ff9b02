#include "wavecast/cmdline/help.h"

#include <algorithm>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/command_internal.h"
#include "wavecast/cmdline/help_internal.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/text.h"
#include "wavecast/cmdline/value_sources.h"

namespace wavecast::cmdline {

namespace {

constexpr std::size_t kMinNameColumn = 11;

std::string Padded(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

// " (default %s)" after a flag's usage text, unless the default is its kind's zero value;
// texts are quoted, numbers, booleans and lists written bare:
//   8080 -> (default 8080)    info -> (default "info")    [a,b] -> (default [a,b])
std::string DefaultNote(const Flag& flag) {
  const std::string_view type = flag.value->Type();
  const std::string& text = flag.defValue;
  bool zero = text.empty() || text == "false";
  if (type == "int" || type == "float" || type == "count") zero = text == "0";
  if (type == "strings") zero = text == "[]";
  if (zero) return {};
  return " (default " + (type == "string" ? Quote(text) : text) + ")";
}

// Appends what follows a flag's usage text: its choices, its default, whether it is required:
//   (one of: error, warn, info) (default "info")    (required)
void AppendFlagNotes(std::string& table, const Flag& flag) {
  table += flag.value->ChoicesNote();
  table += DefaultNote(flag);
  if (flag.required) table += " (required)";
}

// Whether a subcommand added before `at` is listed under the same title.
bool TitleListedBefore(const std::vector<ListedCommand>& subs, std::size_t at) {
  for (std::size_t i = 0; i < at; ++i) {
    if (subs[i].Group() == subs[at].Group() && subs[i].Offered()) return true;
  }
  return false;
}

// "Available Commands:"; or, once a subcommand has a group title, a section per title, in the
// order the first subcommand of each was added, then "Other Commands:" unless it is empty.
// Each section lists its subcommands in name order.
// Sized rather than sped: help is for people, and every program carries this code.
[[gnu::cold]] void AppendSubcommandSections(std::string& text, const Command& cmd) {
  // Declared subcommands are listed from their declarations, unbuilt.
  const std::vector<ListedCommand> subs = ListSubcommands(cmd);
  const std::size_t width = std::max(kMinNameColumn, LongestSubcommandName(cmd));
  bool grouped = false;
  // Section i < subs.size() is the title of subs[i] where it first occurs; the last section
  // holds the subcommands without a title.
  for (std::size_t i = 0; i <= subs.size(); ++i) {
    std::string_view title;
    if (i < subs.size()) {
      if (subs[i].Group().empty() || !subs[i].Offered() || TitleListedBefore(subs, i)) continue;
      title = subs[i].Group();
      grouped = true;
    }
    const std::size_t start = text.size();
    text += "\n\n";
    text += !title.empty() ? title : grouped ? "Other Commands" : "Available Commands";
    text += ':';
    const std::size_t header = text.size();
    for (const ListedCommand& sub : SortedListing(cmd)) {
      if (sub.Group() != title || !sub.Offered()) continue;
      const std::string_view name = sub.Name();
      text += "\n  ";
      text += name;
      text.append(width > name.size() ? width - name.size() + 1 : 1, ' ');
      text += sub.ShortDesc();
    }
    if (text.size() == header) text.resize(start);
  }
}

// Prints "Unknown help topic" for words that name no command, else the help of the command.
MaybeError HelpAction(Command& helpCmd, const Args& words) {
  Command& root = Root(helpCmd);
  Resolution found = ResolveCommand(root, words);
  if (found.error) {
    PrintF(helpCmd, "Unknown help topic %s\n", {QuoteWordList(words)});
    CheckFatal(helpCmd, PrintUsage(root));
  } else {
    AttachHelp(*found.command);
    PrintHelp(*found.command);
  }
  return std::nullopt;
}

// Completes a help topic with the names of the subcommands below the words given so far; never
// falls back to file names.
Completions HelpTopics(Command& helpCmd, const Args& words, std::string_view toComplete) {
  Completions result{.candidates = {}, .directive = Directive::kNoFileComp};
  Resolution found = ResolveCommand(Root(helpCmd), words);
  if (found.error) return result;
  for (const ListedCommand& sub : SortedListing(*found.command)) {
    if (!sub.Offered()) continue;
    std::string_view name = sub.Name();
    if (name.starts_with(toComplete)) {
      std::string candidate(name);
      candidate += '\t';
      candidate += sub.ShortDesc();
      result.candidates.push_back(std::move(candidate));
    }
  }
  return result;
}

}  // namespace

// Sized rather than sped, as the listing of subcommands.
[[gnu::cold]] std::string FlagTable(const FlagSet& flags, const Command* seenBy) {
  const ValueSources* sources = seenBy != nullptr ? Root(*seenBy).valueSources : nullptr;
  std::vector<std::pair<std::string, const Flag*>> rows;
  std::size_t widest = 0;
  for (const Flag* flag : flags.Enumerate()) {
    if (!IsListed(*flag)) continue;
    std::string left = flag->shorthand.empty() ? "      --" : "  -" + flag->shorthand + ", --";
    if (flag->negatable) left += "[no-]";
    left += flag->name;
    if (flag->value->Type() != "bool") {
      left += ' ';
      left += flag->value->Type();
    }
    widest = std::max(widest, left.size());
    rows.emplace_back(std::move(left), flag);
  }
  const std::string continuation = "\n" + std::string(widest + 3, ' ');
  std::string table;
  for (const auto& [left, flag] : rows) {
    table += Padded(left, widest + 3);
    for (char c : flag->usage) {
      if (c == '\n') {
        table += continuation;
      } else {
        table += c;
      }
    }
    AppendFlagNotes(table, *flag);
    // Last on the line, after every other note.
    if (sources != nullptr) {
      if (std::string variable = sources->Variable(*seenBy, *flag); !variable.empty()) {
        table += " [env: ";
        table += variable;
        table += ']';
      }
    }
    table += '\n';
  }
  return table;
}

std::string RenderUsage(const Command& cmd) {
  const bool listsCommands = HasAvailableSubcommands(cmd);
  std::string text = "Usage:";
  if (IsRunnable(cmd)) text += "\n  " + FullUseLine(cmd);
  if (listsCommands) text += "\n  " + CommandPath(cmd) + " [command]";
  if (!cmd.aliases.empty()) {
    text += "\n\nAliases:\n  ";
    text += Name(cmd);
    for (const std::string& alias : cmd.aliases)
      text += ", " + alias;
  }
  if (listsCommands) AppendSubcommandSections(text, cmd);
  if (const FlagSet& local = LocalFlags(cmd); local.HasAvailableFlags()) {
    text += "\n\nFlags:\n";
    text += TrimTrailingSpace(FlagTable(local, &cmd));
  }
  if (const FlagSet& inherited = InheritedFlags(cmd); inherited.HasAvailableFlags()) {
    text += "\n\nGlobal Flags:\n";
    text += TrimTrailingSpace(FlagTable(inherited, &cmd));
  }
  if (!cmd.flagGroups.empty()) text += "\n\n" + cmd.flagGroups.front().steps->helpLines(cmd);
  if (listsCommands) {
    text += "\n\nUse \"" + CommandPath(cmd) +
            " [command] --help\" for more information about a command.";
  }
  text += '\n';
  return text;
}

std::string RenderHelp(const Command& cmd) {
  std::string text;
  const std::string longDesc = LongDescription(cmd);
  std::string_view description = longDesc.empty() ? cmd.shortDesc : longDesc;
  if (!description.empty()) {
    text += TrimTrailingSpace(description);
    text += "\n\n";
  }
  if (IsRunnable(cmd) || HasSubcommands(cmd)) text += RenderUsage(cmd);
  return text;
}

void PrintHelp(const Command& cmd) {
  if (MaybeError error = OutOrStdout(cmd).Write(RenderHelp(cmd))) PrintErrLn(cmd, {error->text});
}

MaybeError PrintUsage(const Command& cmd) {
  MaybeError error = OutOrStderr(cmd).Write(RenderUsage(cmd));
  if (error) PrintErrLn(cmd, {error->text});
  return error;
}

std::string UsageText(const Command& cmd) {
  // Memory takes every write, so there is no failure to report and no stream to borrow.
  return RenderUsage(cmd);
}

void AddHelpCommand(Command& root) {
  if (!HasSubcommands(root)) return;
  if (root.helpCommand == nullptr) {
    // Built in place: a temporary Command moved into make_unique costs a few hundred
    // instructions of start-up per command.
    std::unique_ptr<Command> help(new Command{
        .use = "help [command]",
        .shortDesc = "Help about any command",
        .describe =
            [](const Command& self) {
              return "Help provides help for any command in the application.\nSimply type " +
                     std::string(Name(Root(self))) + " help [path to command] for full details.";
            },
        .action = HelpAction,
        .argCompletion = HelpTopics,
    });
    root.helpCommand = help.get();
    root.owned.push_back(std::move(help));
  }
  RemoveCommand(root, {root.helpCommand});
  AddCommand(root, {root.helpCommand});
}

}  // namespace wavecast::cmdline
