// Showing where each value came from: the table of a command's flags with their values and
// sources, and the `config show [COMMAND...]` command that prints it.
#pragma once

#include <string>

#include <wavecast/cmdline/command.h>

namespace wavecast::config {

// One row per flag that `cmd` sees (the layer's own and hidden flags left out), in name order:
// the long name, the value as help writes values (texts quoted), and its source (SourceText),
// each column three blanks wider than its longest entry:
//   port        9000       ROOMCTL_PORT
//   tls-cert    ""         default
std::string SourceTable(const cmdline::Command& cmd);

// Gives the root whose sources are on a command `config`, with its subcommand
// `show [COMMAND...]`. `show` reads its words as a command line after the program name: the
// command path, then that command's flags, which it parses as the command would; it then
// prints the command's SourceTable, after checking every table of the files. The root keeps
// both commands.
//   roomctl config show serve --port 9000
// They join the tree at the start of the first run that may reach them or list the root's
// subcommands (help, completion of a first word, suggestions for an unknown one), so a run
// whose first command word names another command builds neither.
void AddConfigCommand(cmdline::Command& root);

// Adds the commands that AddConfigCommand offers now, unless a run has added them: for what
// needs the whole tree without a run, such as a test of the tree or a manual page.
//   AddConfigCommandNow(CommandTree());
void AddConfigCommandNow(cmdline::Command& root);

}  // namespace wavecast::config
