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

// Adds `config`, with its subcommand `show [COMMAND...]`, to the root whose sources are on.
// `show` reads its words as a command line after the program name: the command path, then that
// command's flags, which it parses as the command would; it then prints the command's
// SourceTable, after checking every table of the files. The root keeps both commands.
//   roomctl config show serve --port 9000
void AddConfigCommand(cmdline::Command& root);

}  // namespace wavecast::config
