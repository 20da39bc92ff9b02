#include "wavecast/config/sources.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <wavecast/cmdline/command_flags.h>
#include <wavecast/cmdline/completion/request.h>
#include <wavecast/cmdline/flag_suggestions.h>
#include <wavecast/cmdline/flag_values.h>
#include <wavecast/cmdline/lookup.h>
#include <wavecast/cmdline/output.h>
#include <wavecast/cmdline/text.h>
#include <wavecast/cmdline/value_sources.h>

#include "config_file.h"
#include "sources_internal.h"

namespace wavecast::config {

namespace cl = cmdline;
using internal::ConfigNode;

namespace {

// Ranks of the sources, lowest first.
enum Rank : int { kDefaultRank, kSystemFile, kUserFile, kVariableRank, kCommandLineRank };

struct LoadedFile {
  std::string path;
  ConfigNode top;
  Rank rank;
};

// What a source other than the command line set in this run.
struct Record {
  const cl::Flag* flag;
  ValueOrigin origin;
  Rank rank;
};

// Whether the layer made `cmd`, whose flags never take values from elsewhere: the help
// command, the completion command and its shells, the request command.
bool IsLayerCommand(const cl::Command& cmd) {
  const cl::Command& root = cl::Root(cmd);
  if (&cmd == root.helpCommand || cl::Name(cmd) == "__complete") return true;
  for (const cl::Command* c = &cmd; c != nullptr; c = c->parent) {
    if (c == root.completionCommand) return true;
  }
  return false;
}

// The commands from the root down to `cmd`.
std::vector<cl::Command*> PathTo(cl::Command& cmd) {
  std::vector<cl::Command*> path;
  for (cl::Command* c = &cmd; c != nullptr; c = c->parent)
    path.push_back(c);
  std::reverse(path.begin(), path.end());
  return path;
}

std::string Place(const std::string& path, std::uint32_t line) {
  return path + ":" + std::to_string(line);
}

// What a file value of a flag of this kind must be, for the message; and whether `node` is
// one.
std::string_view Expected(const cl::Flag& flag) {
  const std::string_view type = flag.value->Type();
  if (type == "bool") return "a boolean";
  if (type == "int" || type == "count") return "an integer";
  if (type == "float") return "a number";
  if (type == "strings") return "an array of strings";
  return "a string";
}

bool Fits(const cl::Flag& flag, const ConfigNode& node) {
  using Type = ConfigNode::Type;
  const std::string_view type = flag.value->Type();
  if (type == "bool") return node.type == Type::kBoolean;
  if (type == "int" || type == "count") return node.type == Type::kInteger;
  if (type == "float") return node.type == Type::kInteger || node.type == Type::kFloat;
  if (type == "strings") return node.type == Type::kArray && node.allStrings;
  if (type == "string") return node.type == Type::kString;
  // A kind of the program's own reads any single value by its text.
  return node.type != Type::kTable && node.type != Type::kArray && node.type != Type::kOther;
}

const ConfigNode* Entry(const ConfigNode& table, std::string_view key) {
  for (const auto& [name, node] : table.entries) {
    if (name == key) return &node;
  }
  return nullptr;
}

// By name only, as a table names it; a declared command is built, and no other.
cl::Command* SubcommandNamed(cl::Command& cmd, std::string_view name) {
  cl::Command* sub = cl::FindSubcommand(cmd, name);
  return sub != nullptr && cl::Name(*sub) == name ? sub : nullptr;
}

// The hidden --no-NAME beside a negatable boolean: the boolean itself takes false from the
// other sources, so its negation is bound to no variable and is no key.
bool IsNegation(const cl::FlagSet& set, const cl::Flag& flag) {
  if (!flag.hidden || !flag.name.starts_with("no-")) return false;
  const cl::Flag* negated = set.Lookup(std::string_view(flag.name).substr(3));
  return negated != nullptr && negated->negatable;
}

// Whether a run over `args` may reach a command that the sources add, or list the root's
// subcommands (its help, completion of a first word, suggestions for an unknown one): every
// run but one whose first command word, after the request and help commands, names another
// of the root's commands. A flag before it counts as a word this does not know.
bool MayReachRootCommands(const cl::Command& root, const cl::Args& args) {
  std::size_t at = 0;
  std::size_t end = args.size();
  if (end > 0 && (args[0] == cl::kRequestName || args[0] == cl::kRequestNoDescName)) {
    at = 1;
    --end;  // the word being completed
  }
  if (at < end && root.helpCommand != nullptr && cl::HasNameOrAlias(*root.helpCommand, args[at])) {
    ++at;
  }
  if (at >= end) return true;
  const std::string& word = args[at];
  if (word.starts_with('-')) return true;
  // The offered commands are not in the tree yet, so a command the word names is another;
  // declared ones count, unbuilt.
  return !cl::HasSubcommandNamed(root, word);
}

// A flag back at its default, as though no source had set it.
void RestoreDefault(cl::Flag& flag) {
  flag.value->Reset(flag.defValue);
}

// An empty variable counts as unset, except for a text (not a choice) or a list.
bool EmptyCounts(const cl::Flag& flag) {
  const std::string_view type = flag.value->Type();
  if (type == "strings") return true;
  return type == "string" && dynamic_cast<const cl::ChoiceValue*>(flag.value.get()) == nullptr;
}

class Sources final : public cl::ValueSources {
 public:
  explicit Sources(Options options) : options_(std::move(options)) {}

