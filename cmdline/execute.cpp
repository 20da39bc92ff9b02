#include "cmdline/execute.h"

#include <variant>

#include "cmdline/command_flags.h"
#include "cmdline/help.h"
#include "cmdline/lookup.h"
#include "cmdline/output.h"

namespace wavecast::cmdline {

namespace {

int processArgc = 0;
char** processArgv = nullptr;

// glibc hands every .init_array entry the process's arguments, so they are known before main
// without main having to pass them on.
void CaptureProcessArgs(int argc, char** argv, char** /*envp*/) {
  processArgc = argc;
  processArgv = argv;
}

[[gnu::section(".init_array"),
  gnu::used]] void (*const captureProcessArgs)(int, char**, char**) = CaptureProcessArgs;

void ReportLookupError(const Command& selected, const Error& error) {
  PrintErrLn(selected, {"Error:", error.text});
  PrintErrF(selected, "Run '%v --help' for usage.\n", {CommandPath(selected)});
}

void ReportExecutionError(Command& root, Command& selected, const Error& error) {
  PrintErrLn(root, {"Error:", error.text});
  PrintLn(root, {UsageText(selected)});
}

}  // namespace

Args ProcessArgs() {
  if (processArgc <= 1) return {};
  return Args(processArgv + 1, processArgv + processArgc);
}

RunResult RunCommandLine(Command& cmd) {
  return RunCommandLine(cmd, ProcessArgs());
}

RunResult RunCommandLine(Command& cmd, const Args& args) {
  Command& root = Root(cmd);
  // The layer's own commands join the tree at each run, in this order: help, then the
  // completion command; the hidden request command is installed right before the lookup and
  // stays only when the lookup selects it, so other runs never see it.
  AddHelpCommand(root);

  Resolution found = ResolveCommand(root, args);
  Command& selected = *found.command;
  if (found.error) {
    ReportLookupError(selected, *found.error);
    return {&selected, found.error};
  }

  selected.called = true;
  if (selected.calledAsWord.empty()) selected.calledAsWord = Name(selected);
  Outcome outcome = ExecuteCommand(selected, found.remaining);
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

Outcome ExecuteCommand(Command& cmd, const Args& args) {
  auto failed = [](Error error) {
    return Outcome{.kind = Outcome::Kind::kFailed, .error = std::move(error)};
  };
  AttachHelp(cmd);
  if (MaybeError error = ParseCommandFlags(cmd, args)) {
    return failed(ApplyFlagErrorHook(cmd, std::move(*error)));
  }
  std::variant<bool, Error> help = ReadBoolFlag(Flags(cmd), "help");
  if (const Error* error = std::get_if<Error>(&help)) return failed(*error);
  if (std::get<bool>(help) || !cmd.action) return Outcome{.kind = Outcome::Kind::kHelpRequested};

  const Args& positional = cmd.flagParsing ? Flags(cmd).Positional() : args;
  if (cmd.argRule) {
    if (MaybeError error = cmd.argRule(cmd, positional)) return failed(std::move(*error));
  }
  if (MaybeError error = cmd.action(cmd, positional)) return failed(std::move(*error));
  return Outcome{};
}

}  // namespace wavecast::cmdline
