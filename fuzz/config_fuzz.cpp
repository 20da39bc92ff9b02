// The configuration file reader on arbitrary bytes: the bytes are the system file of a fixed
// tree with sources on, and the tree runs `serve` and `config show` against it.
//
// Checks: no sanitizer report (no crash, however deep or large the input); a run that fails
// says why; a run that succeeds took each flag's value from the command line, the file or the
// default, and from the file only at a line the file has.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/execute.h"
#include "wavecast/cmdline/flag_groups.h"
#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/float_value.h"
#include "wavecast/cmdline/stream.h"
#include "wavecast/cmdline/value_checks.h"
#include "wavecast/config/show.h"
#include "wavecast/config/sources.h"

namespace wavecast::fuzz {
namespace {

namespace cl = cmdline;

// A folder of this process, holding etc/app/config.toml; removed when the process ends, by a
// handler that reads the name after every static object is gone, so the name is never destroyed.
const std::string& Folder() {
  static const std::string& folder = *new std::string([] {
    std::string made = "/tmp/config-fuzz-" + std::to_string(getpid());
    std::string etc = made + "/etc/app";
    std::string command = "mkdir -p '" + etc + "'";
    if (std::system(command.c_str()) != 0) Broken("cannot make", etc);
    std::atexit([] { (void)std::system(("rm -rf '" + Folder() + "'").c_str()); });
    return made;
  }());
  return folder;
}

const std::string& SystemFolder() {
  static const std::string etc = Folder() + "/etc";
  return etc;
}

struct Tree {
  cl::Command root{.use = "app"};
  cl::Command serve{.use = "serve",
                    .action = [](cl::Command&, const cl::Args&) { return cl::MaybeError{}; }};
  cl::Command rooms{.use = "rooms"};
  cl::Command join{.use = "join",
                   .action = [](cl::Command&, const cl::Args&) { return cl::MaybeError{}; }};
  std::unique_ptr<cl::ValueSources> sources =
      config::EnableSources(root, {.variablePrefix = "FUZZ_APP",
                                   .files = true,
                                   .fileFlag = "config",
                                   .systemFolder = SystemFolder()});

  Tree() {
    cl::FlagSet& persistent = cl::PersistentFlags(root);
    cl::DefineStringFlag(persistent, "config", "", "", "file");
    cl::DefineStringFlag(persistent, "name", "n", "anon", "a text");
    cl::DefineBoolFlag(persistent, "rooms", "", false, "named like a command");
    cl::FlagSet& flags = cl::Flags(serve);
    cl::DefineIntFlag(flags, "port", "p", 8080, "an integer").check = cl::InRange(1, 65535);
    cl::DefineCountFlag(flags, "loud", "l", "a count");
    cl::DefineNegatableBoolFlag(flags, "color", "", true, "a negatable boolean");
    serve.flagGroups.push_back(cl::AtMostOneOf({"verbose", "loud"}));
    cl::DefineFloatFlag(flags, "ratio", "", 0.5, "a number");
    cl::DefineBoolFlag(flags, "verbose", "v", false, "a boolean");
    cl::DefineStringsFlag(flags, "tag", "", {}, "a list");
    cl::DefineChoiceFlag(flags, "level", "", {"low", "high"}, "low", "a choice");
    cl::DefineStringFlag(flags, "old", "", "", "deprecated").deprecated = "use --name";
    cl::DefineStringFlag(cl::Flags(join), "as", "", "", "required").required = true;
    cl::AddCommand(root, {&serve, &rooms});
    cl::AddCommand(rooms, {&join});
    config::AddConfigCommand(root);
  }
};

Tree& FuzzTree() {
  static Tree& tree = *new Tree;
  return tree;
}

std::size_t Lines(std::string_view text) {
  std::size_t lines = 1;
  for (const char c : text)
    lines += c == '\n' ? 1 : 0;
  return lines;
}

void RunAgainst(std::string_view file, const cl::Args& args, const char* verb) {
  Tree& tree = FuzzTree();
  cl::StringStream out;
  cl::StringStream err;
  const cl::RunResult result = cl::RunCommandLine(tree.root, args, {.out = &out, .err = &err});
  if (result.error) {
    Require(!result.error->text.empty(), "a failed run says why", verb);
    return;
  }
  if (result.command != &tree.serve) return;
  for (const cl::Flag* flag : cl::ComposeFlagSet(tree.serve).Enumerate()) {
    if (flag->layerFlag) continue;
    const config::ValueOrigin origin = config::ValueSource(tree.serve, flag->name);
    Require(origin.kind != config::ValueOrigin::Kind::kVariable, "no variable is set", flag->name);
    if (origin.kind == config::ValueOrigin::Kind::kFile) {
      Require(origin.line >= 1 && origin.line <= Lines(file), "a line of the file", flag->name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = AsText(data, size);
  const std::string path = Folder() + "/etc/app/config.toml";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) Broken("cannot write", path);
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !written) Broken("cannot write", path);
  RunAgainst(file, {"serve"}, "serve");
  RunAgainst(file, {"rooms", "join", "--as", "x"}, "rooms join");
  RunAgainst(file, {"config", "show", "serve"}, "config show");
  return 0;
}

}  // namespace wavecast::fuzz