  void StartRun(cl::Command& root, const cl::Args& args) override {
    loaded_ = false;
    loadError_.reset();
    files_.clear();
    records_.clear();
    noted_.clear();
    words_.clear();
    parsedBy_ = nullptr;
    if (addCommands_ != nullptr && MayReachRootCommands(root, args)) {
      AddCommands(root);
    }
  }

  // Commands that the tree gains only in the runs that may reach them (`config`).
  void OfferCommands(void (*add)(cl::Command& root)) { addCommands_ = add; }
  void AddCommands(cl::Command& root) {
    if (addCommands_ == nullptr) return;
    void (*add)(cl::Command&) = addCommands_;
    addCommands_ = nullptr;
    add(root);
  }

  cl::MaybeError Apply(cl::Command& cmd, const cl::Args& words, bool completing) override;

  bool Sets(const cl::Flag& flag) const override { return Find(flag) != nullptr; }

  std::string Variable(const cl::Command& cmd, const cl::Flag& flag) const override {
    if (flag.layerFlag || IsLayerCommand(cmd)) return {};
    return VariableOf(flag);
  }

  const Record* Find(const cl::Flag& flag) const {
    for (const Record& record : records_) {
      if (record.flag == &flag) return &record;
    }
    return nullptr;
  }

  // The words of the latest parse that gave `flag` its value, joined by blanks.
  std::string TypedWords(const cl::Flag& flag) const;

  cl::MaybeError Load(cl::Command& root);
  cl::MaybeError CheckAll(cl::Command& root);

  const Options& EnabledWith() const { return options_; }

  void Bind(const cl::Flag& flag, std::string variable) {
    if (!variable.empty()) namedVariables_ = true;
    for (auto& [bound, name] : bindings_) {
      if (bound == &flag) {
        name = std::move(variable);
        return;
      }
    }
    bindings_.emplace_back(&flag, std::move(variable));
  }

 private:
  const std::string& VariableOf(const cl::Flag& flag) const;
  void ReadEnvironment();
  bool VariablesMaySet() const;
  // The value of the variable `name`, or null when it is unset.
  const char* VariableValue(const std::string& name) const;
  cl::MaybeError Checked(cl::Flag& flag, cl::MaybeError detail) const;
  void KeepHighestSourceOfGroups(cl::Command& cmd);
  cl::MaybeError CheckTable(const LoadedFile& file, const ConfigNode& table, cl::Command& cmd,
                            const cl::Command* next, bool deep);
  cl::MaybeError CheckValue(const LoadedFile& file, const std::string& key, const ConfigNode& node,
                            cl::Command& cmd);
  cl::MaybeError FromVariable(cl::Flag& flag, const std::string& variable, bool& applied);
  cl::MaybeError FromFiles(cl::Flag& flag, const std::vector<cl::Command*>& path, bool completing,
                           cl::Command& cmd);
  void NoteDeprecated(cl::Command& cmd, const cl::Flag& flag, const std::string& where);

  Options options_;
  std::vector<std::pair<const cl::Flag*, std::string>> bindings_;
  // Whether some flag is bound to a variable of its own name rather than the prefix's.
  bool namedVariables_ = false;
  void (*addCommands_)(cl::Command& root) = nullptr;
  // Found once: the tree's flags outlive its runs.
  cl::Flag* fileFlag_ = nullptr;
  bool fileFlagFound_ = false;
  std::string systemPath_;

