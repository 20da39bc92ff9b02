// The completion scripts as the program prints them: the header lines, the request command
// they call (the only difference that --no-descriptions makes), every placeholder filled, no
// start-up line, and a syntax check by the script's own shell where that shell is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"

namespace wavecast::program {
namespace {

struct ScriptCase {
  const char* shell;
  const char* firstLines;  // the script's exact beginning
  const char* registers;   // a line that hooks the entry point into the shell
  const char* checker;     // the shell that checks the syntax
  const char* checkArgs;   // its arguments for sh, with {} for the script's file
};

const ScriptCase kScripts[] = {
    {"bash",
     "# bash completion V2 for wavecast                             -*- shell-script -*-\n\n",
     "complete -o default -F __start_wavecast wavecast", "bash", "-n {}"},
    {"zsh",
     "#compdef wavecast\ncompdef _wavecast wavecast\n\n"
     "# zsh completion for wavecast                             -*- shell-script -*-\n\n",
     "_wavecast()", "zsh", "-n {}"},
    {"fish", "# fish completion for wavecast                             -*- shell-script -*-\n\n",
     "complete -c wavecast", "fish", "--no-execute {}"},
    {"powershell",
     "# powershell completion for wavecast                             -*- shell-script -*-\n\n",
     "Register-ArgumentCompleter", "pwsh",
     "-NoProfile -NonInteractive -Command '$e=$null;"
     "[void][System.Management.Automation.Language.Parser]::ParseFile(\"{}\",[ref]$null,"
     "[ref]$e);if($e){$e;exit 1}'"},
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.shell;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// The shell's path: on PATH, or PowerShell where CI installs it in the checkout; empty when
// it is not installed.
std::string FindShell(const std::string& shell) {
  const std::string local = std::string(WAVECAST_SOURCE_DIR) + "/.tools/pwsh/pwsh";
  if (shell == "pwsh" && access(local.c_str(), X_OK) == 0) return local;
  const std::string probe = "command -v " + shell + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0 ? shell : std::string();
}

class ScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, HeaderRequestAndPlaceholders) {
  const ScriptCase& c = GetParam();
  const RunResult withDesc = RunProgram({"completion", c.shell}, DefaultEnv());
  const RunResult noDesc = RunProgram({"completion", c.shell, "--no-descriptions"}, DefaultEnv());
  for (const RunResult* result : {&withDesc, &noDesc}) {
    EXPECT_EQ(result->exitStatus, 0);
    EXPECT_EQ(result->err, "");
  }
  const std::string& script = withDesc.out;
  EXPECT_EQ(script.substr(0, std::string(c.firstLines).size()), c.firstLines);
  EXPECT_NE(script.find(c.registers), std::string::npos);
  EXPECT_EQ(script.back(), '\n');
  EXPECT_EQ(script.find("%["), std::string::npos) << "placeholder left unfilled";
  EXPECT_EQ(script.find("%-36"), std::string::npos) << "placeholder left unfilled";

  EXPECT_NE(script.find("__complete"), std::string::npos);
  EXPECT_EQ(script.find("__completeNoDesc"), std::string::npos);
  EXPECT_NE(noDesc.out.find("__completeNoDesc"), std::string::npos);
  EXPECT_EQ(Replace(noDesc.out, "__completeNoDesc", "__complete"), script)
      << "descriptions may change only the request command";
}

TEST_P(ScriptTest, ShellAcceptsItsSyntax) {
  const ScriptCase& c = GetParam();
  const std::string path = FindShell(c.checker);
  if (path.empty()) GTEST_SKIP() << c.checker << " is not installed";
  const RunResult result = RunProgram({"completion", c.shell}, DefaultEnv());
  ASSERT_EQ(result.exitStatus, 0);
  // A name of this process's own, so that suites run side by side never share the file.
  const std::string file =
      testing::TempDir() + "wavecast-script-" + std::to_string(getpid()) + "-" + c.shell;
  std::ofstream(file, std::ios::binary) << result.out;
  const std::string command = "'" + path + "' " + Replace(c.checkArgs, "{}", file) + " >&2";
  EXPECT_EQ(std::system(command.c_str()), 0) << c.checker << " refuses the script";
  unlink(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shells, ScriptTest, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<ScriptCase>& paramInfo) {
                           return std::string(paramInfo.param.shell);
                         });

}  // namespace
}  // namespace wavecast::program
