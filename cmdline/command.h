// The command record that the whole command-line layer works on, and the tree operations on
// it: adding and removing subcommands, and the texts derived from a command's place in the
// tree (name, command path).
//
// Commands are plain aggregates; their behaviour sits in std::function fields, and an unset
// field means the default behaviour. The layer keeps a few bookkeeping fields of its own on
// each command; callers leave them at their defaults.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/completions.h"
#include "wavecast/cmdline/error.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {

// Defined where the flag sets are composed, in command_flags.cpp.
struct ComposedFlags;
// Sources of flag values beside the command line (value_sources.h).
class ValueSources;

// Runs the command with its positional arguments.
using Action = std::function<MaybeError(Command&, const Args&)>;
// Checks the positional arguments; an error refuses them.
using ArgRule = std::function<MaybeError(Command&, const Args&)>;
// Turns a flag parse failure into the failure to report; the result keeps the failure's kind.
// SuggestSimilarFlags (flag_suggestions.h) is one.
using FlagErrorHook = std::function<Error(Command&, Error)>;
// The exit status of a run that failed with an error of the given kind.
using ExitStatusMap = std::function<int(ErrorKind)>;

// One command of a program's tree: what a program fills in (use line, descriptions, action,
// rules, flags) and the layer's bookkeeping, which a program leaves at its defaults.
struct Command {
  // The first blank-separated word is the command's name; the rest follows it in usage lines.
  std::string use{};
  std::vector<std::string> aliases{};
  std::string shortDesc{};
  std::string longDesc{};
  // Writes the long description in longDesc's place when help or a manual page shows it: for
  // a text that costs a run something to build and that most runs never show.
  std::string (*describe)(const Command& cmd) = nullptr;
  Action action{};
  // Hooks around the action, in the order they run: the nearest persistent pre-hook of the
  // command or its ancestors, the pre-hook, the action, then (only after the action succeeded)
  // the post-hook and the nearest persistent post-hook. An error from one ends the run as the
  // action's would. They run for the program's commands only: never for a help request or for
  // the layer's own commands.
  Action persistentPreRun{};
  Action preRun{};
  Action postRun{};
  Action persistentPostRun{};
  ArgRule argRule{};
  ArgCompletion argCompletion{};
  // The words the command accepts as arguments, in the order they are offered.
  std::vector<ValidArg> validArgs{};
  // Rules over the flags the command sees (its own and inherited), checked after the required
  // flags and before the argument rule, in this order; help lists them in it.
  std::vector<FlagGroup> flagGroups{};
  // The title this command is listed under in its parent's help. Titles are listed in the order
  // their first command was added, and commands without one under "Other Commands:"; when no
  // subcommand has a title, help lists them all under "Available Commands:".
  std::string group{};
  bool hidden = false;
  bool flagsInUseLine = true;
  bool flagParsing = true;
  FlagErrorHook flagErrorHook{};
  OutputStream* outStream = nullptr;
  OutputStream* errStream = nullptr;

  // Tree structure, maintained by AddCommand and RemoveCommand.
  std::vector<Command*> subcommands{};
  Command* parent = nullptr;
  // Root only: the layer's help and completion commands once they have been added.
  Command* helpCommand = nullptr;
  Command* completionCommand = nullptr;
  // Root only: where flags the command line leaves unset take their values from (variables,
  // files); none by default. Not owned.
  ValueSources* valueSources = nullptr;
  // Root only, while a run is under way on the tree: the streams that stand for the process's
  // standard output and standard error in it (null: the process's).
  OutputStream* runOut = nullptr;
  OutputStream* runErr = nullptr;

  // Root only, and so for every command of the tree: how a failed run is reported and ends.
  // The exit status by the error's kind (unset: 1 for every failure, see ExitStatus), and
  // whether the usage text follows the report of the program's own failure (kActionFailed).
  //   root.exitStatus = [](ErrorKind kind) { return IsUsageError(kind) ? 2 : 1; };
  //   root.usageAfterActionError = false;
  ExitStatusMap exitStatus{};
  bool usageAfterActionError = true;
  // Root only: whether a run is under way on the tree, and whether a run, or a manual page's
  // preparation, has left marks on it that the next run clears before it starts (see
  // run_marks.h). Beside the flag above, so that the three take one word of the record.
  bool runUnderWay = false;
  bool runMarks = false;

  // Lookup bookkeeping: the word by which lookup last reached this command, and whether
  // execution ran it.
  std::string calledAsWord{};
  bool called = false;
  // Greatest edit distance at which names are suggested; 0 or less stands for 2.
  int suggestionThreshold = 0;

  // Listing bookkeeping: the longest subcommand name, and the subcommands in name order, a
  // view that listings fill on first use after a change (`subcommands` keeps adding order).
  std::size_t longestSubcommandName = 0;
  mutable bool subcommandsSorted = false;
  mutable std::vector<Command*> sortedSubcommands{};

  // The flags defined on the command and those it hands down to its descendants, created on
  // first use; and the sets composed from them and the ancestors' persistent flags, rebuilt
  // when any of those has changed (see command_flags.h).
  std::unique_ptr<FlagSet> flagSet{};
  std::unique_ptr<FlagSet> persistentFlagSet{};
  mutable std::shared_ptr<ComposedFlags> composedFlags{};

  // Commands the layer made for this command and keeps alive with it.
  std::vector<std::unique_ptr<Command>> owned{};
};

// Appends each child, in order, to `parent`'s subcommands and makes `parent` its parent.
// Adding a command to itself stops the program ("Command can't be a child of itself").
void AddCommand(Command& parent, std::initializer_list<Command*> children);

// Removes every listed child from `parent`'s subcommands and clears its parent; the others keep
// their order.
void RemoveCommand(Command& parent, std::initializer_list<Command*> children);

// The use line up to the first blank: "help [command]" -> help.
std::string_view Name(const Command& cmd);

// The root's name, or the parent's command path, a blank and the name:
// wavecast completion bash.
std::string CommandPath(const Command& cmd);

// The topmost ancestor (the command itself for the root).
Command& Root(Command& cmd);
const Command& Root(const Command& cmd);

// True when `word` is the command's name or one of its aliases.
bool HasNameOrAlias(const Command& cmd, std::string_view word);

// The long description: what `describe` writes, else longDesc.
std::string LongDescription(const Command& cmd);

// The word by which the command was called, or the empty text unless execution ran it.
std::string_view CalledAs(const Command& cmd);

// The subcommands in name order (bytes compared, ties in adding order), for listings; lookup and
// suggestions read `subcommands`, which keeps adding order.
const std::vector<Command*>& SortedSubcommands(const Command& cmd);

// Listing terms: runnable (has an action); available (not hidden, not its parent's help
// command, and runnable or with an available subcommand).
bool IsRunnable(const Command& cmd);
bool IsAvailable(const Command& cmd);
bool HasAvailableSubcommands(const Command& cmd);

// Whether listings and completion offer `sub` under its parent: an available command, or the
// help command, which is offered although it is not available.
bool IsOffered(const Command& sub);

}  // namespace wavecast::cmdline
