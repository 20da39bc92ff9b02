#include "wavecast/cmdline/command_flags.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "wavecast/cmdline/command_flags_internal.h"

namespace wavecast::cmdline {

struct ComposedFlags {
  FlagSet all;
  // Keeps the order in which ancestors hand flags down, nearest first.
  FlagSet ancestors{/*sortedEnumeration=*/false};
  // `ancestors` and the two below, built when first asked for; parsing reads `all` only.
  bool derived = false;
  FlagSet local;
  FlagSet inherited;
  // What the sets were built from, with the revision each had: the command's own set, its
  // persistent set, then each ancestor's persistent set from the parent up.
  std::vector<std::pair<const FlagSet*, std::size_t>> sources;
};

namespace {

// Runs the command's flags builder unless it ran already. Queries that read the ancestors'
// persistent flags run each ancestor's builder as they reach it.
void EnsureFlags(const Command& cmd) {
  if (cmd.flagsBuilt || !cmd.flagsBuilder) return;
  // The tree's commands are mutable; only this query sees them as const. Marked first: the
  // builder defines flags, and defining asks for the builder again.
  auto& built = const_cast<Command&>(cmd);
  built.flagsBuilt = true;
  built.flagsBuilder(built);
}

FlagSet& Ensure(std::unique_ptr<FlagSet>& set) {
  if (!set) set = std::make_unique<FlagSet>();
  return *set;
}

std::size_t Size(const FlagSet* set) {
  return set == nullptr ? 0 : set->Enumerate().size();
}

std::size_t Revision(const FlagSet* set) {
  return set == nullptr ? 0 : set->Revision();
}

const FlagSet& NoFlags() {
  static const FlagSet empty;
  return empty;
}

// Without persistent flags on the command or above it, composition adds nothing: the command's
// own set serves as its flag set and its local flags, at no cost on the hot path.
// It also runs the flags builders of the command and its ancestors, which every composed set
// reads.
bool InheritsNothing(const Command& cmd) {
  bool nothing = true;
  for (const Command* c = &cmd; c != nullptr; c = c->parent) {
    EnsureFlags(*c);
    if (Size(c->persistentFlagSet.get()) != 0) nothing = false;
  }
  return nothing;
}

bool UpToDate(const ComposedFlags& composed, const Command& cmd) {
  const auto& sources = composed.sources;
  std::size_t i = 0;
  auto same = [&](const FlagSet* set) {
    if (i >= sources.size() || sources[i].first != set || sources[i].second != Revision(set)) {
      return false;
    }
    ++i;
    return true;
  };
  if (!same(cmd.flagSet.get()) || !same(cmd.persistentFlagSet.get())) return false;
  for (const Command* a = cmd.parent; a != nullptr; a = a->parent) {
    if (!same(a->persistentFlagSet.get())) return false;
  }
  return i == sources.size();
}

ComposedFlags Build(const Command& cmd) {
  ComposedFlags built;
  built.sources.reserve(4);
  built.sources.emplace_back(cmd.flagSet.get(), Revision(cmd.flagSet.get()));
  built.sources.emplace_back(cmd.persistentFlagSet.get(), Revision(cmd.persistentFlagSet.get()));
  if (cmd.flagSet) built.all.AddAll(*cmd.flagSet);
  if (cmd.persistentFlagSet) built.all.AddAll(*cmd.persistentFlagSet);
  // Nearest ancestor first, so that its flag wins a name, as the aggregate's order has it.
  for (const Command* a = cmd.parent; a != nullptr; a = a->parent) {
    const FlagSet* persistent = a->persistentFlagSet.get();
    built.sources.emplace_back(persistent, Revision(persistent));
    if (persistent != nullptr) built.all.AddAll(*persistent);
  }
  return built;
}

void Derive(ComposedFlags& built, const Command& cmd) {
  if (built.derived) return;
  built.derived = true;
  for (const Command* a = cmd.parent; a != nullptr; a = a->parent) {
    if (a->persistentFlagSet) built.ancestors.AddAll(*a->persistentFlagSet);
  }
  auto addLocal = [&](const FlagSet& from) {
    for (Flag* flag : from.Enumerate()) {
      if (built.local.Lookup(flag->name) == nullptr && built.ancestors.Lookup(flag->name) != flag) {
        built.local.Add(*flag);
      }
    }
  };
  addLocal(built.all);
  if (cmd.persistentFlagSet) addLocal(*cmd.persistentFlagSet);
  for (Flag* flag : built.ancestors.Enumerate()) {
    if (built.inherited.Lookup(flag->name) == nullptr &&
        built.local.Lookup(flag->name) == nullptr) {
      built.inherited.Add(*flag);
    }
  }
}

// The composed sets, brought up to date; only for a command that inherits something.
ComposedFlags& Composed(const Command& cmd) {
  if (!cmd.composedFlags) cmd.composedFlags = std::make_shared<ComposedFlags>();
  ComposedFlags& composed = *cmd.composedFlags;
  if (!UpToDate(composed, cmd)) composed = Build(cmd);
  return composed;
}

// The set that a parse of the command writes its positional arguments into.
FlagSet& ParsedSet(Command& cmd) {
  if (InheritsNothing(cmd)) return Flags(cmd);
  return Composed(cmd).all;
}

}  // namespace

FlagSet& Flags(Command& cmd) {
  EnsureFlags(cmd);
  return Ensure(cmd.flagSet);
}

FlagSet& PersistentFlags(Command& cmd) {
  EnsureFlags(cmd);
  return Ensure(cmd.persistentFlagSet);
}

const FlagSet& ComposeFlagSet(const Command& cmd) {
  if (InheritsNothing(cmd)) return cmd.flagSet ? *cmd.flagSet : NoFlags();
  return Composed(cmd).all;
}

const FlagSet& LocalFlags(const Command& cmd) {
  if (InheritsNothing(cmd)) return cmd.flagSet ? *cmd.flagSet : NoFlags();
  ComposedFlags& composed = Composed(cmd);
  Derive(composed, cmd);
  return composed.local;
}

const FlagSet& InheritedFlags(const Command& cmd) {
  if (InheritsNothing(cmd)) return NoFlags();
  ComposedFlags& composed = Composed(cmd);
  Derive(composed, cmd);
  return composed.inherited;
}

FlagSet LocalNonPersistentFlags(const Command& cmd) {
  FlagSet result;
  for (Flag* flag : LocalFlags(cmd).Enumerate()) {
    if (!cmd.persistentFlagSet || cmd.persistentFlagSet->Lookup(flag->name) == nullptr) {
      result.Add(*flag);
    }
  }
  return result;
}

Flag* FindCommandFlag(const Command& cmd, std::string_view name) {
  EnsureFlags(cmd);
  if (cmd.flagSet) {
    if (Flag* flag = cmd.flagSet->Lookup(name)) return flag;
  }
  if (cmd.persistentFlagSet) {
    if (Flag* flag = cmd.persistentFlagSet->Lookup(name)) return flag;
  }
  // The nearest ancestor's, as the composed set would have it, without composing: a lookup
  // that finds one flag must not pay for rebuilding all the sets.
  for (const Command* a = cmd.parent; a != nullptr; a = a->parent) {
    EnsureFlags(*a);
    if (!a->persistentFlagSet) continue;
    if (Flag* flag = a->persistentFlagSet->Lookup(name)) return flag;
  }
  return nullptr;
}

void AttachHelp(Command& cmd) {
  // The composed set's sources are those FindCommandFlag reads.
  if (FindCommandFlag(cmd, "help") != nullptr) return;
  std::string_view name = Name(cmd);
  std::string usage = "help for ";
  usage += name.empty() ? std::string_view("this command") : name;
  DefineBoolFlag(Flags(cmd), "help", "h", false, usage).layerFlag = true;
}

void ResetCommandFlags(Command& cmd) {
  if (cmd.flagSet) {
    std::vector<const Flag*> attached;
    for (const Flag* flag : cmd.flagSet->Enumerate()) {
      if (flag->layerFlag) attached.push_back(flag);
    }
    for (const Flag* flag : attached)
      cmd.flagSet->Remove(*flag);
    cmd.flagSet->Reset();
  }
  if (cmd.persistentFlagSet) cmd.persistentFlagSet->Reset();
  // The composed sets may hold the removed help flag and the positional arguments of the last
  // parse; they are built again on first use.
  cmd.composedFlags.reset();
}

MaybeError ParseCommandFlags(Command& cmd, const Args& args) {
  if (!cmd.flagParsing) return std::nullopt;
  return ParseArguments(ParsedSet(cmd), args);
}

Error ApplyFlagErrorHook(Command& cmd, Error error) {
  for (Command* c = &cmd; c != nullptr; c = c->parent) {
    if (!c->flagErrorHook) continue;
    // A hook rewords the failure; what failed stays the same.
    const ErrorKind kind = error.kind;
    Error hooked = c->flagErrorHook(cmd, std::move(error));
    hooked.kind = kind;
    return hooked;
  }
  return error;
}

}  // namespace wavecast::cmdline
