// The roff escaping that the manual page is written with.
#pragma once

#include <string>
#include <string_view>

namespace wavecast::cmdline {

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