  // The run's state, forgotten when the next run starts.
  bool loaded_ = false;
  std::string loadedNamed_;
  cl::MaybeError loadError_;
  std::vector<LoadedFile> files_;
  std::vector<Record> records_;
  std::vector<const cl::Flag*> noted_;
  cl::Args words_;
  cl::Command* parsedBy_ = nullptr;
  // The environment's entries that begin with the prefix, PREFIX_NAME=VALUE, read at the start
  // of each application.
  std::vector<const char*> prefixed_;
  mutable std::string scratch_;
};

// Most runs have no variable of the program's at all: one pass over the environment finds
// the entries of the prefix, and spares such runs a name built for every flag; the others look
// their names up among those few entries rather than in the whole environment.
void Sources::ReadEnvironment() {
  prefixed_.clear();
  const std::string_view prefix = options_.variablePrefix;
  if (prefix.empty()) return;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    // Compared in place: most entries differ in their first byte.
    const char* text = *entry;
    if (text[0] == prefix[0] && std::strncmp(text, prefix.data(), prefix.size()) == 0 &&
        text[prefix.size()] == '_') {
      prefixed_.push_back(text);
    }
  }
}

bool Sources::VariablesMaySet() const {
  return namedVariables_ || !prefixed_.empty();
}

const char* Sources::VariableValue(const std::string& name) const {
  const std::string_view prefix = options_.variablePrefix;
  const bool prefixed = !prefix.empty() && name.size() > prefix.size() &&
                        name.starts_with(prefix) && name[prefix.size()] == '_';
  if (!prefixed) return std::getenv(name.c_str());
  for (const char* entry : prefixed_) {
    if (std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=') {
      return entry + name.size() + 1;
    }
  }
  return nullptr;
}

// The conversion's refusal, else the flag's own check on the value it took.
cl::MaybeError Sources::Checked(cl::Flag& flag, cl::MaybeError detail) const {
  if (detail || !flag.check) return detail;
  return flag.check(flag.value->String());
}

const std::string& Sources::VariableOf(const cl::Flag& flag) const {
  for (const auto& [bound, name] : bindings_) {
    if (bound == &flag) return name;
  }
  // Written into one buffer that every flag reuses: a run looks up a name per flag.
  scratch_.clear();
  const std::string_view prefix = options_.variablePrefix;
  if (prefix.empty()) return scratch_;
  scratch_.resize(prefix.size() + 1 + flag.name.size());
  char* out = scratch_.data();
  out = std::copy(prefix.begin(), prefix.end(), out);
  *out++ = '_';
  for (const char c : flag.name) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    *out++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : kept ? c : '_';
  }
  return scratch_;
}

