#include "cmdline/completion.h"

#include <memory>

#include "cmdline/command_flags.h"
#include "cmdline/complete.h"
#include "cmdline/lookup.h"
#include "cmdline/output.h"
#include "cmdline/script_template.h"
#include "cmdline/script_texts.h"

namespace wavecast::cmdline {

namespace {

using ScriptWriter = MaybeError (*)(const Command& root, OutputStream& out, bool descriptions);

// What the four shell subcommands share: the switch their no-descriptions flags are bound to,
// and the stream captured when the command was built.
struct ScriptSettings {
  bool noDescriptions = false;
  OutputStream* out = nullptr;
};

std::string_view RequestName(bool descriptions) {
  return descriptions ? kRequestName : kRequestNoDescName;
}

constexpr unsigned Bit(Directive directive) {
  return static_cast<unsigned>(directive);
}

std::string BashLongDesc(std::string_view name) {
  return FillTemplate(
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
      {name});
}

std::string ZshLongDesc(std::string_view name) {
  return FillTemplate(
      "Generate the autocompletion script for the zsh shell.\n\n"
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
      {name});
}

std::string FishLongDesc(std::string_view name) {
  return FillTemplate(
      "Generate the autocompletion script for the fish shell.\n\n"
      "To load completions in your current shell session:\n\n"
      "\t%[1]s completion fish | source\n\n"
      "To load completions for every new session, execute once:\n\n"
      "\t%[1]s completion fish > ~/.config/fish/completions/%[1]s.fish\n\n"
      "You will need to start a new shell for this setup to take effect.\n",
      {name});
}

std::string PowerShellLongDesc(std::string_view name) {
  return FillTemplate(
      "Generate the autocompletion script for powershell.\n\n"
      "To load completions in your current shell session:\n\n"
      "\t%[1]s completion powershell | Out-String | Invoke-Expression\n\n"
      "To load completions for every new session, add the output of the above command\n"
      "to your powershell profile.\n",
      {name});
}

std::unique_ptr<Command> MakeShellCommand(std::string_view shell, std::string longDesc,
                                          bool flagsInUseLine, ScriptWriter writer,
                                          const std::shared_ptr<ScriptSettings>& settings) {
  // Built in place: a temporary Command moved into make_unique costs a few hundred
  // instructions of start-up per command.
  std::unique_ptr<Command> cmd(new Command{
      .use = std::string(shell),
      .shortDesc = "Generate the autocompletion script for " + std::string(shell),
      .longDesc = std::move(longDesc),
      .action = [writer, settings](Command& self, const Args&) -> MaybeError {
        return writer(Root(self), *settings->out, !settings->noDescriptions);
      },
      .argRule = NoArgs(),
      .argCompletion = NoMoreCompletions,
      .flagsInUseLine = flagsInUseLine,
  });
  DefineBoolFlag(Flags(*cmd), "no-descriptions", "", false, "disable completion descriptions",
                 &settings->noDescriptions);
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
  if (root.subcommands.empty()) return;
  for (const Command* sub : root.subcommands) {
    if (HasNameOrAlias(*sub, "completion")) return;
  }
  auto settings = std::make_shared<ScriptSettings>();
  settings->out = &OutOrStdout(root);

  const std::string_view name = Name(root);
  std::unique_ptr<Command> completion(new Command{
      .use = "completion",
      .shortDesc = "Generate the autocompletion script for the specified shell",
      .longDesc = FillTemplate("Generate the autocompletion script for %[1]s for the specified "
                               "shell.\nSee each sub-command's help for details on how to use "
                               "the generated script.\n",
                               {name}),
      .argRule = NoArgs(),
      .argCompletion = NoMoreCompletions,
  });
  AddCommand(root, {completion.get()});
  root.completionCommand = completion.get();

  std::unique_ptr<Command> shells[] = {
      MakeShellCommand("bash", BashLongDesc(name), false, WriteBashCompletion, settings),
      MakeShellCommand("zsh", ZshLongDesc(name), true, WriteZshCompletion, settings),
      MakeShellCommand("fish", FishLongDesc(name), true, WriteFishCompletion, settings),
      MakeShellCommand("powershell", PowerShellLongDesc(name), true, WritePowerShellCompletion,
                       settings),
  };
  for (std::unique_ptr<Command>& shell : shells) {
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

MaybeError WriteBashCompletion(const Command& root, OutputStream& out, bool descriptions) {
  return out.Write(FillTemplate(
      scripts::kBash,
      {Name(root), RequestName(descriptions), Bit(Directive::kError), Bit(Directive::kNoSpace),
       Bit(Directive::kNoFileComp), Bit(Directive::kFilterFileExt), Bit(Directive::kFilterDirs),
       Bit(Directive::kKeepOrder), kActiveHelpMarker}));
}

MaybeError WriteZshCompletion(const Command& root, OutputStream& out, bool descriptions) {
  return out.Write(FillTemplate(
      scripts::kZsh,
      {Name(root), RequestName(descriptions), Bit(Directive::kError), Bit(Directive::kNoSpace),
       Bit(Directive::kNoFileComp), Bit(Directive::kFilterFileExt), Bit(Directive::kFilterDirs),
       Bit(Directive::kKeepOrder), kActiveHelpMarker}));
}

MaybeError WriteFishCompletion(const Command& root, OutputStream& out, bool descriptions) {
  const std::string_view name = Name(root);
  std::string script = FillTemplate("# fish completion for %-36s -*- shell-script -*-\n", {name});
  script += FillTemplate(
      scripts::kFish,
      {VariableSafeName(name), name, RequestName(descriptions), Bit(Directive::kError),
       Bit(Directive::kNoSpace), Bit(Directive::kNoFileComp), Bit(Directive::kFilterFileExt),
       Bit(Directive::kFilterDirs), Bit(Directive::kKeepOrder), ActiveHelpVariable(name)});
  return out.Write(script);
}

MaybeError WritePowerShellCompletion(const Command& root, OutputStream& out, bool descriptions) {
  const std::string_view name = Name(root);
  return out.Write(FillTemplate(
      scripts::kPowerShell,
      {name, VariableSafeName(name), RequestName(descriptions), Bit(Directive::kError),
       Bit(Directive::kNoSpace), Bit(Directive::kNoFileComp), Bit(Directive::kFilterFileExt),
       Bit(Directive::kFilterDirs), Bit(Directive::kKeepOrder), ActiveHelpVariable(name)}));
}

}  // namespace wavecast::cmdline
