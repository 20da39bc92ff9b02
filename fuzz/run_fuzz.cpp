// A whole run of the command line, as `Execute` makes it, on a fresh program tree for every
// input, with standard output and standard error captured in memory or failing every write, and
// the process-ending path of the fatal report turned into a recorded outcome.
//
// The first byte sets the scene; the rest is the argument list:
//   bits 0-2  BASH_COMP_DEBUG_FILE: 0 unset, 1 empty, 2 a scratch file, 3 a scratch folder,
//             4 a file in a scratch folder that does not exist, 5 /dev/full, else unset
//   bit 3     WAVECAST_ACTIVE_HELP=0        bit 4  the layer's active-help variable set to 0
//   bit 5     standard output fails         bit 6  standard error fails
//
// Checked: a run ends in success, one error or the fatal report, never otherwise; an error is
// reported first on standard error, followed by the hint line after an unknown command and by a
// usage text and an empty line after any other, and ends with status 1; a completion request
// answers with its directive line last, below 64, with only candidates that begin with the word
// being completed, and says so on standard error; help and usage texts end in exactly one line
// break; the same input gives the same outputs on a tree that has run every input before it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/root.h"
#include "cli/version.h"
#include "fuzz/fuzz_input.h"
#include "wavecast/cmdline/completion/request.h"
#include "wavecast/cmdline/completion/response.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/output.h"
#include "wavecast/cmdline/output_internal.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::fuzz {
namespace {

using cmdline::Args;
using cmdline::Command;

// Thrown by the fatal path instead of ending the process.
struct FatalExit {
  int status;
};

[[noreturn]] void ThrowFatalExit(int status) {
  throw FatalExit{status};
}

// A stream on which every write fails, as on a full disk.
class FailingStream final : public cmdline::OutputStream {
 public:
  explicit FailingStream(std::string name) : name_(std::move(name)) {}
  cmdline::MaybeError Write(std::string_view) override {
    return cmdline::Error{"write " + name_ + ": no space left on device"};
  }

