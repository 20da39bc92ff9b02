#include "wavecast/cmdline/command.h"

#include <algorithm>

#include "wavecast/cmdline/command_internal.h"

namespace wavecast::cmdline {

namespace {

std::string_view NameOf(std::string_view use) {
  return use.substr(0, use.find(' '));
}

// Whether `word` is the name of the use line `use`, without finding the name first: lookup
// compares a word with every name of a level, and a large tree has hundreds there.
bool IsNameOf(std::string_view use, std::string_view word) {
  // Where the name would end decides most words with one byte, before the bytes are compared.
  const std::size_t size = word.size();
  if (use.size() < size || (use.size() > size && use[size] != ' ')) return false;
  return use.compare(0, size, word) == 0 && word.find(' ') == std::string_view::npos;
}

bool DeclaresNameOrAlias(const DeclaredCommand& declared, std::string_view word) {
  return IsNameOf(declared.use, word) || std::find(declared.aliases.begin(), declared.aliases.end(),
                                                   word) != declared.aliases.end();
}

bool IsHelpCommandOf(const Command& cmd) {
  return cmd.parent != nullptr && cmd.parent->helpCommand == &cmd;
}

bool DeclaredAvailable(const DeclaredCommand& declared) {
  return !declared.hidden && (declared.runnable || declared.hasSubcommands);
}

// The declarations that have not joined `subcommands` yet.
std::span<const DeclaredCommand> PendingDeclarations(const Command& cmd) {
  if (cmd.declaredJoined) return {};
  return cmd.declaredSubcommands;
}

// Building on demand completes the definition of a command that a query is reading. Every tree
// is made of mutable commands; only the queries see them through const references, so the one
// place that builds from a query takes the constness off here.
Command& Definition(const Command& cmd) {
  return const_cast<Command&>(cmd);
}

// Runs the command's subcommands builder unless it ran already.
void EnsureSubcommands(const Command& cmd) {
  if (cmd.subcommandsBuilt || !cmd.subcommandsBuilder) return;
  Command& command = Definition(cmd);
  // Marked first: the builder adds subcommands, and adding asks for the builder again.
  command.subcommandsBuilt = true;
  command.subcommandsBuilder(command);
}

// Whether the command offers an available subcommand, building nothing: before its subcommands
// builder ran, what the command says it builds.
bool OffersSubcommands(const Command& cmd) {
  if (!cmd.subcommandsBuilt && cmd.subcommandsBuilder) return cmd.buildsSubcommands;
  const std::span<const DeclaredCommand> pending = PendingDeclarations(cmd);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const Command* built = i < cmd.builtDeclared.size() ? cmd.builtDeclared[i] : nullptr;
    if (built != nullptr ? IsAvailable(*built) : DeclaredAvailable(pending[i])) return true;
  }
  return std::any_of(cmd.subcommands.begin(), cmd.subcommands.end(),
                     [](const Command* sub) { return IsAvailable(*sub); });
}

// The command built from declaration `i` of `parent`, made and built on the first call.
Command& BuildDeclared(Command& parent, std::size_t i) {
  if (parent.builtDeclared.size() < parent.declaredSubcommands.size()) {
    parent.builtDeclared.resize(parent.declaredSubcommands.size());
  }
  if (Command* built = parent.builtDeclared[i]) return *built;
  const DeclaredCommand& declared = parent.declaredSubcommands[i];
  // Built in place: a temporary Command moved into make_unique costs a few hundred
  // instructions per command.
  std::unique_ptr<Command> made(new Command{
      .use = std::string(declared.use),
      .aliases = std::vector<std::string>(declared.aliases.begin(), declared.aliases.end()),
      .shortDesc = std::string(declared.shortDesc),
      .group = std::string(declared.group),
      .hidden = declared.hidden,
      // A build that gives the command a subcommands builder keeps what the declaration says.
      .buildsSubcommands = declared.hasSubcommands,
      .parent = &parent,
  });
  Command& cmd = *made;
  parent.owned.push_back(std::move(made));
  parent.builtDeclared[i] = &cmd;
  parent.subcommandsSorted = false;
  if (declared.build != nullptr) declared.build(cmd);
  return cmd;
}

// Builds every declared subcommand and moves them to the front of `subcommands`, so that the
// list holds every subcommand in adding order.
void JoinDeclared(Command& cmd) {
  EnsureSubcommands(cmd);
  if (cmd.declaredJoined) return;
  std::vector<Command*> joined;
  joined.reserve(cmd.declaredSubcommands.size() + cmd.subcommands.size());
  for (std::size_t i = 0; i < cmd.declaredSubcommands.size(); ++i)
    joined.push_back(&BuildDeclared(cmd, i));
  joined.insert(joined.end(), cmd.subcommands.begin(), cmd.subcommands.end());
  for (const Command* sub : joined)
    cmd.longestSubcommandName = std::max(cmd.longestSubcommandName, Name(*sub).size());
  cmd.subcommands = std::move(joined);
  cmd.builtDeclared.clear();
  cmd.declaredJoined = true;
  cmd.subcommandsSorted = false;
}

bool IsBuiltDeclared(const Command& parent, const Command* child) {
  return std::find(parent.builtDeclared.begin(), parent.builtDeclared.end(), child) !=
         parent.builtDeclared.end();
}

}  // namespace

