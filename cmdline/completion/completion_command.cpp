#include "wavecast/cmdline/completion/completion_command.h"

#include <array>
#include <memory>
#include <span>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/completion/completion_command_internal.h"
#include "wavecast/cmdline/completion/request.h"
#include "wavecast/cmdline/completion/response.h"
#include "wavecast/cmdline/completion/script_template.h"
#include "wavecast/cmdline/completion/template_texts.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/output.h"

namespace wavecast::cmdline {

namespace {

// What the placeholders of a script template stand for, in the order that its shell's row
// lists them.
enum class ScriptArg : unsigned char {
  kProgram,
  kSafeName,
  kRequest,
  // The directive values, as numbers.
  kErrorBit,
  kNoSpaceBit,
  kNoFileCompBit,
  kFilterFileExtBit,
  kFilterDirsBit,
  kKeepOrderBit,
  kHelpMarker,
  kHelpVariable,
};

constexpr bool IsNumber(ScriptArg arg) {
  return arg >= ScriptArg::kErrorBit && arg <= ScriptArg::kKeepOrderBit;
}

using enum ScriptArg;

// One shell: its subcommand, the long description (whose one argument is the program name), and
// the script, a header written before the template and the template itself, both filled with
// the row's arguments. A shell that shows no descriptions has no --no-descriptions flag, and its
// script always asks for bare names.
struct ShellRow {
  Shell shell;
  std::string_view name;
  std::string_view shortDesc;
  bool flagsInUseLine;
  bool descriptions;
  std::string_view longDesc;
  std::string_view header;
  std::string_view script;
  std::span<const ScriptArg> args;
};

// The most arguments that a row may have.
constexpr std::size_t kMaxArgs = 11;

constexpr ScriptArg kDescriptionArgs[] = {kProgram};
constexpr std::string_view kCompletionLongDesc =
    "Generate the autocompletion script for %[1]s for the specified shell.\n"
    "See each sub-command's help for details on how to use the generated script.\n";
constexpr ScriptArg kBashZshArgs[] = {kProgram,       kRequest,       kErrorBit,
                                      kNoSpaceBit,    kNoFileCompBit, kFilterFileExtBit,
                                      kFilterDirsBit, kKeepOrderBit,  kHelpMarker};
constexpr ScriptArg kFishArgs[] = {kSafeName,     kProgram,       kRequest,          kErrorBit,
                                   kNoSpaceBit,   kNoFileCompBit, kFilterFileExtBit, kFilterDirsBit,
                                   kKeepOrderBit, kHelpVariable};
constexpr ScriptArg kPowerShellArgs[] = {
    kProgram,       kSafeName,         kRequest,       kErrorBit,     kNoSpaceBit,
    kNoFileCompBit, kFilterFileExtBit, kFilterDirsBit, kKeepOrderBit, kHelpVariable};
// The shells added later share one list.
constexpr ScriptArg kLaterShellArgs[] = {
    kProgram,          kSafeName,      kRequest,      kErrorBit,     kNoSpaceBit, kNoFileCompBit,
    kFilterFileExtBit, kFilterDirsBit, kKeepOrderBit, kHelpVariable, kHelpMarker};

constexpr ShellRow kShells[] = {
    {.shell = Shell::kBash,
     .name = "bash",
     .shortDesc = "Generate the autocompletion script for bash",
     // Its usage line reads "wavecast completion bash", without the flags marker.
     .flagsInUseLine = false,
     .descriptions = true,
     .longDesc =
         "Generate the autocompletion script for the bash shell.\n\n"
         "This script depends on the 'bash-completion' package.\n"
         "If it is not installed already, you can install it via your OS's package manager.\n\n"
         "To load completions in your current shell session:\n\n"
         "\tsource <(%[1]s completion bash)\n\n"
         "To load completions for every new session, execute once:\n\n"
         "#### Linux:\n\n"
         "\t%[1]s completion bash > /etc/bash_completion.d/%[1]s\n\n"
         "#### macOS:\n\n"
         "\t%[1]s completion bash > $(brew --prefix)/etc/bash_completion.d/%[1]s\n\n"
         "You will need to start a new shell for this setup to take effect.\n",
     .header = "",
     .script = templates::kBash,
     .args = kBashZshArgs},
    {.shell = Shell::kZsh,
     .name = "zsh",
     .shortDesc = "Generate the autocompletion script for zsh",
     .flagsInUseLine = true,
     .descriptions = true,
     .longDesc = "Generate the autocompletion script for the zsh shell.\n\n"
                 "If shell completion is not already enabled in your environment you will need\n"
                 "to enable it.  You can execute the following once:\n\n"
                 "\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\tsource <(%[1]s completion zsh)\n\n"
                 "To load completions for every new session, execute once:\n\n"
                 "#### Linux:\n\n"
                 "\t%[1]s completion zsh > \"${fpath[1]}/_%[1]s\"\n\n"
                 "#### macOS:\n\n"
                 "\t%[1]s completion zsh > $(brew --prefix)/share/zsh/site-functions/_%[1]s\n\n"
                 "You will need to start a new shell for this setup to take effect.\n",
     .header = "",
     .script = templates::kZsh,
     .args = kBashZshArgs},
    {.shell = Shell::kFish,
     .name = "fish",
     .shortDesc = "Generate the autocompletion script for fish",
     .flagsInUseLine = true,
     .descriptions = true,
     .longDesc = "Generate the autocompletion script for the fish shell.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\t%[1]s completion fish | source\n\n"
                 "To load completions for every new session, execute once:\n\n"
                 "\t%[1]s completion fish > ~/.config/fish/completions/%[1]s.fish\n\n"
                 "You will need to start a new shell for this setup to take effect.\n",
     .header = "# fish completion for %-36[2]s -*- shell-script -*-\n",
     .script = templates::kFish,
     .args = kFishArgs},
    {.shell = Shell::kPowerShell,
     .name = "powershell",
     .shortDesc = "Generate the autocompletion script for powershell",
     .flagsInUseLine = true,
     .descriptions = true,
     .longDesc = "Generate the autocompletion script for powershell.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\t%[1]s completion powershell | Out-String | Invoke-Expression\n\n"
                 "To load completions for every new session, add the output of the above command\n"
                 "to your powershell profile.\n",
     .header = "",
     .script = templates::kPowerShell,
     .args = kPowerShellArgs},
    {.shell = Shell::kNushell,
     .name = "nushell",
     .shortDesc = "Generate the autocompletion script for nushell",
     .flagsInUseLine = true,
     .descriptions = true,
     .longDesc = "Generate the autocompletion script for nushell.\n\n"
                 "The script defines an extern for %[1]s with a custom completer, and leaves\n"
                 "nushell's external completer alone. nushell sources a file whose path is known\n"
                 "when the line is read, so write the script to a file once:\n\n"
                 "\t%[1]s completion nushell | save --force ($nu.default-config-dir | path join "
                 "%[1]s.nu)\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\tsource ($nu.default-config-dir | path join %[1]s.nu)\n\n"
                 "To load completions for every new session, add that line to config.nu\n"
                 "(`config nu` opens it).\n",
     .header = "",
     .script = templates::kNushell,
     .args = kLaterShellArgs},
    {.shell = Shell::kElvish,
     .name = "elvish",
     .shortDesc = "Generate the autocompletion script for elvish",
     .flagsInUseLine = true,
     .descriptions = true,
     .longDesc = "Generate the autocompletion script for elvish.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\teval (%[1]s completion elvish | slurp)\n\n"
                 "To load completions for every new session, add that line to\n"
                 "~/.config/elvish/rc.elv.\n",
     .header = "",
     .script = templates::kElvish,
     .args = kLaterShellArgs},
    {.shell = Shell::kXonsh,
     .name = "xonsh",
     .shortDesc = "Generate the autocompletion script for xonsh",
     .flagsInUseLine = true,
     .descriptions = true,
     .longDesc = "Generate the autocompletion script for xonsh.\n\n"
                 "xonsh's $(...) can cut a long output short on a busy machine, so write the\n"
                 "script to a file once:\n\n"
                 "\t%[1]s completion xonsh > ~/.%[1]s.xsh\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\tsource ~/.%[1]s.xsh\n\n"
                 "To load completions for every new session, add that line to ~/.xonshrc.\n",
     .header = "",
     .script = templates::kXonsh,
     .args = kLaterShellArgs},
    {.shell = Shell::kTcsh,
     .name = "tcsh",
     .shortDesc = "Generate the autocompletion script for tcsh",
     .flagsInUseLine = true,
     .descriptions = false,
     .longDesc = "Generate the autocompletion script for tcsh.\n\n"
                 "tcsh cannot eval a script of several lines, so write the script to a file "
                 "once:\n\n"
                 "\t%[1]s completion tcsh > ~/.%[1]s.tcsh\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\tsource ~/.%[1]s.tcsh\n\n"
                 "To load completions for every new session, add that line to ~/.tcshrc.\n\n"
                 "tcsh shows no descriptions, and splits candidates at blanks: a candidate that\n"
                 "holds one is not offered.\n",
     .header = "",
     .script = templates::kTcsh,
     .args = kLaterShellArgs},
};

constexpr std::size_t kFits = std::string_view::npos;

consteval std::size_t Misfit(std::string_view text, std::span<const ScriptArg> args) {
  if (args.size() > kMaxArgs) return 0;
  std::array<bool, kMaxArgs> numbers{};
  for (std::size_t i = 0; i < args.size(); ++i)
    numbers[i] = IsNumber(args[i]);
  return FirstMisfit(text, std::span<const bool>(numbers.data(), args.size()));
}

// The byte offset of the first placeholder that does not fit the row's arguments: in the long
// description, else in the header, else in the script template.
consteval std::size_t Misfit(const ShellRow& row) {
  if (std::size_t at = Misfit(row.longDesc, kDescriptionArgs); at != kFits) return at;
  if (std::size_t at = Misfit(row.header, row.args); at != kFits) return at;
  return Misfit(row.script, row.args);
}

// RowOf finds a shell's row by the shell's value.
consteval bool RowsInShellOrder() {
  for (std::size_t i = 0; i < std::size(kShells); ++i) {
    if (static_cast<std::size_t>(kShells[i].shell) != i) return false;
  }
  return true;
}

// A template with a placeholder that its row does not provide for fails the build here; the
// compiler shows the placeholder's byte offset.
static_assert(Misfit(kShells[0]) == kFits, "bash: placeholder without a fitting argument");
static_assert(Misfit(kShells[1]) == kFits, "zsh: placeholder without a fitting argument");
static_assert(Misfit(kShells[2]) == kFits, "fish: placeholder without a fitting argument");
static_assert(Misfit(kShells[3]) == kFits, "powershell: placeholder without a fitting argument");
static_assert(Misfit(kShells[4]) == kFits, "nushell: placeholder without a fitting argument");
static_assert(Misfit(kShells[5]) == kFits, "elvish: placeholder without a fitting argument");
static_assert(Misfit(kShells[6]) == kFits, "xonsh: placeholder without a fitting argument");
static_assert(Misfit(kShells[7]) == kFits, "tcsh: placeholder without a fitting argument");
static_assert(Misfit(kCompletionLongDesc, kDescriptionArgs) == kFits);
static_assert(std::size(kShells) == std::size(kAllShells) && RowsInShellOrder());
// Every program gets exactly these four unless it asks for others.
static_assert(std::size(kDefaultShells) == 4);

// Where the program's name goes in a long description, found when the program is built: the
// descriptions are filled at every start-up, and copying the pieces between these places costs
// a fraction of reading each placeholder again.
struct NameSlots {
  static constexpr std::size_t kMost = 8;
  std::array<std::size_t, kMost> at{};
  std::size_t count = 0;
  bool fits = true;  // every placeholder is %[1]s, and there are at most kMost
};

constexpr std::string_view kNamePlaceholder = "%[1]s";

constexpr NameSlots FindNameSlots(std::string_view text) {
  NameSlots slots;
  for (std::size_t pos = NextPercent(text, 0); pos != std::string_view::npos;
       pos = NextPercent(text, pos + kNamePlaceholder.size())) {
    if (text.substr(pos, kNamePlaceholder.size()) != kNamePlaceholder ||
        slots.count == NameSlots::kMost) {
      slots.fits = false;
      return slots;
    }
    slots.at[slots.count++] = pos;
  }
  return slots;
}

constexpr NameSlots kCompletionSlots = FindNameSlots(kCompletionLongDesc);
constexpr auto kLongDescSlots = [] {
  std::array<NameSlots, std::size(kShells)> slots;
  for (std::size_t i = 0; i < std::size(kShells); ++i)
    slots[i] = FindNameSlots(kShells[i].longDesc);
  return slots;
}();

consteval bool AllSlotsFit() {
  for (const NameSlots& slots : kLongDescSlots) {
    if (!slots.fits) return false;
  }
  return kCompletionSlots.fits;
}
static_assert(AllSlotsFit(), "a long description takes a placeholder other than %[1]s");

// The long description with the program's name in its places:
//   "Load with %[1]s x" {tool} -> Load with tool x
std::string FillName(std::string_view text, const NameSlots& slots, std::string_view name) {
  std::string out;
  out.reserve(text.size() + slots.count * name.size());
  std::size_t from = 0;
  for (std::size_t i = 0; i < slots.count; ++i) {
    out.append(text.data() + from, slots.at[i] - from);
    out.append(name);
    from = slots.at[i] + kNamePlaceholder.size();
  }
  out.append(text.data() + from, text.size() - from);
  return out;
}

const ShellRow& RowOf(Shell shell) {
  return kShells[static_cast<std::size_t>(shell)];
}

TemplateArg Argument(ScriptArg arg, std::string_view name, bool descriptions) {
  auto bit = [](Directive directive) { return static_cast<unsigned>(directive); };
  switch (arg) {
    case kProgram:
      return name;
    case kSafeName:
      return VariableSafeName(name);
    case kRequest:
      return descriptions ? kRequestName : kRequestNoDescName;
    case kErrorBit:
      return bit(Directive::kError);
    case kNoSpaceBit:
      return bit(Directive::kNoSpace);
    case kNoFileCompBit:
      return bit(Directive::kNoFileComp);
    case kFilterFileExtBit:
      return bit(Directive::kFilterFileExt);
    case kFilterDirsBit:
      return bit(Directive::kFilterDirs);
    case kKeepOrderBit:
      return bit(Directive::kKeepOrder);
    case kHelpMarker:
      return kActiveHelpMarker;
    case kHelpVariable:
      return ActiveHelpVariable(name);
  }
  Panic("unknown script argument");
}

// What the shell subcommands share: the switch their no-descriptions flags are bound to, the
// flag itself, defined once (a run parses the flags of one shell command only, and defining a
// flag per shell costs start-up more than the rest of the shell command), and the root's
// output stream as it was when the command was built; when the root had none, the scripts go
// to the standard output of the run that prints them.
struct ScriptSettings {
  bool noDescriptions = false;
  OutputStream* out = nullptr;
  Flag* noDescriptionsFlag = nullptr;
};

// The long description of a shell's subcommand, whose one argument is the program's name.
std::string DescribeShell(const Command& cmd) {
  for (const ShellRow& row : kShells) {
    if (Name(cmd) == row.name) {
      return FillName(row.longDesc, kLongDescSlots[static_cast<std::size_t>(row.shell)],
                      Name(Root(cmd)));
    }
  }
  return {};
}

// `settings` outlives the command: the completion command that owns it keeps them.
std::unique_ptr<Command> MakeShellCommand(const ShellRow& row, ScriptSettings* settings) {
  // Built in place: a temporary Command moved into make_unique costs a few hundred
  // instructions of start-up per command.
  std::unique_ptr<Command> cmd(new Command{
      .use = std::string(row.name),
      .shortDesc = std::string(row.shortDesc),
      // Filled when shown: long texts that most runs never show.
      .describe = DescribeShell,
      // Small enough to be held in place: an action per shell costs no allocation.
      .action = [shell = row.shell, settings](Command& self, const Args&) -> MaybeError {
        OutputStream& out = settings->out != nullptr ? *settings->out : StandardOut(self);
        return WriteCompletionScript(shell, Root(self), out, !settings->noDescriptions);
      },
      .argRule = NoArgs(),
      .argCompletion = NoMoreCompletions,
      .flagsInUseLine = row.flagsInUseLine,
  });
  if (!row.descriptions) return cmd;
  // Only a run that reads a shell's flags defines the flag, in the first shell command that
  // needs it; the others share it. The actions keep the settings alive, and with them the
  // tree that holds the flag.
  cmd->flagsBuilder = [settings](Command& self) {
    if (settings->noDescriptionsFlag == nullptr) {
      settings->noDescriptionsFlag =
          &DefineBoolFlag(Flags(self), "no-descriptions", "", false,
                          "disable completion descriptions", &settings->noDescriptions);
    } else {
      Flags(self).Add(*settings->noDescriptionsFlag);
    }
  };
  return cmd;
}

}  // namespace

std::string VariableSafeName(std::string_view programName) {
  std::string name(programName);
  for (char& c : name) {
    if (c == '-' || c == ':') c = '_';
  }
  return name;
}

void AddCompletionCommand(Command& root, std::span<const Shell> shells) {
  if (root.completionCommand != nullptr) {
    // Made before the run by the program, for its own shells: it follows help, as it would
    // have had the run made it.
    RemoveCommand(root, {root.completionCommand});
    AddCommand(root, {root.completionCommand});
    return;
  }
  if (!HasSubcommands(root) || HasSubcommandNamed(root, "completion")) return;
  auto settings = std::make_shared<ScriptSettings>();
  settings->out = root.outStream;

  std::unique_ptr<Command> completion(new Command{
      .use = "completion",
      .shortDesc = "Generate the autocompletion script for the specified shell",
      .describe =
          [](const Command& self) {
            return FillName(kCompletionLongDesc, kCompletionSlots, Name(Root(self)));
          },
      .argRule = NoArgs(),
      // Offers nothing, and keeps the settings that its shell commands share alive as long
      // as they are.
      .argCompletion = [settings](
                           Command& cmd, const Args& args,
                           std::string_view word) { return NoMoreCompletions(cmd, args, word); },
  });
  AddCommand(root, {completion.get()});
  root.completionCommand = completion.get();

  completion->subcommands.reserve(shells.size());
  completion->owned.reserve(shells.size());
  for (Shell each : shells) {
    std::unique_ptr<Command> shell = MakeShellCommand(RowOf(each), settings.get());
    AddCommand(*completion, {shell.get()});
    completion->owned.push_back(std::move(shell));
  }
  root.owned.push_back(std::move(completion));
}

bool IsScriptCommand(const Command& cmd) {
  const Command* completion = cmd.parent;
  return completion != nullptr && completion->parent != nullptr &&
         completion->parent->completionCommand == completion;
}

MaybeError WriteCompletionScript(Shell shell, const Command& root, OutputStream& out,
                                 bool descriptions) {
  const ShellRow& row = RowOf(shell);
  const std::string_view name = Name(root);
  std::array<TemplateArg, kMaxArgs> args;
  for (std::size_t i = 0; i < row.args.size(); ++i)
    args[i] = Argument(row.args[i], name, descriptions && row.descriptions);
  const std::span<const TemplateArg> filled(args.data(), row.args.size());
  std::string script;
  script.reserve(row.header.size() + row.script.size() + row.script.size() / 8);
  AppendFilledTemplate(script, row.header, filled);
  AppendFilledTemplate(script, row.script, filled);
  return out.Write(script);
}

}  // namespace wavecast::cmdline