 private:
  std::string name_;
};

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

void SetScene(std::uint8_t scene) {
  const std::string& dir = ScratchDir();
  switch (scene & 7) {
    case 1:
      setenv("BASH_COMP_DEBUG_FILE", "", 1);
      break;
    case 2:
      setenv("BASH_COMP_DEBUG_FILE", (dir + "/debug.log").c_str(), 1);
      break;
    case 3:
      setenv("BASH_COMP_DEBUG_FILE", dir.c_str(), 1);
      break;
    case 4:
      setenv("BASH_COMP_DEBUG_FILE", (dir + "/missing/debug.log").c_str(), 1);
      break;
    case 5:
      setenv("BASH_COMP_DEBUG_FILE", "/dev/full", 1);
      break;
    default:
      unsetenv("BASH_COMP_DEBUG_FILE");
      break;
  }
  auto toggle = [](const char* name, bool on) {
    if (on) {
      setenv(name, "0", 1);
    } else {
      unsetenv(name);
    }
  };
  toggle("WAVECAST_ACTIVE_HELP", (scene & 8) != 0);
  toggle(cmdline::kLayerActiveHelpVariable, (scene & 16) != 0);
}

struct Outcome {
  enum class Kind { kSuccess, kError, kFatal };
  Kind kind = Kind::kSuccess;
  std::string errorText;
  cmdline::ErrorKind errorKind = cmdline::ErrorKind::kActionFailed;
  bool request = false;  // the run served a completion request
  std::string out;       // empty when the stream fails
  std::string err;
  std::vector<std::string> renderFaults;  // help and usage texts not ending in one line break
};

void CheckRendering(Command& cmd, Outcome& outcome) {
  auto endsInOneBreak = [](const std::string& text) {
    return text.ends_with('\n') && !text.ends_with("\n\n");
  };
  if (!endsInOneBreak(cmdline::RenderHelp(cmd))) outcome.renderFaults.push_back("help");
  if (!endsInOneBreak(cmdline::RenderUsage(cmd))) outcome.renderFaults.push_back("usage");
  for (Command* sub : cmd.subcommands)
    CheckRendering(*sub, outcome);
}

// The program's tree.
struct Tree {
  Command root = cli::NewRootCommand();
  Command version = cli::NewVersionCommand();
  Tree() { cmdline::AddCommand(root, {&version}); }
};

Outcome Run(std::uint8_t scene, const Args& args, Command& root) {
  cmdline::StringStream out, err;
  FailingStream failingOut("/dev/stdout"), failingErr("/dev/stderr");
  cmdline::OutputStream* outStream =
      (scene & 32) != 0 ? static_cast<cmdline::OutputStream*>(&failingOut) : &out;
  cmdline::OutputStream* errStream =
      (scene & 64) != 0 ? static_cast<cmdline::OutputStream*>(&failingErr) : &err;

  Outcome outcome;
  try {
    const cmdline::RunResult result =
        cmdline::RunCommandLine(root, args, {.out = outStream, .err = errStream});
    outcome.request = result.command != nullptr && cmdline::IsRequestCommand(*result.command);
    if (result.error) {
      // What Execute does next, short of ending the process.
      outcome.kind = Outcome::Kind::kError;
      outcome.errorText = result.error->text;
      outcome.errorKind = result.error->kind;
      Require(cmdline::ExitStatus(result) == 1, "a failure that does not end with status 1",
              result.error->text);
      (void)outStream->Write(result.error->text + "\n");
    }
  } catch (const FatalExit& fatal) {
    Require(fatal.status == 1, "fatal exit status");
    outcome.kind = Outcome::Kind::kFatal;
  }
  outcome.out = out.str();
  outcome.err = err.str();
  CheckRendering(root, outcome);
  return outcome;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsDirectiveLine(std::string_view line) {
  if (line.size() < 2 || line[0] != ':') return false;
  for (const char c : line.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// What every candidate must begin with: the word being completed, or for a flag given with
// "=" the part after it.
std::string_view CandidatePrefix(std::string_view word) {
  if (!word.starts_with('-')) return word;
  const std::size_t eq = word.find('=');
  return eq == std::string_view::npos ? word : word.substr(eq + 1);
}

void CheckRequestAnswer(const Outcome& outcome, std::uint8_t scene, bool descriptions,
                        std::optional<std::string_view> word) {
  if ((scene & 32) == 0) {
    const std::string& out = outcome.out;
    Require(out.ends_with('\n'), "answer does not end in a line break", out);
    const std::vector<std::string_view> lines = Lines(out);
    Require(!lines.empty() && IsDirectiveLine(lines.back()), "answer has no directive line", out);
    Require(lines.back().size() <= 3 && std::stoi(std::string(lines.back().substr(1))) < 64,
            "directive of 64 or more", out);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      Require(!IsDirectiveLine(lines[i]), "more than one directive line", out);
      Require(descriptions || lines[i].find('\t') == std::string_view::npos,
              "description without descriptions", out);
      Require(!word || lines[i].starts_with(CandidatePrefix(*word)), "candidate for another word",
              out);
    }
  }
  if ((scene & 64) == 0) {
    const std::vector<std::string_view> lines = Lines(outcome.err);
    Require(!lines.empty() && lines.back().starts_with("Completion ended with directive: ") &&
                lines.back().find("ERROR") == std::string_view::npos,
            "closing line missing", outcome.err);
  }
}

void CheckErrorReport(const Outcome& outcome) {
  const std::string& text = outcome.errorText;
  Require(!text.empty() && text[0] >= 'a' && text[0] <= 'z', "error text start", text);
  const std::string first = "Error: " + text + "\n";
  Require(outcome.err.starts_with(first), "error line is not first on standard error", outcome.err);
  const std::string_view rest = std::string_view(outcome.err).substr(first.size());
  // Lookup's failure, and only it, is followed by the hint.
  if (outcome.errorKind == cmdline::ErrorKind::kUnknownCommand) {
    Require(rest == "Run 'wavecast --help' for usage.\n", "unknown command without the hint",
            outcome.err);
    return;
  }
  Require(rest.starts_with("Usage:") && rest.ends_with("\n\n") && !rest.ends_with("\n\n\n"),
          "error line not followed by a usage text and an empty line", outcome.err);
}

void Check(std::uint8_t scene, const Args& args, const Outcome& outcome) {
  const bool outCaptured = (scene & 32) == 0;
  const bool errCaptured = (scene & 64) == 0;
  for (const std::string& fault : outcome.renderFaults)
    Broken("a " + fault + " text does not end in exactly one line break");

  const bool asksForRequest =
      !args.empty() && (args[0] == cmdline::kRequestName || args[0] == cmdline::kRequestNoDescName);
  switch (outcome.kind) {
    case Outcome::Kind::kFatal:
      // Only a debug file that cannot be written, or a usage text that cannot, end the run so.
      Require((scene & 7) == 5 || !errCaptured, "fatal report with nothing unwritable");
      if (errCaptured) {
        const std::vector<std::string_view> lines = Lines(outcome.err);
        Require(!lines.empty() && lines.back().starts_with("Error: write /dev/full: "),
                "fatal report is not the last line", outcome.err);
      }
      return;
    case Outcome::Kind::kError:
      Require(!outcome.request || args.size() == 1, "a completion request failed",
              outcome.errorText);
      if (errCaptured) CheckErrorReport(outcome);
      return;
    case Outcome::Kind::kSuccess:
      if (errCaptured) {
        Require(!outcome.err.starts_with("Error:"), "error report after a success", outcome.err);
      }
      break;
  }
  if (asksForRequest && args.size() >= 2) {
    Require(outcome.request, "request command not selected");
  }
  if (outcome.request) {
    // The candidate lookup records the called-as word again, so typed words that name the
    // request command once more decide the descriptions in its place.
    bool descriptions = args.empty() || args[0] != cmdline::kRequestNoDescName;
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
      if (args[i] == cmdline::kRequestName || args[i] == cmdline::kRequestNoDescName) {
        descriptions = true;
      }
    }
    // The word being completed is known here only when the request's name comes first: other
    // words before it (empty ones, flags and their values) stay among the request's words.
    CheckRequestAnswer(
        outcome, scene, descriptions,
        asksForRequest ? std::optional<std::string_view>(args.back()) : std::nullopt);
  } else if (outCaptured && !outcome.out.empty()) {
    Require(outcome.out.ends_with('\n') && !outcome.out.ends_with("\n\n"),
            "output does not end in exactly one line break", outcome.out);
  }
}

}  // namespace
}  // namespace wavecast::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace wavecast;
  char pattern[] = "/tmp/wavecast-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  fuzz::ScratchDir() = pattern;
  cmdline::SetFatalExitForTesting(fuzz::ThrowFatalExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wavecast::fuzz;
  if (size == 0) return 0;
  const std::uint8_t scene = data[0];
  const wavecast::cmdline::Args args = SplitArgs(AsText(data + 1, size - 1));
  SetScene(scene);
  Tree fresh;
  const Outcome first = Run(scene, args, fresh.root);
  Check(scene, args, first);
  // One tree for every input: what the runs before left on it must not show.
  static Tree& reused = *new Tree;
  const Outcome second = Run(scene, args, reused.root);
  Require(second.kind == first.kind && second.out == first.out && second.err == first.err,
          "a run on a tree that has run before differs from one on a fresh tree",
          first.out + first.err);
  // The scratch debug file only grows; keep it small.
  unlink((ScratchDir() + "/debug.log").c_str());
  return 0;
}
