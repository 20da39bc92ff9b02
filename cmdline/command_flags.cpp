#include "cmdline/command_flags.h"

#include <string>

namespace wavecast::cmdline {

namespace {

FlagSet& Ensure(std::unique_ptr<FlagSet>& set, bool sortedEnumeration = true) {
  if (!set) set = std::make_unique<FlagSet>(sortedEnumeration);
  return *set;
}

// Brings the aggregate of the ancestors' persistent flags up to date.
FlagSet& AncestorFlags(Command& cmd) {
  // The aggregate keeps the order in which ancestors hand flags down, nearest first.
  FlagSet& aggregate = Ensure(cmd.ancestorFlags, /*sortedEnumeration=*/false);
  for (Command* ancestor = cmd.parent; ancestor != nullptr; ancestor = ancestor->parent) {
    if (ancestor->persistentFlagSet) aggregate.AddAll(*ancestor->persistentFlagSet);
  }
  return aggregate;
}

}  // namespace

FlagSet& Flags(Command& cmd) {
  return Ensure(cmd.flagSet);
}

FlagSet& PersistentFlags(Command& cmd) {
  return Ensure(cmd.persistentFlagSet);
}

void ComposeFlagSet(Command& cmd) {
  FlagSet& aggregate = AncestorFlags(cmd);
  FlagSet& flags = Flags(cmd);
  if (cmd.persistentFlagSet) flags.AddAll(*cmd.persistentFlagSet);
  flags.AddAll(aggregate);
}

FlagSet& LocalFlags(Command& cmd) {
  ComposeFlagSet(cmd);
  FlagSet& local = Ensure(cmd.localFlags);
  const FlagSet& aggregate = *cmd.ancestorFlags;
  auto addLocal = [&](FlagSet& from) {
    for (Flag* flag : from.Enumerate()) {
      if (local.Lookup(flag->name) == nullptr && aggregate.Lookup(flag->name) != flag) {
        local.Add(*flag);
      }
    }
  };
  addLocal(Flags(cmd));
  if (cmd.persistentFlagSet) addLocal(*cmd.persistentFlagSet);
  return local;
}

FlagSet& InheritedFlags(Command& cmd) {
  ComposeFlagSet(cmd);
  FlagSet& inherited = Ensure(cmd.inheritedFlags);
  const FlagSet& local = LocalFlags(cmd);
  for (Flag* flag : cmd.ancestorFlags->Enumerate()) {
    if (inherited.Lookup(flag->name) == nullptr && local.Lookup(flag->name) == nullptr) {
      inherited.Add(*flag);
    }
  }
  return inherited;
}

FlagSet LocalNonPersistentFlags(Command& cmd) {
  FlagSet result;
  for (Flag* flag : LocalFlags(cmd).Enumerate()) {
    if (!cmd.persistentFlagSet || cmd.persistentFlagSet->Lookup(flag->name) == nullptr) {
      result.Add(*flag);
    }
  }
  return result;
}

Flag* FindCommandFlag(Command& cmd, std::string_view name) {
  if (Flag* flag = Flags(cmd).Lookup(name)) return flag;
  if (cmd.persistentFlagSet) {
    if (Flag* flag = cmd.persistentFlagSet->Lookup(name)) return flag;
  }
  return AncestorFlags(cmd).Lookup(name);
}

void AttachHelp(Command& cmd) {
  ComposeFlagSet(cmd);
  FlagSet& flags = Flags(cmd);
  if (flags.Lookup("help") != nullptr) return;
  std::string_view name = Name(cmd);
  std::string usage = "help for ";
  usage += name.empty() ? std::string_view("this command") : name;
  DefineBoolFlag(flags, "help", "h", false, std::move(usage)).layerFlag = true;
}

MaybeError ParseCommandFlags(Command& cmd, const Args& args) {
  if (!cmd.flagParsing) return std::nullopt;
  ComposeFlagSet(cmd);
  return ParseArguments(Flags(cmd), args);
}

Error ApplyFlagErrorHook(Command& cmd, Error error) {
  for (Command* c = &cmd; c != nullptr; c = c->parent) {
    if (c->flagErrorHook) return c->flagErrorHook(cmd, std::move(error));
  }
  return error;
}

}  // namespace wavecast::cmdline
