/*
 * Prints where the value of each flag of a command came from, and supplies the `config show`
 * command that does so for any command line. ShowAction resolves the target command, parses its
 * flags, lets the root's value sources fill in the rest and only then writes SourceTable, which
 * reads the state those steps left in the flags. AddConfigCommand merely hands a builder to the
 * root's sources; the commands are made when a run needs them or AddConfigCommandNow asks.
 */
#include "wavecast/config/show.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include <wavecast/cmdline/command_flags.h>
#include <wavecast/cmdline/command_flags_internal.h>
#include <wavecast/cmdline/help.h>
#include <wavecast/cmdline/lookup.h>
#include <wavecast/cmdline/output.h>
#include <wavecast/cmdline/text.h>
#include <wavecast/cmdline/value_sources.h>

#include "sources_internal.h"
#include "wavecast/config/sources.h"

namespace wavecast::config {

namespace cl = cmdline;

namespace {

// `width` must be at least the text's length: the subtraction is unsigned and would wrap to a huge
// count.
std::string Padded(std::string text, std::size_t width) {
  text.append(width - text.size(), ' ');
  return text;
}

// The command the words lead to, with its flags parsed from the words after its path; help
// asked for among them shows the help of `show` itself.
cl::MaybeError ShowAction(cl::Command& show, const cl::Args& words) {
  cl::Command& root = cl::Root(show);
  // Resolved from the root, not from `show`: for `config show serve --port 9000` the target is
  // serve, and its flag words stay in `remaining`.
  cl::Resolution found = cl::ResolveCommand(root, words);
  if (found.error) return found.error;
  cl::Command& target = *found.command;
  // Must come before the parse, so that a --help among the words is a known flag.
  cl::AttachHelp(target);
  if (cl::MaybeError error = cl::ParseCommandFlags(target, found.remaining)) {
    return cl::ApplyFlagErrorHook(target, std::move(*error));
  }
  // --help=false marks the flag as changed too, hence the look at its value. Help is answered
  // before the sources are read, so a broken file does not prevent it.
  if (const cl::Flag* help = cl::FindCommandFlag(target, "help");
      help != nullptr && help->changed && help->value->String() == "true") {
    cl::AttachHelp(show);
    cl::PrintHelp(show);
    return std::nullopt;
  }
  if (cl::ValueSources* sources = root.valueSources) {
    if (cl::MaybeError error = sources->Apply(target, found.remaining, false)) return error;
    // Apply checks only the tables on the target's own path; this goes through the tables of all
    // other commands as well, building the declared commands they name.
    if (cl::MaybeError error = CheckFiles(root)) return error;
  }
  return cl::OutOrStdout(show).Write(SourceTable(target));
}

// Command names below the words given so far, as for help.
cl::Completions CommandNames(cl::Command& show, const cl::Args& words,
                             std::string_view toComplete) {
  cl::Completions result{.candidates = {}, .directive = cl::Directive::kNoFileComp};
  cl::Resolution found = cl::ResolveCommand(cl::Root(show), words);
  // Leftover words mean that the command path has already ended, so no further command name fits.
  if (found.error || !found.remaining.empty()) return result;
  for (cl::Command* sub : cl::SortedSubcommands(*found.command)) {
    if (!cl::IsOffered(*sub)) continue;
    const std::string_view name = cl::Name(*sub);
    if (name.starts_with(toComplete)) {
      result.candidates.push_back(std::string(name) + "\t" + sub->shortDesc);
    }
  }
  return result;
}

}  // namespace

std::string SourceTable(const cl::Command& cmd) {
  struct Row {
    std::string name, value, source;
  };
  // Rows are collected first because the column widths are known only after the last one. If the
  // longest name is tls-cert, 8 characters, the column is 11 wide and "port" gets 7 blanks.
  std::vector<Row> rows;
  std::size_t nameWidth = 0;
  std::size_t valueWidth = 0;
  for (const cl::Flag* flag : cl::ComposeFlagSet(cmd).Enumerate()) {
    if (flag->layerFlag || flag->hidden) continue;
    std::string value = flag->value->String();
    if (flag->value->Type() == "string") value = cl::Quote(value);
    rows.push_back({flag->name, std::move(value), SourceText(ValueSource(cmd, flag->name))});
    nameWidth = std::max(nameWidth, rows.back().name.size());
    // Measured in the stored row, since `value` has been moved from.
    valueWidth = std::max(valueWidth, rows.back().value.size());
  }
  std::string table;
  for (Row& row : rows) {
    table += Padded(std::move(row.name), nameWidth + 3);
    table += Padded(std::move(row.value), valueWidth + 3);
    table += row.source;
    table += '\n';
  }
  return table;
}

namespace {

void BuildConfigCommand(cl::Command& root) {
  // Built in place: a temporary Command moved into make_unique costs a few hundred
  // instructions of start-up per command.
  std::unique_ptr<cl::Command> config(new cl::Command{
      .use = "config",
      .shortDesc = "Show where the settings come from",
  });
  std::unique_ptr<cl::Command> show(new cl::Command{
      .use = "show [COMMAND...]",
      .shortDesc = "Print each flag's value and where it came from",
      .describe = [](const cl::Command& self) { return internal::DescribeSources(cl::Root(self)); },
      .action = ShowAction,
      .argCompletion = CommandNames,
      // The words after the command path are that command's flags, not this one's.
      .flagParsing = false,
  });
  cl::AddCommand(*config, {show.get()});
  cl::AddCommand(root, {config.get()});
  // The tree was linked with raw pointers; moving a unique_ptr does not move its command, so they
  // stay valid for as long as the root owns both.
  root.owned.push_back(std::move(show));
  root.owned.push_back(std::move(config));
}

}  // namespace

// Needs EnableSources on this root first, and panics otherwise. A later offer replaces one not yet
// taken up.
void AddConfigCommand(cl::Command& root) {
  internal::OfferCommands(root, BuildConfigCommand);
}

// The sources clear the offer before running the builder, so a second call adds nothing twice;
// without sources it does nothing.
void AddConfigCommandNow(cl::Command& root) {
  internal::AddOfferedCommands(root);
}

}  // namespace wavecast::config
