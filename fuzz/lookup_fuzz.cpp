// Command lookup on the program's tree as a run completes it, for an arbitrary argument list.
// The first byte chooses which commands hold the help flag before the lookup (which changes
// whether -h and --help take the next word as a value); the rest is the argument list.
//
// Checked: the selected command is in the tree and every command word that led to it was
// removed from the list, one per level, and nothing else; a failure leaves the root and the
// list unchanged; a second lookup agrees with the run's own; suggestions name only offered
// commands; the edit distance is a metric within its length bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/root.h"
#include "cli/version.h"
#include "fuzz/fuzz_input.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/completion/completion_command.h"
#include "wavecast/cmdline/completion/request.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/help_internal.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::fuzz {
namespace {

using cmdline::Args;
using cmdline::Command;

Command* FindPath(Command& root, std::initializer_list<std::string_view> names) {
  Command* cmd = &root;
  for (std::string_view name : names) {
    Command* next = nullptr;
    for (Command* sub : cmd->subcommands) {
      if (cmdline::Name(*sub) == name) next = sub;
    }
    if (next == nullptr) return nullptr;
    cmd = next;
  }
  return cmd;
}

// `remaining` is `args` with some entries taken out; returns those, sorted.
std::vector<std::string> Removed(const Args& args, const Args& remaining, bool& subsequence) {
  std::vector<std::string> removed;
  std::size_t next = 0;
  for (const std::string& arg : args) {
    if (next < remaining.size() && remaining[next] == arg) {
      ++next;
    } else {
      removed.push_back(arg);
    }
  }
  subsequence = next == remaining.size();
  std::sort(removed.begin(), removed.end());
  return removed;
}

void CheckResolution(Command& root, const Args& args, const cmdline::Resolution& found) {
  Require(found.command != nullptr, "no command selected");
  if (found.error) {
    Require(found.command == &root, "a failed lookup selects the root");
    Require(found.remaining == args, "a failed lookup changes the list");
    Require(found.error->kind == cmdline::ErrorKind::kUnknownCommand, "lookup failure kind",
            found.error->text);
    return;
  }
  // The words by which the path was reached, from the selected command up.
  std::vector<std::string> pathWords;
  const Command* cmd = found.command;
  for (; cmd->parent != nullptr; cmd = cmd->parent) {
    Require(cmdline::HasNameOrAlias(*cmd, cmd->calledAsWord), "called-as word is no name",
            cmd->calledAsWord);
    pathWords.push_back(cmd->calledAsWord);
  }
  Require(cmd == &root, "selected command is outside the tree");
  std::sort(pathWords.begin(), pathWords.end());
  bool subsequence = false;
  const std::vector<std::string> removed = Removed(args, found.remaining, subsequence);
  Require(subsequence, "remaining list is not the input with words taken out");
  Require(removed == pathWords, "removed words are not the command words of the path");
}

void CheckSuggestions(Command& root, const Args& args) {
  for (std::size_t i = 0; i < args.size() && i < 2; ++i) {
    for (const std::string& name : cmdline::SuggestCommands(root, args[i])) {
      Require(name == "version" || name == "completion", "suggested a command not offered", name);
    }
  }
}

void CheckEditDistance(const Args& args) {
  // Short words keep the quadratic table cheap.
  std::vector<std::string_view> words;
  for (const std::string& arg : args) {
    if (words.size() == 3) break;
    words.push_back(std::string_view(arg).substr(0, 200));
  }
  if (words.empty()) return;
  while (words.size() < 3)
    words.push_back(words.back());
  const std::string_view a = words[0], b = words[1], c = words[2];
  const std::size_t ab = cmdline::EditDistance(a, b);
  Require(ab == cmdline::EditDistance(b, a), "edit distance is not symmetric");
  Require(cmdline::EditDistance(a, a) == 0, "edit distance to itself");
  Require(ab <= cmdline::EditDistance(a, c) + cmdline::EditDistance(c, b),
          "edit distance breaks the triangle inequality");
  const std::size_t la = cmdline::ToLower(a).size();
  const std::size_t lb = cmdline::ToLower(b).size();
  Require(ab <= std::max(la, lb) && ab >= std::max(la, lb) - std::min(la, lb),
          "edit distance outside its length bounds");
}

}  // namespace
}  // namespace wavecast::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wavecast;
  using namespace wavecast::fuzz;
  if (size == 0) return 0;
  const std::uint8_t helpFlags = data[0];
  const Args args = SplitArgs(AsText(data + 1, size - 1));

  Command root = cli::NewRootCommand();
  Command version = cli::NewVersionCommand();
  cmdline::AddCommand(root, {&version});
  // Completes the tree as a run does (help and completion commands, and the request command
  // when the arguments lead to it); flags attached first are already there for that lookup.
  cmdline::AddHelpCommand(root);
  if ((helpFlags & 1) != 0) cmdline::AttachHelp(root);
  if ((helpFlags & 2) != 0) cmdline::AttachHelp(version);
  cmdline::AddCompletionCommand(root);
  const cmdline::Resolution found = cmdline::InstallRequestCommand(root, args);
  if ((helpFlags & 4) != 0) {
    if (Command* bash = FindPath(root, {"completion", "bash"})) cmdline::AttachHelp(*bash);
  }
  CheckResolution(root, args, found);

  const cmdline::Resolution again = cmdline::ResolveCommand(root, args);
  if ((helpFlags & 4) == 0) {
    Require(again.command == found.command && again.remaining == found.remaining &&
                again.error.has_value() == found.error.has_value(),
            "a second lookup disagrees with the run's");
  }
  CheckResolution(root, args, again);
  CheckSuggestions(root, args);
  CheckEditDistance(args);
  return 0;
}
