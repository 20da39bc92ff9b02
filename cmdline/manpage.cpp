/*
 * Builds the page as one string of man(7) macros by walking the command tree. PrepareManPage must
 * run first because it is the step that changes the tree; RenderManPage then only reads it. The
 * root fills the opening sections, and AppendCommand recurses through the offered commands below
 * it. Help text passes through RoffParagraphs, which handles line structure and hands each line to
 * RoffEscape, while short pieces go to RoffEscape directly.
 */
#include "wavecast/cmdline/manpage.h"

#include <vector>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/completion/completion_command.h"
#include "wavecast/cmdline/completion/response.h"
#include "wavecast/cmdline/help_internal.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/manpage_internal.h"
#include "wavecast/cmdline/run_marks.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {

namespace {

// Changes ASCII letters only, whatever the locale; the bytes of a multi-byte character pass
// through unchanged.
std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// A use line with the command path in bold and the rest in roman:
//   wavecast help [command] [flags] -> \fBwavecast help\fR [command] [flags]
std::string UseLine(const Command& cmd, std::string_view line) {
  std::string path = CommandPath(cmd);
  std::string_view rest = line.starts_with(path) ? line.substr(path.size()) : line;
  // Equal sizes mean that no prefix was cut off, so there is no path to set in bold and the line
  // is escaped whole.
  if (rest.size() == line.size()) return RoffEscape(line);
  return "\\fB" + RoffEscape(path) + "\\fR" + RoffEscape(rest);
}

// The lines that open the command's usage text: its full use line when it runs something, and
// "<path> [command]" when it has subcommands to offer.
std::string UseLines(const Command& cmd) {
  std::vector<std::string> lines;
  if (IsRunnable(cmd)) lines.push_back(UseLine(cmd, FullUseLine(cmd)));
  if (HasAvailableSubcommands(cmd)) lines.push_back(UseLine(cmd, CommandPath(cmd) + " [command]"));
  std::string text;
  for (const std::string& line : lines) {
    // Roff fills text lines into one paragraph, so without the break request the two use lines
    // would run together.
    if (!text.empty()) text += ".br\n";
    text += line + "\n";
  }
  return text;
}

// One tagged paragraph per listed flag: the tag line, then the usage text. A flag "port" with
// shorthand "p" and type "int" gets the tag \fB\-p\fR, \fB\-\-port\fR \fIint\fR.
std::string FlagEntries(const FlagSet& flags) {
  std::string text;
  for (const Flag* flag : flags.Enumerate()) {
    if (!IsListed(*flag)) continue;
    text += ".TP\n";
    if (!flag->shorthand.empty()) text += "\\fB" + RoffEscape("-" + flag->shorthand) + "\\fR, ";
    text += "\\fB" + RoffEscape((flag->negatable ? "--[no-]" : "--") + flag->name) + "\\fR";
    // A flag may have no value object, so the pointer is tested before its type is asked for.
    // Boolean flags show no type.
    if (flag->value && flag->value->Type() != "bool") {
      text += " \\fI" + RoffEscape(flag->value->Type()) + "\\fR";
    }
    text += "\n" + RoffParagraphs(flag->usage);
  }
  return text;
}

std::string Description(const Command& cmd) {
  const std::string longDesc = LongDescription(cmd);
  // The result is a copy, since longDesc ends with this function and a view into it would dangle.
  return std::string(TrimTrailingSpace(longDesc.empty() ? cmd.shortDesc : longDesc));
}

// One command of the COMMANDS section, then those below it, in listing order.
void AppendCommand(const Command& cmd, std::string& page) {
  // The quotes make a path of several words one macro argument; a quote inside it is escaped and
  // cannot end the argument early.
  page += ".SS \"" + RoffEscape(CommandPath(cmd)) + "\"\n";
  page += UseLines(cmd);
  std::string description = Description(cmd);
  if (!description.empty()) page += ".PP\n" + RoffParagraphs(description);
  if (!cmd.aliases.empty()) {
    std::string names(Name(cmd));
    for (const std::string& alias : cmd.aliases)
      names += ", " + alias;
    page += ".PP\nAliases: " + RoffEscape(names) + "\n";
  }
  if (LocalFlags(cmd).HasAvailableFlags()) page += ".PP\nFlags:\n" + FlagEntries(LocalFlags(cmd));
  if (InheritedFlags(cmd).HasAvailableFlags()) {
    page += ".PP\nGlobal Flags:\n" + FlagEntries(InheritedFlags(cmd));
  }
  // Nested commands get the same heading level, told apart by their full path. A command that is
  // not offered hides its whole subtree.
  for (const Command* sub : SortedSubcommands(cmd)) {
    if (IsOffered(*sub)) AppendCommand(*sub, page);
  }
}

// The help flag on `cmd` and every command below it that the page lists.
void AttachHelpBelow(Command& cmd) {
  AttachHelp(cmd);
  // Uses the same IsOffered test as the rendering, so the commands that get a section also have
  // their help flag.
  for (Command* sub : Subcommands(cmd)) {
    if (IsOffered(*sub)) AttachHelpBelow(*sub);
  }
}

}  // namespace

