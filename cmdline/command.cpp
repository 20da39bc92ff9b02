#include "wavecast/cmdline/command.h"

#include <algorithm>

namespace wavecast::cmdline {

void AddCommand(Command& parent, std::initializer_list<Command*> children) {
  for (Command* child : children) {
    if (child == &parent) Panic("Command can't be a child of itself");
    child->parent = &parent;
    parent.longestSubcommandName = std::max(parent.longestSubcommandName, Name(*child).size());
    parent.subcommands.push_back(child);
    parent.subcommandsSorted = false;
  }
}

void RemoveCommand(Command& parent, std::initializer_list<Command*> children) {
  auto removed = [&](Command* cmd) {
    return std::find(children.begin(), children.end(), cmd) != children.end();
  };
  std::vector<Command*> kept;
  for (Command* cmd : parent.subcommands) {
    if (removed(cmd)) {
      cmd->parent = nullptr;
    } else {
      kept.push_back(cmd);
    }
  }
  parent.subcommands = std::move(kept);
  parent.subcommandsSorted = false;
  parent.longestSubcommandName = 0;
  for (const Command* cmd : parent.subcommands) {
    parent.longestSubcommandName = std::max(parent.longestSubcommandName, Name(*cmd).size());
  }
}

std::string_view Name(const Command& cmd) {
  std::string_view use = cmd.use;
  return use.substr(0, use.find(' '));
}

std::string CommandPath(const Command& cmd) {
  if (cmd.parent == nullptr) return std::string(Name(cmd));
  std::string path = CommandPath(*cmd.parent);
  path += ' ';
  path += Name(cmd);
  return path;
}

Command& Root(Command& cmd) {
  Command* root = &cmd;
  while (root->parent != nullptr)
    root = root->parent;
  return *root;
}

const Command& Root(const Command& cmd) {
  const Command* root = &cmd;
  while (root->parent != nullptr)
    root = root->parent;
  return *root;
}

bool HasNameOrAlias(const Command& cmd, std::string_view word) {
  return Name(cmd) == word ||
         std::find(cmd.aliases.begin(), cmd.aliases.end(), word) != cmd.aliases.end();
}

std::string_view CalledAs(const Command& cmd) {
  return cmd.called ? std::string_view(cmd.calledAsWord) : std::string_view();
}

const std::vector<Command*>& SortedSubcommands(const Command& cmd) {
  if (!cmd.subcommandsSorted) {
    cmd.sortedSubcommands = cmd.subcommands;
    std::stable_sort(cmd.sortedSubcommands.begin(), cmd.sortedSubcommands.end(),
                     [](const Command* a, const Command* b) { return Name(*a) < Name(*b); });
    cmd.subcommandsSorted = true;
  }
  return cmd.sortedSubcommands;
}

bool IsRunnable(const Command& cmd) {
  return static_cast<bool>(cmd.action);
}

bool IsAvailable(const Command& cmd) {
  if (cmd.hidden) return false;
  if (cmd.parent != nullptr && cmd.parent->helpCommand == &cmd) return false;
  return IsRunnable(cmd) || HasAvailableSubcommands(cmd);
}

bool HasAvailableSubcommands(const Command& cmd) {
  return std::any_of(cmd.subcommands.begin(), cmd.subcommands.end(),
                     [](const Command* sub) { return IsAvailable(*sub); });
}

bool IsOffered(const Command& sub) {
  return IsAvailable(sub) || (sub.parent != nullptr && sub.parent->helpCommand == &sub);
}

}  // namespace wavecast::cmdline