std::string_view ListedCommand::Name() const {
  return built_ != nullptr ? cmdline::Name(*built_) : NameOf(declared_->use);
}

std::string_view ListedCommand::ShortDesc() const {
  return built_ != nullptr ? std::string_view(built_->shortDesc) : declared_->shortDesc;
}

std::string_view ListedCommand::Group() const {
  return built_ != nullptr ? std::string_view(built_->group) : declared_->group;
}

std::vector<std::string_view> ListedCommand::Aliases() const {
  if (built_ != nullptr) return {built_->aliases.begin(), built_->aliases.end()};
  return {declared_->aliases.begin(), declared_->aliases.end()};
}

bool ListedCommand::HasNameOrAlias(std::string_view word) const {
  if (built_ != nullptr) return cmdline::HasNameOrAlias(*built_, word);
  return DeclaresNameOrAlias(*declared_, word);
}

bool ListedCommand::Available() const {
  return built_ != nullptr ? IsAvailable(*built_) : DeclaredAvailable(*declared_);
}

bool ListedCommand::Offered() const {
  return built_ != nullptr ? IsOffered(*built_) : DeclaredAvailable(*declared_);
}

void AddCommand(Command& parent, std::initializer_list<Command*> children) {
  // The builder's subcommands come before the ones added later, as if it had run at once.
  EnsureSubcommands(parent);
  for (Command* child : children) {
    if (child == &parent) Panic("Command can't be a child of itself");
    child->parent = &parent;
    parent.longestSubcommandName = std::max(parent.longestSubcommandName, Name(*child).size());
    parent.subcommands.push_back(child);
    parent.subcommandsSorted = false;
  }
}

void RemoveCommand(Command& parent, std::initializer_list<Command*> children) {
  EnsureSubcommands(parent);
  if (!parent.builtDeclared.empty()) {
    for (const Command* child : children) {
      if (IsBuiltDeclared(parent, child)) JoinDeclared(parent);
    }
  }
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
  return NameOf(cmd.use);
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

std::string LongDescription(const Command& cmd) {
  return cmd.describe != nullptr ? cmd.describe(cmd) : cmd.longDesc;
}

std::string_view CalledAs(const Command& cmd) {
  return cmd.called ? std::string_view(cmd.calledAsWord) : std::string_view();
}

const std::vector<Command*>& Subcommands(Command& cmd) {
  JoinDeclared(cmd);
  return cmd.subcommands;
}

const std::vector<Command*>& SortedSubcommands(const Command& cmd) {
  JoinDeclared(Definition(cmd));
  cmd.sortedSubcommands = cmd.subcommands;
  std::stable_sort(cmd.sortedSubcommands.begin(), cmd.sortedSubcommands.end(),
                   [](const Command* a, const Command* b) { return Name(*a) < Name(*b); });
  return cmd.sortedSubcommands;
}

std::vector<ListedCommand> ListSubcommands(const Command& cmd) {
  EnsureSubcommands(cmd);
  return ListSubcommandsSoFar(cmd);
}

std::vector<ListedCommand> ListSubcommandsSoFar(const Command& cmd) {
  const std::span<const DeclaredCommand> pending = PendingDeclarations(cmd);
  std::vector<ListedCommand> listed;
  listed.reserve(pending.size() + cmd.subcommands.size());
  for (std::size_t i = 0; i < pending.size(); ++i) {
    listed.emplace_back(i < cmd.builtDeclared.size() ? cmd.builtDeclared[i] : nullptr, &pending[i]);
  }
  for (const Command* sub : cmd.subcommands)
    listed.emplace_back(sub, nullptr);
  return listed;
}

namespace {

// Sorts by name, bytes compared, keeping adding order among equal names: a merge sort of its
// own, bottom-up, since the standard stable sort brings 6 KiB of algorithms into every program,
// whose whole text a run maps. Each name is found once.
void SortByName(std::vector<ListedCommand>& listed) {
  using Entry = std::pair<std::string_view, std::size_t>;
  std::vector<Entry> entries;
  entries.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i)
    entries.emplace_back(listed[i].Name(), i);
  std::vector<Entry> merged(entries.size());
  for (std::size_t width = 1; width < entries.size(); width *= 2) {
    for (std::size_t low = 0; low < entries.size(); low += 2 * width) {
      const std::size_t middle = std::min(low + width, entries.size());
      const std::size_t high = std::min(low + 2 * width, entries.size());
      std::size_t left = low;
      std::size_t right = middle;
      for (std::size_t out = low; out < high; ++out) {
        // The left run wins ties, which keeps adding order.
        const bool fromLeft =
            right == high || (left < middle && !(entries[right].first < entries[left].first));
        merged[out] = entries[fromLeft ? left++ : right++];
      }
    }
    entries.swap(merged);
  }
  std::vector<ListedCommand> sorted;
  sorted.reserve(listed.size());
  for (const Entry& entry : entries)
    sorted.push_back(listed[entry.second]);
  listed = std::move(sorted);
}

}  // namespace

