#include "wavecast/cmdline/completion.h"

#include <array>
#include <memory>
#include <span>

#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/complete.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/script_template.h"
#include "wavecast/cmdline/script_texts.h"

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
// the row's arguments.
struct ShellRow {
  Shell shell;
  std::string_view name;
  bool flagsInUseLine;
  std::string_view longDesc;
  std::string_view header;
  std::string_view script;
  std::span<const ScriptArg> args;
};

// The most arguments that a row may have.
constexpr std::size_t kMaxArgs = 10;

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

constexpr ShellRow kShells[] = {
    {.shell = Shell::kBash,
     .name = "bash",
     // Its usage line reads "wavecast completion bash", without the flags marker.
     .flagsInUseLine = false,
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
     .script = scripts::kBash,
     .args = kBashZshArgs},
    {.shell = Shell::kZsh,
     .name = "zsh",
     .flagsInUseLine = true,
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
     .script = scripts::kZsh,
     .args = kBashZshArgs},
    {.shell = Shell::kFish,
     .name = "fish",
     .flagsInUseLine = true,
     .longDesc = "Generate the autocompletion script for the fish shell.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\t%[1]s completion fish | source\n\n"
                 "To load completions for every new session, execute once:\n\n"
                 "\t%[1]s completion fish > ~/.config/fish/completions/%[1]s.fish\n\n"
                 "You will need to start a new shell for this setup to take effect.\n",
     .header = "# fish completion for %-36[2]s -*- shell-script -*-\n",
     .script = scripts::kFish,
     .args = kFishArgs},
    {.shell = Shell::kPowerShell,
     .name = "powershell",
     .flagsInUseLine = true,
     .longDesc = "Generate the autocompletion script for powershell.\n\n"
                 "To load completions in your current shell session:\n\n"
                 "\t%[1]s completion powershell | Out-String | Invoke-Expression\n\n"
                 "To load completions for every new session, add the output of the above command\n"
                 "to your powershell profile.\n",
     .header = "",
     .script = scripts::kPowerShell,
     .args = kPowerShellArgs},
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

// A template with a placeholder that its row does not provide for fails the build here; the
// compiler shows the placeholder's byte offset.
static_assert(Misfit(kShells[0]) == kFits, "bash: placeholder without a fitting argument");
static_assert(Misfit(kShells[1]) == kFits, "zsh: placeholder without a fitting argument");
static_assert(Misfit(kShells[2]) == kFits, "fish: placeholder without a fitting argument");
static_assert(Misfit(kShells[3]) == kFits, "powershell: placeholder without a fitting argument");
static_assert(Misfit(kCompletionLongDesc, kDescriptionArgs) == kFits);
static_assert(std::size(kShells) == 4);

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

// What the four shell subcommands share: the switch their no-descriptions flags are bound to,
// and the stream captured when the command was built.
struct ScriptSettings {
  bool noDescriptions = false;
  OutputStream* out = nullptr;
};

std::unique_ptr<Command> MakeShellCommand(const ShellRow& row, std::string_view programName,
                                          const std::shared_ptr<ScriptSettings>& settings) {
  // Built in place: a temporary Command moved into make_unique costs a few hundred
  // instructions of start-up per command.
  std::unique_ptr<Command> cmd(new Command{
      .use = std::string(row.name),
      .shortDesc = "Generate the autocompletion script for " + std::string(row.name),
      .longDesc = FillTemplate(row.longDesc, {programName}),
      .action = [shell = row.shell, settings](Command& self, const Args&) -> MaybeError {
        return WriteCompletionScript(shell, Root(self), *settings->out, !settings->noDescriptions);
      },
      .argRule = NoArgs(),
      .argCompletion = NoMoreCompletions,
      .flagsInUseLine = row.flagsInUseLine,
      // Only a run that reads a shell's flags defines them. The switch is shared, so defining
      // one shell's flag late keeps what another shell's flag has set. The actions keep the
      // settings alive, and with them the tree.
      .flagsBuilder =
          [storage = &settings->noDescriptions](Command& self) {
            const bool set = *storage;
            DefineBoolFlag(Flags(self), "no-descriptions", "", false,
                           "disable completion descriptions", storage);
            *storage = set;
          },
  });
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

void AddCompletionCommand(Command& root) {
  if (!HasSubcommands(root) || HasSubcommandNamed(root, "completion")) return;
  auto settings = std::make_shared<ScriptSettings>();
  settings->out = &OutOrStdout(root);

  const std::string_view name = Name(root);
  std::unique_ptr<Command> completion(new Command{
      .use = "completion",
      .shortDesc = "Generate the autocompletion script for the specified shell",
      .longDesc = FillTemplate(kCompletionLongDesc, {name}),
      .argRule = NoArgs(),
      .argCompletion = NoMoreCompletions,
  });
  AddCommand(root, {completion.get()});
  root.completionCommand = completion.get();

  for (const ShellRow& row : kShells) {
    std::unique_ptr<Command> shell = MakeShellCommand(row, name, settings);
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
    args[i] = Argument(row.args[i], name, descriptions);
  const std::span<const TemplateArg> filled(args.data(), row.args.size());
  std::string script;
  script.reserve(row.header.size() + row.script.size() + row.script.size() / 8);
  AppendFilledTemplate(script, row.header, filled);
  AppendFilledTemplate(script, row.script, filled);
  return out.Write(script);
}

}  // namespace wavecast::cmdline