cl::MaybeError Sources::Load(cl::Command& root) {
  // The named file: the command line's, else its variable's.
  std::string_view named;
  std::string fromVariable;
  if (!fileFlagFound_) {
    fileFlagFound_ = true;
    // A persistent flag of the root, as Options says.
    fileFlag_ =
        options_.fileFlag.empty() ? nullptr : cl::PersistentFlags(root).Lookup(options_.fileFlag);
  }
  cl::Flag* fileFlag = fileFlag_;
  if (fileFlag != nullptr) {
    if (fileFlag->changed || Find(*fileFlag) != nullptr) {
      fromVariable = fileFlag->value->String();
    } else if (VariablesMaySet() && !VariableOf(*fileFlag).empty()) {
      const std::string variable = VariableOf(*fileFlag);
      const char* value = VariableValue(variable);
      if (value != nullptr && *value != '\0') {
        if (cl::MaybeError error = Checked(*fileFlag, fileFlag->value->Set(value))) return error;
        records_.push_back({fileFlag, {ValueOrigin::Kind::kVariable, variable, 0}, kVariableRank});
        fromVariable = value;
      }
    }
    named = fromVariable;
  }
  if (loaded_ && named == loadedNamed_) return loadError_;
  loaded_ = true;
  loadedNamed_ = named;
  loadError_.reset();
  files_.clear();
  if (!options_.files) return std::nullopt;
  if (!internal::kFilesSupported) {
    if (!named.empty()) {
      loadError_ = cl::Error{"configuration files are not supported by this build",
                             cl::ErrorKind::kConfiguration};
    }
    return loadError_;
  }

  const std::string_view program = options_.program.empty() ? cl::Name(root) : options_.program;
  constexpr std::string_view kTail = "/config.toml";
  auto read = [&](const std::string& path, Rank rank, bool required) {
    internal::FileContents contents = internal::ReadConfigFile(path, required);
    if (auto* error = std::get_if<cl::Error>(&contents)) {
      loadError_ = std::move(*error);
    } else if (auto* top = std::get_if<ConfigNode>(&contents)) {
      files_.push_back({path, std::move(*top), rank});
    }
    return !loadError_;
  };
  if (systemPath_.empty()) {
    systemPath_.reserve(options_.systemFolder.size() + program.size() + kTail.size() + 1);
    systemPath_ += options_.systemFolder;
    systemPath_ += '/';
    systemPath_ += program;
    systemPath_ += kTail;
  }
  if (!read(systemPath_, kSystemFile, false)) return loadError_;
  std::string path;
  if (!named.empty()) {
    read(std::string(named), kUserFile, true);
    return loadError_;
  }
  // The XDG rules: a relative or empty XDG_CONFIG_HOME is ignored; without HOME, no file.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    path = xdg;
  } else if (home != nullptr && *home != '\0') {
    path = home;
    path += "/.config";
  } else {
    return std::nullopt;
  }
  path += '/';
  path += program;
  path += kTail;
  read(path, kUserFile, false);
  return loadError_;
}

cl::MaybeError Sources::CheckValue(const LoadedFile& file, const std::string& key,
                                   const ConfigNode& node, cl::Command& cmd) {
  const std::string place = Place(file.path, node.line);
  const cl::FlagSet& set = cl::ComposeFlagSet(cmd);
  const cl::Flag* flag = set.Lookup(key);
  if (flag == nullptr || flag->layerFlag || IsNegation(set, *flag)) {
    // The flags of similar names, written as keys: those a file may set; for a negation, the
    // boolean it negates (`color = false`).
    std::vector<std::string> keys;
    if (flag != nullptr && IsNegation(set, *flag)) {
      keys.push_back(flag->name.substr(3));
    } else {
      for (const std::string& name : cl::SuggestFlags(cmd, key)) {
        const cl::Flag* similar = set.Lookup(std::string_view(name).substr(2));
        if (similar == nullptr || similar->layerFlag || IsNegation(set, *similar) ||
            similar->name == options_.fileFlag) {
          continue;
        }
        keys.push_back(similar->name);
      }
    }
    return cl::Error{"unknown key \"" + key + "\" in " + place + cl::SuggestionBlock(keys),
                     cl::ErrorKind::kConfiguration};
  }
  if (key == options_.fileFlag) {
    return cl::Error{"\"" + key + "\" in " + place + " cannot be set in a configuration file",
                     cl::ErrorKind::kConfiguration};
  }
  if (!Fits(*flag, node)) {
    return cl::Error{"\"" + key + "\" in " + place + " must be " + std::string(Expected(*flag)),
                     cl::ErrorKind::kConfiguration};
  }
  return std::nullopt;
}

cl::MaybeError Sources::CheckTable(const LoadedFile& file, const ConfigNode& table,
                                   cl::Command& cmd, const cl::Command* next, bool deep) {
  for (const auto& [key, node] : table.entries) {
    if (node.type == ConfigNode::Type::kTable) {
      // A table is a command path, whatever flags are named like it.
      cl::Command* sub = SubcommandNamed(cmd, key);
      if (sub == nullptr || IsLayerCommand(*sub)) {
        return cl::Error{"unknown command \"" + key + "\" in " + Place(file.path, node.line),
                         cl::ErrorKind::kConfiguration};
      }
      if (deep && sub != next) {
        if (cl::MaybeError error = CheckTable(file, node, *sub, nullptr, true)) return error;
      }
      continue;
    }
    if (cl::MaybeError error = CheckValue(file, key, node, cmd)) return error;
  }
  return std::nullopt;
}

cl::MaybeError Sources::CheckAll(cl::Command& root) {
  ReadEnvironment();
  if (cl::MaybeError error = Load(root)) return error;
  for (const LoadedFile& file : files_) {
    if (cl::MaybeError error = CheckTable(file, file.top, root, nullptr, true)) return error;
  }
  return std::nullopt;
}

