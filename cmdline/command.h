// The command record that the whole command-line layer works on, and the tree operations on
// it: adding and removing subcommands, and the texts derived from a command's place in the
// tree (name, command path).
//
// Commands are plain aggregates; their behaviour sits in std::function fields, and an unset
// field means the default behaviour. The layer keeps a few bookkeeping fields of its own on
// each command; callers leave them at their defaults.
//
// A large program need not build its whole tree on every run. A command may give its
// subcommands and its flags as builders, and its subcommands as a table of declarations that
// state only what listing them needs (name, aliases, short description, availability), each
// built alone when something needs more of it. Every output is the same as with the tree
// built eagerly; only the work differs.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wavecast/cmdline/completion/answers.h"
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
// Builds a part of a command on demand (its subcommands or its flags), given the command.
using Builder = std::function<void(Command&)>;

// A subcommand declared on demand: what listing it at its parent needs, and the function that
// builds the rest of it. The layer makes the command from the declaration (use line, aliases,
// short description, group title and hidden mark), then calls `build` on it, once per tree, the
// first time something needs more than the declaration: lookup reaching it, its help or usage text,
// completion after its name, a manual page, a tree check, or the program asking for it. So a
// table of declarations is constant data, and declaring a thousand commands costs a run
// nothing until one of them is needed. The texts must outlive the tree (string literals).
//
//   void BuildDeploy(Command& cmd) {
//     cmd.action = Deploy;
//     DefineBoolFlag(Flags(cmd), "dry-run", "", false, "print what would change");
//   }
//   constexpr DeclaredCommand kCommands[] = {
//       {.use = "deploy APP", .shortDesc = "Deploy an app", .runnable = true,
//        .build = BuildDeploy},
//   };
//   Command root{.use = "cloud", .declaredSubcommands = kCommands};
struct DeclaredCommand {
  std::string_view use;
  std::span<const std::string_view> aliases{};
  std::string_view shortDesc{};
  // The title it is listed under in its parent's help (see Command::group).
  std::string_view group{};
  bool hidden = false;
  // What `build` gives the command, which listing needs before it is built: an action, and at
  // least one available subcommand. A tree check compares them with what was built.
  bool runnable = false;
  bool hasSubcommands = false;
  // A function rather than a closure, so that a table of declarations is constant data; a
  // lambda without captures converts to it.
  void (*build)(Command&) = nullptr;
};

// One subcommand as listings see it, whether built or only declared. Listing never builds a
// subcommand: names, short descriptions and availability come from the declaration until the
// command is built, and from the command afterwards.
class ListedCommand {
 public:
  ListedCommand(const Command* built, const DeclaredCommand* declared)
      : built_(built), declared_(declared) {}
  // The command, or null while it is only declared.
  const Command* Built() const { return built_; }
  std::string_view Name() const;
  std::string_view ShortDesc() const;
  std::string_view Group() const;
  std::vector<std::string_view> Aliases() const;
  bool HasNameOrAlias(std::string_view word) const;
  // The listing terms of IsAvailable and IsOffered.
  bool Available() const;
  bool Offered() const;

 private:
  const Command* built_;
  const DeclaredCommand* declared_;
};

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

  // Subcommands built on demand, one by one, from their declarations; they come before those
  // added with AddCommand, in table order (see DeclaredCommand).
  std::span<const DeclaredCommand> declaredSubcommands{};
  // Builders of the command's subcommands (which it may add or declare) and of its flags. The
  // layer calls each at most once per tree, the first time something needs what it builds:
  // the subcommands for lookup below the command, a listing of them, its help or usage text,
  // completion after its name, a manual page, a tree check or Subcommands(); the flags for any
  // query or parse of its flags, or of a descendant's (its persistent flags are inherited).
  Builder subcommandsBuilder{};
  Builder flagsBuilder{};
  // Whether subcommandsBuilder gives the command at least one available subcommand: listing
  // the command at its parent reads this instead of calling the builder.
  bool buildsSubcommands = false;

  // Tree structure, maintained by AddCommand and RemoveCommand. With subcommands on demand,
  // this holds only what was added or built so far; Subcommands() builds and returns them all.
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

  // Listing bookkeeping: the longest name in `subcommands`, and the subcommands in name order, a
  // view that listings fill on first use after a change (`subcommands` keeps adding order).
  std::size_t longestSubcommandName = 0;
  mutable bool subcommandsSorted = false;
  mutable std::vector<ListedCommand> sortedListing{};
  mutable std::vector<Command*> sortedSubcommands{};

  // The flags defined on the command and those it hands down to its descendants, created on
  // first use; and the sets composed from them and the ancestors' persistent flags, rebuilt
  // when any of those has changed (see command_flags.h).
  std::unique_ptr<FlagSet> flagSet{};
  std::unique_ptr<FlagSet> persistentFlagSet{};
  mutable std::shared_ptr<ComposedFlags> composedFlags{};

  // Commands the layer made for this command and keeps alive with it.
  std::vector<std::unique_ptr<Command>> owned{};

  // On-demand bookkeeping: which builders ran, and the command built from each declaration
  // (null until it is built). Once all are built they join `subcommands`, at its front.
  bool subcommandsBuilt = false;
  bool flagsBuilt = false;
  bool declaredJoined = false;
  std::vector<Command*> builtDeclared{};
};

// Appends each child, in order, to `parent`'s subcommands and makes `parent` its parent.
// Adding a command to itself stops the program ("Command can't be a child of itself"). A
// subcommands builder of `parent` that has not run yet runs first, so that its subcommands keep
// their place before the ones added later: a program that builds on demand adds inside the
// builder.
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

// All of the command's subcommands in adding order (declared ones first), every one of them
// built: runs the builders that this takes. What a program reads instead of `subcommands`
// when its tree is built on demand.
const std::vector<Command*>& Subcommands(Command& cmd);

// The subcommands in name order (bytes compared, ties in adding order), every one built.
const std::vector<Command*>& SortedSubcommands(const Command& cmd);

// The subcommands as listings see them, without building any (only the command's own
// subcommands builder runs): in adding order, and in name order as the listings show them.
std::vector<ListedCommand> ListSubcommands(const Command& cmd);
const std::vector<ListedCommand>& SortedListing(const Command& cmd);

// The first subcommand named `word` or aliased so, in adding order, built if it was only
// declared; null when there is none. Only the one found is built.
Command* FindSubcommand(Command& cmd, std::string_view word);
// Whether there is one, building none.
bool HasSubcommandNamed(const Command& cmd, std::string_view word);

// Runs every builder in the tree below `root` (root included): subcommands, declarations and
// flags. A manual page or a tree check needs the whole tree.
void BuildAll(Command& root);

// Listing terms: runnable (has an action); available (not hidden, not its parent's help
// command, and runnable or with an available subcommand). IsAvailable lists a command at its
// parent and builds nothing below it; HasAvailableSubcommands asks about the command's own
// list and runs its subcommands builder.
bool IsRunnable(const Command& cmd);
bool IsAvailable(const Command& cmd);
bool HasAvailableSubcommands(const Command& cmd);
// Whether the command has any subcommand, hidden ones and declared ones included.
bool HasSubcommands(const Command& cmd);

// Whether listings and completion offer `sub` under its parent: an available command, or the
// help command, which is offered although it is not available.
bool IsOffered(const Command& sub);

}  // namespace wavecast::cmdline
