#include "wavecast/cmdline/run_marks.h"

#include <algorithm>
#include <memory>

#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/completion/request.h"

namespace wavecast::cmdline {

namespace {

void ClearMarks(Command& cmd) {
  cmd.called = false;
  cmd.calledAsWord.clear();
  ResetCommandFlags(cmd);
  cmd.subcommandsSorted = false;
  cmd.longestSubcommandName = 0;
  for (Command* sub : cmd.subcommands) {
    cmd.longestSubcommandName = std::max(cmd.longestSubcommandName, Name(*sub).size());
    ClearMarks(*sub);
  }
  // Declared commands built so far that have not joined `subcommands` yet; those not built have
  // nothing to clear, and clearing builds nothing.
  for (Command* built : cmd.builtDeclared) {
    if (built != nullptr) ClearMarks(*built);
  }
}

// The request command that the last run selected, and so kept, leaves the root.
void RemoveRequestCommand(Command& root) {
  auto request =
      std::find_if(root.owned.begin(), root.owned.end(),
                   [](const std::unique_ptr<Command>& c) { return IsRequestCommand(*c); });
  if (request == root.owned.end()) return;
  RemoveCommand(root, {request->get()});
  root.owned.erase(request);
}

// Out of line, so that the first run of a tree, a process's only one, pays for a test alone.
[[gnu::noinline]] void ClearRunMarks(Command& root) {
  RemoveRequestCommand(root);
  ClearMarks(root);
}

}  // namespace

void StartFromDefinition(Command& root) {
  if (root.runMarks) ClearRunMarks(root);
  root.runMarks = true;
}

}  // namespace wavecast::cmdline