cl::MaybeError Sources::FromVariable(cl::Flag& flag, const std::string& variable, bool& applied) {
  applied = false;
  const char* value = VariableValue(variable);
  if (value == nullptr || (*value == '\0' && !EmptyCounts(flag))) return std::nullopt;
  if (cl::MaybeError detail = Checked(flag, flag.value->Set(value))) {
    return cl::Error{"invalid argument " + cl::Quote(value) + " for " +
                         cl::Quote(cl::DisplayName(flag)) + " flag (from " + variable +
                         "): " + detail->text,
                     cl::ErrorKind::kInvalidValue};
  }
  records_.push_back({&flag, {ValueOrigin::Kind::kVariable, variable, 0}, kVariableRank});
  applied = true;
  return std::nullopt;
}

void Sources::NoteDeprecated(cl::Command& cmd, const cl::Flag& flag, const std::string& where) {
  if (flag.deprecated.empty()) return;
  if (std::find(noted_.begin(), noted_.end(), &flag) != noted_.end()) return;
  noted_.push_back(&flag);
  cl::PrintErrLn(cmd, {"Flag --" + flag.name + " has been deprecated,",
                       flag.deprecated + " (set in " + where + ")"});
}

cl::MaybeError Sources::FromFiles(cl::Flag& flag, const std::vector<cl::Command*>& path,
                                  bool completing, cl::Command& cmd) {
  for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
    // The deepest table on the path that names the flag, among the commands that see it.
    const ConfigNode* found = nullptr;
    const ConfigNode* table = &file->top;
    for (std::size_t level = 0; table != nullptr && level < path.size(); ++level) {
      const ConfigNode* value = Entry(*table, flag.name);
      if (value != nullptr && value->type != ConfigNode::Type::kTable &&
          cl::ComposeFlagSet(*path[level]).Lookup(flag.name) == &flag) {
        found = value;
      }
      if (level + 1 == path.size()) break;
      const ConfigNode* sub = Entry(*table, cl::Name(*path[level + 1]));
      table = sub != nullptr && sub->type == ConfigNode::Type::kTable ? sub : nullptr;
    }
    if (found == nullptr) continue;
    const std::string place = Place(file->path, found->line);
    cl::MaybeError converted;
    auto* list = dynamic_cast<cl::StringsValue*>(flag.value.get());
    if (list != nullptr) {
      list->SetItems(found->items);
    } else {
      converted = flag.value->Set(found->text);
    }
    if (cl::MaybeError detail = Checked(flag, std::move(converted))) {
      // A list has no text of its own in the file: its value as help writes it.
      const std::string shown = list != nullptr ? flag.value->String() : found->text;
      return cl::Error{"invalid argument " + cl::Quote(shown) + " for " +
                           cl::Quote(cl::DisplayName(flag)) + " flag (from " + place +
                           "): " + detail->text,
                       cl::ErrorKind::kConfiguration};
    }
    records_.push_back({&flag, {ValueOrigin::Kind::kFile, file->path, found->line}, file->rank});
    if (!completing) NoteDeprecated(cmd, flag, place);
    return std::nullopt;
  }
  return std::nullopt;
}

cl::MaybeError Sources::Apply(cl::Command& cmd, const cl::Args& words, bool completing) {
  if (IsLayerCommand(cmd)) return std::nullopt;
  if (!completing) {
    words_ = words;
    parsedBy_ = &cmd;
  }
  ReadEnvironment();
  if (cl::MaybeError error = Load(cl::Root(cmd))) return error;
  const std::vector<cl::Command*> path = files_.empty() ? std::vector<cl::Command*>() : PathTo(cmd);
  // A run checks the tables on its own path only, so commands off it stay unbuilt.
  for (const LoadedFile& file : files_) {
    const ConfigNode* table = &file.top;
    for (std::size_t level = 0; level < path.size(); ++level) {
      const cl::Command* next = level + 1 < path.size() ? path[level + 1] : nullptr;
      if (cl::MaybeError error = CheckTable(file, *table, *path[level], next, false)) {
        return error;
      }
      if (next == nullptr) break;
      const ConfigNode* sub = Entry(*table, cl::Name(*next));
      if (sub == nullptr || sub->type != ConfigNode::Type::kTable) break;
      table = sub;
    }
  }
  const bool variables = VariablesMaySet();
  // Without a file or a variable of the program's, nothing is left to set.
  if (files_.empty() && !variables) return std::nullopt;
  const cl::FlagSet& set = cl::ComposeFlagSet(cmd);
  for (cl::Flag* flag : set.Enumerate()) {
    if (flag->layerFlag || flag->changed || Find(*flag) != nullptr) continue;
    if (flag->name == options_.fileFlag || IsNegation(set, *flag)) continue;
    if (const std::string* variable = variables ? &VariableOf(*flag) : nullptr;
        variable != nullptr && !variable->empty()) {
      bool applied = false;
      if (cl::MaybeError error = FromVariable(*flag, *variable, applied)) return error;
      if (applied) {
        if (!completing) NoteDeprecated(cmd, *flag, *variable);
        continue;
      }
    }
    if (cl::MaybeError error = FromFiles(*flag, path, completing, cmd)) return error;
  }
  KeepHighestSourceOfGroups(cmd);
  return std::nullopt;
}

