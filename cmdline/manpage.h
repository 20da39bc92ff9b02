// The manual page of a program, rendered from its command tree in the man(7) macro language:
// name, synopsis and description of the root, then every command that the help listings offer
// with its use line, description and flags, the exit statuses and the environment variables
// that the layer reads. Built from the same records as the help texts, so the two cannot
// drift apart. A build-time tool writes it; the program itself never renders it.
#pragma once

#include <string>

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// What the page says that the command tree does not: its section, footer and description.
struct ManPageInfo {
  std::string section = "1";
  std::string source{};  // the footer's left part, e.g. "wavecast v0.1"
  std::string manual = "User Commands";
  // Text that follows the root's own description; blank lines separate paragraphs.
  std::string description{};
};

// Completes the tree with the layer's own commands (`help`, `completion`), as a run does, and
// attaches the help flag to the root and to every command below it that the page lists, as the
// pipeline does to a command before it shows that command's help.
void PrepareManPage(Command& root);

// The whole page, read from the tree as it is, once PrepareManPage has prepared it:
//   PrepareManPage(root);
//   std::string page = RenderManPage(root, {.source = "tool 1.0"});
std::string RenderManPage(const Command& root, const ManPageInfo& info);

}  // namespace wavecast::cmdline
