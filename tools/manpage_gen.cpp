// Writes the manual page wavecast(1), rendered from the program's command tree, to the file
// named by its one argument. Run by the build; the program itself has no command for it, so its
// command line stays exactly as specified.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/root.h"
#include "cli/version.h"
#include "wavecast/cmdline/manpage.h"

namespace {

constexpr const char* kDescription =
    "wavecast is the command-line front end of a socket.io server. Run without a command, it "
    "acknowledges the call; its commands print the version, help texts built from the command "
    "tree, and completion scripts for bash, zsh, fish and PowerShell.\n"
    "\n"
    "Every run first writes a coloured start-up line on standard output, except when a shell "
    "reads the output: completion scripts and completion answers.\n"
    "\n"
    "Installed from its package or with cmake --install, the completion files lie where bash "
    "(with bash-completion), zsh and fish look for them, so completion works in a new shell "
    "without further setup.";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: manpage_gen <output file>\n";
    return 2;
  }
  wavecast::cmdline::Command& root = wavecast::cli::CommandTree();
  wavecast::cmdline::PrepareManPage(root);
  std::string page = wavecast::cmdline::RenderManPage(
      root,
      {.source = std::string("wavecast ") + wavecast::cli::kVersion, .description = kDescription});
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    std::cerr << "manpage_gen: cannot write " << argv[1] << "\n";
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