// Of a group that allows at most one of its flags, only the highest source that sets one of
// them counts: what lower sources set there goes back to its default, so that a typed
// --anonymous wins over a file's `as` instead of being refused beside it.
void Sources::KeepHighestSourceOfGroups(cl::Command& cmd) {
  for (const cl::FlagGroup& group : cmd.flagGroups) {
    if (group.rule != cl::FlagGroup::Rule::kAtMostOne &&
        group.rule != cl::FlagGroup::Rule::kExactlyOne) {
      continue;
    }
    int highest = kDefaultRank;
    for (const std::string& name : group.names) {
      const cl::Flag* flag = cl::FindCommandFlag(cmd, name);
      if (flag == nullptr) continue;
      const Record* record = Find(*flag);
      const int rank = flag->changed ? kCommandLineRank : record != nullptr ? record->rank : 0;
      highest = std::max(highest, rank);
    }
    for (const std::string& name : group.names) {
      cl::Flag* flag = cl::FindCommandFlag(cmd, name);
      if (flag == nullptr || flag->changed) continue;
      const auto record = std::find_if(records_.begin(), records_.end(),
                                       [&](const Record& r) { return r.flag == flag; });
      if (record == records_.end() || record->rank == highest) continue;
      RestoreDefault(*flag);
      records_.erase(record);
    }
  }
}

// The words that assigned `flag`, found again in the words the command's flags were parsed
// from, as the parser reads them: "--name=v", "--name v" for a flag that takes a value, and a
// short group with the value after it or in its rest.
std::string Sources::TypedWords(const cl::Flag& flag) const {
  if (parsedBy_ == nullptr) return {};
  const cl::FlagSet& set = cl::ComposeFlagSet(*parsedBy_);
  std::string typed;
  auto add = [&](std::string_view word) {
    if (!typed.empty()) typed += ' ';
    typed += word;
  };
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::string& word = words_[i];
    if (word == "--") break;
    if (word.size() > 2 && word.starts_with("--")) {
      const std::string_view rest = std::string_view(word).substr(2);
      const std::size_t eq = rest.find('=');
      const cl::Flag* named = set.Lookup(rest.substr(0, eq));
      const bool takesNext = named != nullptr && eq == std::string_view::npos &&
                             named->noOptDefVal.empty() && i + 1 < words_.size();
      // A negatable boolean is also given by its negation, --no-NAME.
      const bool negation = named != nullptr && flag.negatable && named->name.starts_with("no-") &&
                            std::string_view(named->name).substr(3) == flag.name;
      if (named == &flag || negation) add(word);
      if (takesNext) {
        ++i;
        if (named == &flag) add(words_[i]);
      }
      continue;
    }
    if (word.size() < 2 || word[0] != '-') continue;
    std::string_view group = std::string_view(word).substr(1);
    bool added = false;
    while (!group.empty() && !group.starts_with("test.")) {
      const cl::Flag* named = set.LookupShorthand(group.substr(0, 1));
      if (named == nullptr) break;
      if (named == &flag && !added) {
        add(word);
        added = true;
      }
      if (named->noOptDefVal.empty()) {
        if (group.size() == 1 && i + 1 < words_.size()) {
          ++i;
          if (named == &flag) add(words_[i]);
        }
        break;
      }
      if (group.size() > 2 && group[1] == '=') break;
      group.remove_prefix(1);
    }
  }
  return typed;
}

