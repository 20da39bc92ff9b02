#include "wavecast/cmdline/tree_check.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_internal.h"
#include "wavecast/cmdline/flags.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {

namespace {

// A flag as a command sees it, with the command whose set defines it.
struct SeenFlag {
  const Flag* flag;
  const Command* origin;
};

// One pass of composition over flags in the order the layer adds them: the first flag of each
// name is kept; a later one of the same name is hidden by it; a kept flag whose shorthand an
// earlier kept flag has would stop the composition.
struct Merged {
  std::vector<SeenFlag> kept;
  std::vector<std::pair<SeenFlag, SeenFlag>> hidden;   // (kept, hidden by it)
  std::vector<std::pair<SeenFlag, SeenFlag>> clashes;  // (first, second with its shorthand)
};

Merged Merge(const std::vector<SeenFlag>& flags) {
  Merged merged;
  for (const SeenFlag& seen : flags) {
    const auto sameName = std::find_if(merged.kept.begin(), merged.kept.end(), [&](const auto& k) {
      return k.flag->name == seen.flag->name;
    });
    if (sameName != merged.kept.end()) {
      if (sameName->flag != seen.flag) merged.hidden.emplace_back(*sameName, seen);
      continue;
    }
    if (!seen.flag->shorthand.empty()) {
      const auto sameShorthand =
          std::find_if(merged.kept.begin(), merged.kept.end(),
                       [&](const auto& k) { return k.flag->shorthand == seen.flag->shorthand; });
      if (sameShorthand != merged.kept.end()) merged.clashes.emplace_back(*sameShorthand, seen);
    }
    merged.kept.push_back(seen);
  }
  return merged;
}

void AddAll(std::vector<SeenFlag>& to, const FlagSet* set, const Command& origin) {
  if (set == nullptr) return;
  for (const Flag* flag : set->Enumerate())
    to.push_back({flag, &origin});
}

// The parent chain, nearest first, cut where a faulty tree loops.
std::vector<const Command*> Ancestors(const Command& cmd) {
  std::vector<const Command*> chain;
  for (const Command* a = cmd.parent; a != nullptr && a != &cmd; a = a->parent) {
    if (std::find(chain.begin(), chain.end(), a) != chain.end()) break;
    chain.push_back(a);
  }
  return chain;
}

// The command path as the parent pointers give it, safe on a tree that loops.
std::string PathByParents(const Command& cmd) {
  std::string path(Name(cmd));
  for (const Command* a : Ancestors(cmd))
    path = std::string(Name(*a)) + " " + path;
  return path;
}

std::string_view TypeOf(const Flag& flag) {
  return flag.value ? flag.value->Type() : std::string_view();
}

// How the layer stops a run that meets a shorthand taken already.
std::string ShorthandTaken(std::string_view shorthand, std::string_view takenBy) {
  return "unable to redefine shorthand " + Quote(shorthand) + ": already used for flag " +
         std::string(takenBy);
}

// "an int flag", "a string flag"
std::string KindOf(const Flag& flag) {
  const std::string_view type = TypeOf(flag);
  const bool vowel =
      !type.empty() && std::string_view("aeiou").find(type[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(type) + " flag";
}

// The problems a command hands down to its subcommands, which see them too; each is reported
// where it first appears.
struct HandedDown {
  std::vector<std::pair<const Flag*, const Flag*>> clashes;
  const Flag* helpShorthand = nullptr;
};

class TreeCheck {
 public:
  std::string Run(const Command& root) {
    Visit(root, PathByParents(root), HandedDown{});
    return std::move(report_);
  }

 private:
  void Problem(const std::string& path, const std::string& what) {
    report_ += path;
    report_ += ": ";
    report_ += what;
    report_ += '\n';
  }

  std::string PathOf(const Command& cmd) const {
    const auto found = pathOf_.find(&cmd);
    return found != pathOf_.end() ? found->second : PathByParents(cmd);
  }

  // --name, and where it comes from when another command defines it.
  std::string Describe(const SeenFlag& seen, const Command& cmd) const {
    std::string text = "--" + seen.flag->name;
    if (seen.origin != &cmd) text += " from " + PathOf(*seen.origin);
    return text;
  }

  void Visit(const Command& cmd, const std::string& path, const HandedDown& above) {
    pathOf_[&cmd] = path;
    const HandedDown here = CheckFlags(cmd, path, above);
    const std::vector<ListedCommand> listed = ListSubcommandsSoFar(cmd);
    CheckSubcommandNames(listed, path);
    // Only what is built has flags and subcommands to check.
    std::vector<const Command*> subs;
    for (const ListedCommand& sub : listed) {
      if (sub.Built() != nullptr) subs.push_back(sub.Built());
    }
    for (std::size_t i = 0; i < subs.size(); ++i) {
      const Command& sub = *subs[i];
      const std::string subPath = path + " " + std::string(Name(sub));
      const bool twiceHere = std::find(subs.begin(), subs.begin() + static_cast<std::ptrdiff_t>(i),
                                       &sub) != subs.begin() + static_cast<std::ptrdiff_t>(i);
      const auto earlier = listedUnder_.find(&sub);
      if (twiceHere || earlier != listedUnder_.end()) {
        if (reported_.insert(&sub).second) {
          Problem(subPath,
                  twiceHere ? "added twice under " + path : "also added under " + earlier->second);
        }
        continue;
      }
      listedUnder_[&sub] = path;
      if (sub.parent != &cmd && reported_.insert(&sub).second) {
        Problem(subPath, sub.parent != nullptr
                             ? "also added under " + PathByParents(*sub.parent)
                             : "listed under " + path + ", but its parent is unset");
      }
      Visit(sub, subPath, here);
    }
  }

  // The flags the command sees, composed as the layer composes them when the command runs.
  HandedDown CheckFlags(const Command& cmd, const std::string& path, const HandedDown& above) {
    std::vector<SeenFlag> fromAncestors;
    for (const Command* a : Ancestors(cmd))
      AddAll(fromAncestors, a->persistentFlagSet.get(), *a);
    const Merged ancestors = Merge(fromAncestors);
    std::vector<SeenFlag> all;
    AddAll(all, cmd.flagSet.get(), cmd);
    AddAll(all, cmd.persistentFlagSet.get(), cmd);
    all.insert(all.end(), ancestors.kept.begin(), ancestors.kept.end());
    const Merged composed = Merge(all);

    HandedDown here;
    for (const auto* clashes : {&ancestors.clashes, &composed.clashes}) {
      for (const auto& [first, second] : *clashes) {
        const std::pair<const Flag*, const Flag*> pair(first.flag, second.flag);
        if (std::find(here.clashes.begin(), here.clashes.end(), pair) != here.clashes.end()) {
          continue;
        }
        here.clashes.push_back(pair);
        if (std::find(above.clashes.begin(), above.clashes.end(), pair) != above.clashes.end()) {
          continue;
        }
        Problem(path, Describe(second, cmd) + ": " +
                          ShorthandTaken(second.flag->shorthand, first.flag->name));
      }
    }

    const auto help = std::find_if(composed.kept.begin(), composed.kept.end(),
                                   [](const SeenFlag& s) { return s.flag->name == "help"; });
    if (help == composed.kept.end()) {
      // The layer will add -h/--help to this command.
      const auto h = std::find_if(composed.kept.begin(), composed.kept.end(),
                                  [](const SeenFlag& s) { return s.flag->shorthand == "h"; });
      if (h != composed.kept.end()) {
        here.helpShorthand = h->flag;
        // The help flag joins the command's own flags: it meets an own -h there, an inherited
        // one when the sets are composed.
        const bool own = cmd.flagSet && cmd.flagSet->Lookup(h->flag->name) == h->flag;
        if (above.helpShorthand != h->flag) {
          Problem(path, own ? "--help, which the layer adds: " + ShorthandTaken("h", h->flag->name)
                            : Describe(*h, cmd) + ": " + ShorthandTaken("h", "help") +
                                  ", which the layer adds");
        }
      }
    } else if (help->origin == &cmd && TypeOf(*help->flag) != "bool") {
      Problem(path, "--help is " + KindOf(*help->flag) + ", but the layer reads it as a boolean");
    }

    // A group over a flag the command does not see stops every run of the command.
    for (const FlagGroup& group : cmd.flagGroups) {
      for (const std::string& name : group.names) {
        const bool seen = std::any_of(composed.kept.begin(), composed.kept.end(),
                                      [&name](const SeenFlag& s) { return s.flag->name == name; });
        if (!seen) Problem(path, "flag group names a flag it does not have: --" + name);
      }
    }

    for (const auto& [kept, hidden] : composed.hidden) {
      if (kept.origin != &cmd || TypeOf(*kept.flag) == TypeOf(*hidden.flag)) continue;
      Problem(path, Describe(kept, cmd) + " is " + KindOf(*kept.flag) + ", but the " +
                        Describe(hidden, cmd) + " it hides is " + KindOf(*hidden.flag));
    }
    return here;
  }

  // Lookup takes the first subcommand that answers to a word, so a later one that answers to
  // the same word is never found by it. Declared commands answer to their declared words.
  void CheckSubcommandNames(const std::vector<ListedCommand>& subs, const std::string& path) {
    for (std::size_t j = 1; j < subs.size(); ++j) {
      const ListedCommand& later = subs[j];
      std::vector<std::string_view> words{later.Name()};
      const std::vector<std::string_view> aliases = later.Aliases();
      words.insert(words.end(), aliases.begin(), aliases.end());
      for (std::size_t w = 0; w < words.size(); ++w) {
        if (std::find(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(w), words[w]) !=
            words.begin() + static_cast<std::ptrdiff_t>(w)) {
          continue;
        }
        for (std::size_t i = 0; i < j; ++i) {
          const ListedCommand& first = subs[i];
          const bool same = first.Built() != nullptr && first.Built() == later.Built();
          if (same || !first.HasNameOrAlias(words[w])) continue;
          const std::string laterPath = path + " " + std::string(later.Name());
          if (w == 0 && first.Name() == words[w]) {
            Problem(laterPath, "two subcommands of " + path + " have this name");
          } else {
            Problem(laterPath, std::string(w == 0 ? "name " : "alias ") + Quote(words[w]) +
                                   " is also " +
                                   (first.Name() == words[w] ? "the name" : "an alias") + " of " +
                                   path + " " + std::string(first.Name()));
          }
          break;
        }
      }
    }
  }

  std::string report_;
  std::unordered_map<const Command*, std::string> pathOf_;
  // The path of the command whose subcommand list first held each command.
  std::unordered_map<const Command*, std::string> listedUnder_;
  // Commands already reported as listed twice.
  std::unordered_set<const Command*> reported_;
};

}  // namespace

std::string CheckTree(const Command& root) {
  return TreeCheck().Run(root);
}

namespace {

void Mismatch(std::string& report, const Command& cmd, std::string_view what) {
  report += CommandPath(cmd);
  report += ": ";
  report += what;
  report += '\n';
}

// Builds the tree one level at a time and compares, at each level, what was said for listing
// before the level was built with what its builders built.
void CheckBuilders(Command& cmd, std::string& report) {
  // The root is listed nowhere, so what it says of its builder is never read.
  const bool hadBuilder = cmd.parent != nullptr && cmd.subcommandsBuilder && !cmd.subcommandsBuilt;
  const bool saidBuilds = cmd.buildsSubcommands;
  const std::span<const DeclaredCommand> declared =
      cmd.declaredJoined ? std::span<const DeclaredCommand>() : cmd.declaredSubcommands;
  const std::vector<Command*>& subs = Subcommands(cmd);
  (void)ComposeFlagSet(cmd);  // runs the flags builders
  if (hadBuilder && saidBuilds != HasAvailableSubcommands(cmd)) {
    Mismatch(report, cmd,
             saidBuilds ? "said to build available subcommands, its builder gives none"
                        : "said to build no available subcommand, its builder gives some");
  }
  // Built, the declared commands stand first, in table order.
  for (std::size_t i = 0; i < declared.size() && i < subs.size(); ++i) {
    const DeclaredCommand& said = declared[i];
    const Command& built = *subs[i];
    if (built.use != said.use) Mismatch(report, built, "use line changed by its builder");
    if (built.shortDesc != said.shortDesc) {
      Mismatch(report, built, "short description changed by its builder");
    }
    if (!std::equal(built.aliases.begin(), built.aliases.end(), said.aliases.begin(),
                    said.aliases.end())) {
      Mismatch(report, built, "aliases changed by its builder");
    }
    if (built.group != said.group) Mismatch(report, built, "group title changed by its builder");
    if (built.hidden != said.hidden) Mismatch(report, built, "hidden mark changed by its builder");
    if (said.runnable != IsRunnable(built)) {
      Mismatch(report, built,
               said.runnable ? "declared runnable, built without an action"
                             : "declared without an action, built runnable");
    }
  }
  for (Command* sub : subs)
    CheckBuilders(*sub, report);
  for (std::size_t i = 0; i < declared.size() && i < subs.size(); ++i) {
    if (declared[i].hasSubcommands != HasAvailableSubcommands(*subs[i])) {
      Mismatch(report, *subs[i],
               declared[i].hasSubcommands
                   ? "declared with available subcommands, built without any"
                   : "declared without available subcommands, built with some");
    }
  }
}

}  // namespace

std::string CheckWholeTree(Command& root) {
  std::string report;
  CheckBuilders(root, report);
  return report + CheckTree(root);
}

}  // namespace wavecast::cmdline