const std::vector<ListedCommand>& SortedListing(const Command& cmd) {
  EnsureSubcommands(cmd);
  if (!cmd.subcommandsSorted) {
    cmd.sortedListing = ListSubcommands(cmd);
    SortByName(cmd.sortedListing);
    cmd.subcommandsSorted = true;
  }
  return cmd.sortedListing;
}

namespace {

// Where the first subcommand named or aliased `word` stands: the index of its declaration, or
// of its place in `subcommands` after them; past both when there is none.
std::size_t FindIndex(const Command& cmd, std::string_view word) {
  EnsureSubcommands(cmd);
  const std::span<const DeclaredCommand> pending = PendingDeclarations(cmd);
  // A large tree has hundreds of names at a level, and every request looks up a few words that
  // name none of them: the loop decides most names by where the name would end, with one byte,
  // and compares bytes only when that fits. (A built command keeps its declared names: the
  // declaration check holds builders to them.)
  const std::size_t size = word.size();
  const bool blankFree = word.find(' ') == std::string_view::npos;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const std::string_view use = pending[i].use;
    if (use.size() >= size && (use.size() == size || use[size] == ' ') && blankFree &&
        use.compare(0, size, word) == 0) {
      return i;
    }
    for (const std::string_view alias : pending[i].aliases) {
      if (alias == word) return i;
    }
  }
  for (std::size_t i = 0; i < cmd.subcommands.size(); ++i) {
    if (HasNameOrAlias(*cmd.subcommands[i], word)) return pending.size() + i;
  }
  return pending.size() + cmd.subcommands.size();
}

}  // namespace

Command* FindSubcommand(Command& cmd, std::string_view word) {
  const std::size_t at = FindIndex(cmd, word);
  const std::size_t declared = PendingDeclarations(cmd).size();
  if (at < declared) return &BuildDeclared(cmd, at);
  return at - declared < cmd.subcommands.size() ? cmd.subcommands[at - declared] : nullptr;
}

bool HasSubcommandNamed(const Command& cmd, std::string_view word) {
  return FindIndex(cmd, word) < PendingDeclarations(cmd).size() + cmd.subcommands.size();
}

std::size_t LongestSubcommandName(const Command& cmd) {
  EnsureSubcommands(cmd);
  std::size_t longest = cmd.longestSubcommandName;
  for (const DeclaredCommand& declared : PendingDeclarations(cmd))
    longest = std::max(longest, NameOf(declared.use).size());
  return longest;
}

bool IsRunnable(const Command& cmd) {
  return static_cast<bool>(cmd.action);
}

bool IsAvailable(const Command& cmd) {
  if (cmd.hidden || IsHelpCommandOf(cmd)) return false;
  return IsRunnable(cmd) || OffersSubcommands(cmd);
}

bool HasAvailableSubcommands(const Command& cmd) {
  EnsureSubcommands(cmd);
  return OffersSubcommands(cmd);
}

bool HasSubcommands(const Command& cmd) {
  EnsureSubcommands(cmd);
  return !PendingDeclarations(cmd).empty() || !cmd.subcommands.empty();
}

bool IsOffered(const Command& sub) {
  return IsAvailable(sub) || IsHelpCommandOf(sub);
}

namespace {

// As any query of the command's flags would (command_flags.cpp), which sits above this file.
void BuildFlags(Command& cmd) {
  if (cmd.flagsBuilt || !cmd.flagsBuilder) return;
  cmd.flagsBuilt = true;
  cmd.flagsBuilder(cmd);
}

}  // namespace

void BuildAll(Command& root) {
  BuildFlags(root);
  for (Command* sub : Subcommands(root))
    BuildAll(*sub);
}

}  // namespace wavecast::cmdline