Sources* SourcesOf(const cl::Command& cmd) {
  return dynamic_cast<Sources*>(cl::Root(cmd).valueSources);
}

}  // namespace

std::unique_ptr<cl::ValueSources> EnableSources(cl::Command& root, Options options) {
  if (root.valueSources != nullptr) cl::Panic("value sources enabled twice");
  auto sources = std::make_unique<Sources>(std::move(options));
  root.valueSources = sources.get();
  return sources;
}

void BindVariable(cl::Command& cmd, std::string_view flag, std::string variable) {
  Sources* sources = SourcesOf(cmd);
  if (sources == nullptr) cl::Panic("BindVariable before EnableSources");
  const cl::Flag* found = cl::FindCommandFlag(cmd, flag);
  if (found == nullptr) cl::Panic("BindVariable: no flag " + std::string(flag));
  sources->Bind(*found, std::move(variable));
}

ValueOrigin ValueSource(const cl::Command& cmd, std::string_view flag) {
  const cl::Flag* found = cl::FindCommandFlag(cmd, flag);
  if (found == nullptr) cl::Panic("ValueSource: no flag " + std::string(flag));
  const Sources* sources = SourcesOf(cmd);
  if (found->changed) {
    return {ValueOrigin::Kind::kCommandLine,
            sources != nullptr ? sources->TypedWords(*found) : std::string(), 0};
  }
  if (sources != nullptr) {
    if (const Record* record = sources->Find(*found)) return record->origin;
  }
  return {};
}

std::string SourceText(const ValueOrigin& origin) {
  switch (origin.kind) {
    case ValueOrigin::Kind::kDefault:
      return "default";
    case ValueOrigin::Kind::kFile:
      return Place(origin.where, origin.line);
    case ValueOrigin::Kind::kVariable:
      return origin.where;
    case ValueOrigin::Kind::kCommandLine:
      return origin.where.empty() ? "command line" : "command line: " + origin.where;
  }
  return {};
}

cl::MaybeError CheckFiles(cl::Command& root) {
  Sources* sources = SourcesOf(root);
  if (sources == nullptr) return std::nullopt;
  return sources->CheckAll(cl::Root(root));
}

namespace internal {

void OfferCommands(cl::Command& root, void (*add)(cl::Command& root)) {
  Sources* sources = SourcesOf(root);
  if (sources == nullptr) cl::Panic("AddConfigCommand before EnableSources");
  sources->OfferCommands(add);
}

void AddOfferedCommands(cl::Command& root) {
  if (Sources* sources = SourcesOf(root)) sources->AddCommands(root);
}

std::string DescribeSources(const cl::Command& root) {
  const Sources* sources = SourcesOf(root);
  if (sources == nullptr) return {};
  const Options& options = sources->EnabledWith();
  const std::string_view name = cl::Name(root);
  const std::string_view program = options.program.empty() ? name : options.program;
  // Appended piece by piece into one buffer: every run builds this text with the tree.
  std::string text;
  text.reserve(900);
  text +=
      "Print every flag that COMMAND sees (the root by default), its value and where the\n"
      "value came from. The words after COMMAND are read as its flags, as when it runs:\n\n  ";
  text += name;
  text +=
      " config show COMMAND --FLAG=VALUE\n\n"
      "The sources, each winning over those before it:\n"
      "  default: the flag's default, as help shows it\n";
  if (options.files && internal::kFilesSupported) {
    text += "  ";
    text += options.systemFolder;
    text += '/';
    text += program;
    text += "/config.toml:LINE: the system's configuration file\n  ~/.config/";
    text += program;
    text += "/config.toml:LINE: the user's file, or $XDG_CONFIG_HOME/";
    text += program;
    text += "/config.toml\n    when that is set";
    if (!options.fileFlag.empty()) {
      text += ", or instead the file that --";
      text += options.fileFlag;
      text += " names";
    }
    text += '\n';
  }
  text += "  ";
  if (options.variablePrefix.empty()) {
    text += "NAME";
  } else {
    text += options.variablePrefix;
    text += "_NAME";
  }
  text +=
      ": the flag's environment variable, shown in help as [env: NAME]\n"
      "  command line: the words as typed\n";
  return text;
}

}  // namespace internal

}  // namespace wavecast::config
