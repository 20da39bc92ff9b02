#include "wavecast/cmdline/execute.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/completion/completion_command.h"
#include "wavecast/cmdline/completion/completion_command_internal.h"
#include "wavecast/cmdline/completion/request.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/help_internal.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/run_marks.h"
#include "wavecast/cmdline/text.h"
#include "wavecast/cmdline/tree_check.h"
#include "wavecast/cmdline/value_sources.h"

namespace wavecast::cmdline {

namespace {

// How executing one command ended.
struct Outcome {
  enum class Kind { kDone, kHelpRequested, kFailed };
  Kind kind = Kind::kDone;
  MaybeError error{};  // set for kFailed
};

// Executes `cmd` with the arguments that lookup left for it: help flag, flag parsing, the
// deprecated flags' notes, help request, required flags, flag groups, argument rule, then the
// action with its hooks.
Outcome ExecuteCommand(Command& cmd, const Args& args);

void ReportLookupError(const Command& selected, const Error& error) {
  PrintErrLn(selected, {"Error:", error.text});
  PrintErrF(selected, "Run '%v --help' for usage.\n", {CommandPath(selected)});
}

void ReportExecutionError(const Command& root, const Command& selected, const Error& error) {
  PrintErrLn(root, {"Error:", error.text});
  // Neither the program's own failure nor a configuration file's is the command line's.
  const bool notUsage =
      error.kind == ErrorKind::kActionFailed || error.kind == ErrorKind::kConfiguration;
  if (notUsage && !root.usageAfterActionError) return;
  PrintLn(root, {UsageText(selected)});
}

// Whether the layer made `cmd`: the help command, the completion command and its shells, or
// the request command.
bool IsLayerCommand(const Command& cmd) {
  const Command& root = Root(cmd);
  return &cmd == root.helpCommand || &cmd == root.completionCommand || IsScriptCommand(cmd) ||
         IsRequestCommand(cmd);
}

// One line on the error stream for each deprecated flag that the parse assigned.
void NoteDeprecatedFlags(Command& cmd) {
  if (!cmd.flagParsing) return;
  for (const Flag* flag : ComposeFlagSet(cmd).Enumerate()) {
    if (flag->changed && !flag->deprecated.empty()) {
      PrintErrLn(cmd, {"Flag --" + flag->name + " has been deprecated,", flag->deprecated});
    }
  }
}

// required flag(s) "a", "b" not set: the required flags that no source gave, in name order.
MaybeError CheckRequiredFlags(Command& cmd) {
  std::string missing;
  for (const Flag* flag : ComposeFlagSet(cmd).Enumerate()) {
    if (!flag->required || flag->changed) continue;
    if (const ValueSources* sources = Root(cmd).valueSources;
        sources != nullptr && sources->Sets(*flag)) {
      continue;
    }
    if (!missing.empty()) missing += ", ";
    missing += Quote(flag->name);
  }
  if (missing.empty()) return std::nullopt;
  return Error{"required flag(s) " + missing + " not set", ErrorKind::kRequiredFlagMissing};
}

// Out of line: most programs have no other sources, and their runs stay as short without.
[[gnu::noinline]] void StartSources(Command& root, const Args& args) {
  root.valueSources->StartRun(root, args);
}

// What a program's command needs of its flags before its argument rule: the values of the
// other sources for what the command line left unset (a command that parses no flags takes
// none from elsewhere either), then the required flags and the flag groups.
MaybeError SettleFlags(Command& cmd, const Args& args) {
  if (ValueSources* sources = Root(cmd).valueSources; sources != nullptr && cmd.flagParsing) {
    if (MaybeError error = sources->Apply(cmd, args, false)) return error;
  }
  if (MaybeError error = CheckRequiredFlags(cmd)) return error;
  if (!cmd.flagGroups.empty()) return cmd.flagGroups.front().steps->check(cmd);
  return std::nullopt;
}

// The nearest hook that `field` names on the command or its ancestors.
const Action* NearestPersistent(const Command& cmd, Action Command::*field) {
  for (const Command* c = &cmd; c != nullptr; c = c->parent) {
    if (c->*field) return &(c->*field);
  }
  return nullptr;
}

MaybeError RunWithHooks(Command& cmd, const Args& positional) {
  const Action* persistentPre = NearestPersistent(cmd, &Command::persistentPreRun);
  if (persistentPre != nullptr) {
    if (MaybeError error = (*persistentPre)(cmd, positional)) return error;
  }
  if (cmd.preRun) {
    if (MaybeError error = cmd.preRun(cmd, positional)) return error;
  }
  if (MaybeError error = cmd.action(cmd, positional)) return error;
  if (cmd.postRun) {
    if (MaybeError error = cmd.postRun(cmd, positional)) return error;
  }
  const Action* persistentPost = NearestPersistent(cmd, &Command::persistentPostRun);
  if (persistentPost != nullptr) return (*persistentPost)(cmd, positional);
  return std::nullopt;
}

// The rest of a prepared run: execution of the selected command and the reports. It reads the
// lookup where the run holds it: moving it out first would cost every run for nothing.
RunResult FinishRun(Command& root, Command& selected, const Args& remaining,
                    const MaybeError& lookupError) {
  if (lookupError) {
    ReportLookupError(selected, *lookupError);
    return {&selected, lookupError};
  }

  selected.called = true;
  if (selected.calledAsWord.empty()) selected.calledAsWord = Name(selected);
  Outcome outcome = ExecuteCommand(selected, remaining);
  switch (outcome.kind) {
    case Outcome::Kind::kHelpRequested:
      PrintHelp(selected);
      return {&selected, std::nullopt};
    case Outcome::Kind::kFailed:
      ReportExecutionError(root, selected, *outcome.error);
      return {&selected, outcome.error};
    case Outcome::Kind::kDone:
      break;
  }
  return {&selected, std::nullopt};
}

}  // namespace

PreparedRun::PreparedRun(Command& root, Command& selected, Args remaining, MaybeError lookupError)
    : root_(&root),
      selected_(&selected),
      remaining_(std::move(remaining)),
      lookupError_(std::move(lookupError)) {}

PreparedRun::PreparedRun(PreparedRun&& other) noexcept
    : root_(std::exchange(other.root_, nullptr)),
      selected_(other.selected_),
      remaining_(std::move(other.remaining_)),
      lookupError_(std::move(other.lookupError_)),
      finished_(other.finished_) {}

PreparedRun::~PreparedRun() {
  if (root_ == nullptr) return;
  root_->runUnderWay = false;
  root_->runOut = nullptr;
  root_->runErr = nullptr;
}

bool PreparedRun::OutputReadByShell() const {
  if (lookupError_) return false;
  return IsRequestCommand(*selected_) || IsScriptCommand(*selected_);
}

RunResult PreparedRun::Finish() {
  if (root_ == nullptr || finished_) Panic("a run is finished once");
  finished_ = true;
  return FinishRun(*root_, *selected_, remaining_, lookupError_);
}

int ExitStatus(const RunResult& result) {
  if (!result.error) return 0;
  const Command& root = Root(*result.command);
  return root.exitStatus ? root.exitStatus(result.error->kind) : 1;
}

PreparedRun PrepareRun(Command& cmd, const Args& args, Streams streams) {
  Command& root = Root(cmd);
  if (root.runUnderWay) Panic("a run is already under way on this tree");
  root.runUnderWay = true;
  root.runOut = streams.out;
  root.runErr = streams.err;
  StartFromDefinition(root);
  // The layer's own commands join the tree at each run, in this order: help, then the
  // completion command; the hidden request command is installed right before the lookup and
  // stays only when the lookup selects it, so other runs never see it.
  AddHelpCommand(root);
  AddCompletionCommand(root);
  // Then the commands of the other value sources, which these words may reach.
  if (root.valueSources != nullptr) StartSources(root, args);
#ifndef NDEBUG
  // A debug build finds a faulty tree on every run rather than on the one that meets it.
  if (std::string problems = CheckTree(root); !problems.empty()) {
    problems.pop_back();
    Panic(problems);
  }
#endif
  // That lookup is also the run's own: the request command is hidden and reachable only as the
  // first command word, where its argument rule spares it the check that could fail, so
  // whether it stays or goes, a second lookup would select the same command with the same
  // remaining words and the same error. Unless it was the root's only subcommand: a root with
  // subcommands refuses a command word that a root without any takes as an argument.
  Resolution found = InstallRequestCommand(root, args);
  if (root.subcommands.empty()) found = ResolveCommand(root, args);
  return PreparedRun(root, *found.command, std::move(found.remaining), std::move(found.error));
}

RunResult RunCommandLine(Command& cmd, const Args& args, Streams streams) {
  return PrepareRun(cmd, args, streams).Finish();
}

Args CommandLineArgs(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  return Args(argv + 1, argv + argc);
}

namespace {

Outcome ExecuteCommand(Command& cmd, const Args& args) {
  auto failed = [](Error error) {
    return Outcome{.kind = Outcome::Kind::kFailed, .error = std::move(error)};
  };
  AttachHelp(cmd);
  if (MaybeError error = ParseCommandFlags(cmd, args)) {
    return failed(ApplyFlagErrorHook(cmd, std::move(*error)));
  }
  NoteDeprecatedFlags(cmd);
  // Found as the composed set would find it, without composing a set that nothing else reads
  // (the request command's, which parses nothing).
  std::variant<bool, Error> help = ReadBoolFlag(FindCommandFlag(cmd, "help"), "help");
  if (const Error* error = std::get_if<Error>(&help)) return failed(*error);
  if (std::get<bool>(help) || !cmd.action) return Outcome{.kind = Outcome::Kind::kHelpRequested};

  // The layer's own commands serve the program whatever its flags say, and run bare.
  const bool programCommand = !IsLayerCommand(cmd);
  if (programCommand) {
    if (MaybeError error = SettleFlags(cmd, args)) return failed(std::move(*error));
  }
  const Args& positional = cmd.flagParsing ? ComposeFlagSet(cmd).Positional() : args;
  if (cmd.argRule) {
    if (MaybeError error = cmd.argRule(cmd, positional)) {
      // Whoever wrote the rule, its refusal is the arguments' fault.
      error->kind = ErrorKind::kArgumentRule;
      return failed(std::move(*error));
    }
  }
  MaybeError error = programCommand ? RunWithHooks(cmd, positional) : cmd.action(cmd, positional);
  if (error) return failed(std::move(*error));
  return Outcome{};
}

}  // namespace

}  // namespace wavecast::cmdline
