// Values from the environment and from configuration files, and where each value came from.
//
// A program turns the sources on for its tree with EnableSources; nothing of it runs or is
// linked otherwise. One precedence holds for every part of a run (actions, hooks, the required
// check, completion functions):
//
//   default < system file < user file (or the named file) < environment < command line
//
// Variables: a root prefix binds every flag to PREFIX_NAME (upper case, "-" as "_":
// --log-level -> ROOMCTL_LOG_LEVEL), and a flag may name its own variable or none. A set
// variable gives the value as if typed --name=VALUE; an empty one counts as unset, except for
// a text flag (the empty text) and a list flag (the empty list).
//
// Files, in TOML: /etc/PROG/config.toml, then $XDG_CONFIG_HOME/PROG/config.toml (else
// ~/.config/PROG/config.toml), or instead of the user's the file that the program's file flag
// names. Top-level keys are the root's flags, a table per command path holds the flags that
// command sees ([serve], [rooms.join]), and the deepest table on the run's path wins:
//
//   rooms-file = "team.txt"
//   [serve]
//   port = 9000
//   origin = ["https://a.example", "https://b.example"]
//
// The layer's own flags and commands (the help flag, the completion commands) take values
// from the command line only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <wavecast/cmdline/command.h>
#include <wavecast/cmdline/error.h>
#include <wavecast/cmdline/value_sources.h>

namespace wavecast::config {

// The texts are the program's constants (string literals, or texts that outlive the tree):
// the sources keep them as given.
struct Options {
  // The folder name in the files' paths; empty: the root's name.
  std::string_view program{};
  // Binds every flag of the tree to PREFIX_NAME; empty: only the flags that name a variable.
  std::string_view variablePrefix{};
  // Whether the configuration files are read.
  bool files = false;
  // The long name of a root flag (persistent, a text) that names a file to read instead of the
  // user's; empty: none. A file cannot set it.
  std::string_view fileFlag{};
  // Where the system file's folder is: /etc/PROG/config.toml.
  std::string_view systemFolder = "/etc";
};

// Turns the sources on for the tree of `root` and returns them; the caller keeps them as long
// as the tree, before its first run.
//   sources = config::EnableSources(root, {.variablePrefix = "ROOMCTL", .files = true,
//                                          .fileFlag = "config"});
[[nodiscard]] std::unique_ptr<cmdline::ValueSources> EnableSources(cmdline::Command& root,
                                                                   Options options);

// Binds the flag `flag` that `cmd` sees to the variable `variable`, instead of the prefix's
// name; the empty name binds it to none.
//   config::BindVariable(serve, "port", "PORT");
void BindVariable(cmdline::Command& cmd, std::string_view flag, std::string variable);

// Where a flag's value came from in this run.
struct ValueOrigin {
  enum class Kind { kDefault, kFile, kVariable, kCommandLine };
  Kind kind = Kind::kDefault;
  // The file's path, the variable's name, or the command-line words as typed, joined by blanks.
  std::string where{};
  std::uint32_t line = 0;  // in the file
};

// The origin of the value of flag `flag` that `cmd` sees, as the run left it; the default for
// a flag that no source set, or when the sources are off.
//   port from ROOMCTL_PORT -> {kVariable, "ROOMCTL_PORT"}
ValueOrigin ValueSource(const cmdline::Command& cmd, std::string_view flag);

// The origin in words:
//   default    /home/u/.config/roomctl/config.toml:2    ROOMCTL_PORT
//   command line: --origin a --origin b
std::string SourceText(const ValueOrigin& origin);

// Checks every table of the run's files against the whole tree, not only the tables on the
// run's path as a run does: for `config show`, and for a program's tests of its own files.
cmdline::MaybeError CheckFiles(cmdline::Command& root);

}  // namespace wavecast::config
