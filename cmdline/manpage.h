// The manual page of a program, rendered from its command tree in the man(7) macro language:
// name, synopsis and description of the root, then every command that the help listings offer
// with its use line, description and flags, the exit statuses and the environment variables
// that the layer reads. Built from the same records as the help texts, so the two cannot
// drift apart. A build-time tool writes it; the program itself never renders it.
#pragma once

#include <string>
#include <string_view>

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

// Attaches the help flag to the root and to every command below it that the page lists, as the
// pipeline does to a command before it shows that command's help.
void PrepareManPage(Command& root);

// The whole page, read from the tree as it is. `root` must already carry the layer's own
// commands (PrepareRun adds them) and have been prepared with PrepareManPage.
std::string RenderManPage(const Command& root, const ManPageInfo& info);

// Text that prints as given, wherever it stands on a roff text line:
//   a-b -> a\-b     C:\x -> C:\ex     it's -> it\(aqs     `x` -> \(gax\(ga     "x" -> \(dqx\(dq
//   .x  -> \&.x     (a full stop opens a request only at the start of a line)
std::string RoffEscape(std::string_view text);

// Help-text paragraphs as roff body text: lines that begin with a tab (commands to type) are
// set as an indented literal block, an empty line starts a new paragraph, other lines are
// filled:
//   "Load it:\n\n\tsource x\n" -> "Load it:\n.PP\n.RS 4\n.nf\nsource x\n.fi\n.RE\n"
std::string RoffParagraphs(std::string_view text);

}  // namespace wavecast::cmdline