// The order matters: clearing comes first because it also removes help flags attached earlier, and
// the layer's own commands must be in the tree before the help flags are attached, or they would
// be listed without one.
void PrepareManPage(Command& root) {
  StartFromDefinition(root);
  AddHelpCommand(root);
  AddCompletionCommand(root);
  AttachHelpBelow(root);
}

std::string RoffEscape(std::string_view text) {
  std::string result;
  bool lineStart = true;
  for (char c : text) {
    // \& prints nothing but moves the full stop away from the line start. Where the piece ends up
    // in mid-line it does no harm.
    if (lineStart && c == '.') result += "\\&";
    switch (c) {
      case '\\':
        result += "\\e";
        break;
      case '-':
        result += "\\-";
        break;
      // An apostrophe at a line start would also open a request; as \(aq it needs no separate
      // line-start test.
      case '\'':
        result += "\\(aq";
        break;
      case '`':
        result += "\\(ga";
        break;
      case '"':
        result += "\\(dq";
        break;
      default:
        result += c;
    }
    lineStart = c == '\n';
  }
  return result;
}

std::string RoffParagraphs(std::string_view text) {
  std::string result;
  bool literal = false;  // inside a block of lines to type
  bool pendingBreak = false;
  // Closes an open literal block, undoing its two requests in reverse order; does nothing when
  // none is open.
  auto endLiteral = [&] {
    if (literal) result += ".fi\n.RE\n";
    literal = false;
  };
  text = TrimTrailingSpace(text);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (TrimSpace(line).empty()) {
      endLiteral();
      // The break is only noted here and written before the next line with text. Several empty
      // lines therefore give one .PP, and leading ones give none.
      pendingBreak = !result.empty();
      continue;
    }
    if (pendingBreak) result += ".PP\n";
    pendingBreak = false;
    if (line.starts_with('\t')) {
      if (!literal) result += ".RS 4\n.nf\n";
      literal = true;
      // Only the first tab marks the line as literal; further indentation stays in the text.
      line.remove_prefix(1);
    } else {
      endLiteral();
    }
    result += RoffEscape(line) + "\n";
  }
  // Text that ends in a literal block has no later line to close it, and the indentation would
  // spread to the rest of the page.
  endLiteral();
  return result;
}

std::string RenderManPage(const Command& root, const ManPageInfo& info) {
  std::string name(Name(root));
  std::string page =
      ".\\\" Rendered from the command tree at build time: edit the commands, not this.\n";
  // The arguments of .TH are positional: the empty third one is the date and must stay, or source
  // and manual would move one place forward.
  page += ".TH " + Upper(name) + " " + info.section + " \"\" \"" + RoffEscape(info.source) +
          "\" \"" + RoffEscape(info.manual) + "\"\n";
  // The "name \- description" form on one line is what whatis and apropos index.
  page += ".SH NAME\n" + RoffEscape(name) + " \\- " + RoffEscape(root.shortDesc) + "\n";
  page += ".SH SYNOPSIS\n" + UseLines(root);

  page += ".SH DESCRIPTION\n" + RoffParagraphs(Description(root));
  // RoffParagraphs never opens with .PP, so the break from the root's own description is written
  // here.
  if (!info.description.empty()) page += ".PP\n" + RoffParagraphs(info.description);

  if (LocalFlags(root).HasAvailableFlags()) page += ".SH OPTIONS\n" + FlagEntries(LocalFlags(root));

  if (HasAvailableSubcommands(root)) {
    page += ".SH COMMANDS\n";
    for (const Command* sub : SortedSubcommands(root)) {
      if (IsOffered(*sub)) AppendCommand(*sub, page);
    }
  }

  page += ".SH \"EXIT STATUS\"\n";
  page += ".TP\n.B 0\n" + RoffParagraphs("The command ran, or a help text was shown.") +
          ".TP\n.B 1\n" +
          RoffParagraphs(
              "The command line was refused (an unknown command, flag or argument) or its "
              "output could not be written. The error is reported on standard error, and its "
              "text is repeated on standard output.");

  page += ".SH ENVIRONMENT\n";
  page += ".TP\n.B BASH_COMP_DEBUG_FILE\n" +
          RoffParagraphs(
              "When set and not empty, the completion scripts and the completion requests "
              "append their debug lines to the file of this name.");
  page += ".TP\n.B " + RoffEscape(ActiveHelpVariable(name)) + "\n" +
          RoffParagraphs("Set to 0, completion answers leave out their active-help lines.");
  page += ".TP\n.B " + RoffEscape(kLayerActiveHelpVariable) + "\n" +
          RoffParagraphs(
              "Set to 0, completion answers leave out their active-help lines, whatever the "
              "program's own variable says; it is shared by every program built on the same "
              "command-line layer.");
  return page;
}

}  // namespace wavecast::cmdline
