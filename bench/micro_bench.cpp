// Micro-benchmarks of the in-process pieces whose work grows with their input: lookup and flag
// parsing over long argument lists, the candidate algorithm, edit distance on long words and
// script generation. They report figures; nothing here asserts a time.
//
//   cmake --build build/release --target micro_bench && build/release/bench/micro_bench
#include <benchmark/benchmark.h>

#include <string>

#include "cli/root.h"
#include "cli/version.h"
#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/command_flags.h"
#include "wavecast/cmdline/command_flags_internal.h"
#include "wavecast/cmdline/completion/candidates.h"
#include "wavecast/cmdline/completion/completion_command.h"
#include "wavecast/cmdline/help.h"
#include "wavecast/cmdline/help_internal.h"
#include "wavecast/cmdline/lookup.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast {
namespace {

// The program's tree as a completion request sees it: the root, `version`, and the layer's
// `help` and `completion` commands.
struct Tree {
  cmdline::Command root = cli::NewRootCommand();
  cmdline::Command version = cli::NewVersionCommand();

  Tree() {
    cmdline::AddCommand(root, {&version});
    cmdline::AddHelpCommand(root);
    cmdline::AddCompletionCommand(root);
  }
};

// `version` followed by `count` words of four letters.
cmdline::Args VersionWords(std::int64_t count) {
  cmdline::Args args{"version"};
  args.insert(args.end(), static_cast<std::size_t>(count), "word");
  return args;
}

void BM_ResolveCommand(benchmark::State& state) {
  Tree tree;
  const cmdline::Args args = VersionWords(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmdline::ResolveCommand(tree.root, args));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResolveCommand)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

void BM_ParseCommandFlags(benchmark::State& state) {
  Tree tree;
  cmdline::AttachHelp(tree.version);
  // Flags and positional words alternate, so both paths of the parser run.
  cmdline::Args args;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    args.emplace_back(i % 2 == 0 ? "--help=false" : "word");
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmdline::ParseCommandFlags(tree.version, args));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseCommandFlags)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

void BM_ComputeCandidates(benchmark::State& state) {
  Tree tree;
  const cmdline::Args typed = VersionWords(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmdline::ComputeCandidates(tree.root, typed, ""));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ComputeCandidates)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

void BM_ComputeCandidatesAtRoot(benchmark::State& state) {
  Tree tree;
  const cmdline::Args typed;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmdline::ComputeCandidates(tree.root, typed, ""));
  }
}
BENCHMARK(BM_ComputeCandidatesAtRoot);

// One long word against a command name, as a suggestion for a mistyped command computes it.
void BM_EditDistanceAgainstName(benchmark::State& state) {
  const std::string word(static_cast<std::size_t>(state.range(0)), 'w');
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmdline::EditDistance(word, "completion"));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EditDistanceAgainstName)->RangeMultiplier(8)->Range(8, 131071)->Complexity();

// Two long words: the table is quadratic by nature; one row at a time keeps memory linear.
void BM_EditDistanceLongWords(benchmark::State& state) {
  const std::string a(static_cast<std::size_t>(state.range(0)), 'a');
  std::string b = a;
  b[b.size() / 2] = 'b';
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmdline::EditDistance(a, b));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EditDistanceLongWords)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

template <cmdline::Shell shell>
void BM_Script(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    cmdline::StringStream out;
    benchmark::DoNotOptimize(cmdline::WriteCompletionScript(shell, tree.root, out, true));
    benchmark::DoNotOptimize(out.str().data());
  }
}
BENCHMARK(BM_Script<cmdline::Shell::kBash>)->Name("BM_Script/bash");
BENCHMARK(BM_Script<cmdline::Shell::kZsh>)->Name("BM_Script/zsh");
BENCHMARK(BM_Script<cmdline::Shell::kFish>)->Name("BM_Script/fish");
BENCHMARK(BM_Script<cmdline::Shell::kPowerShell>)->Name("BM_Script/powershell");

// Building the layer's commands, which every run does once.
void BM_BuildTree(benchmark::State& state) {
  for (auto _ : state) {
    Tree tree;
    benchmark::DoNotOptimize(tree.root.subcommands.data());
  }
}
BENCHMARK(BM_BuildTree);

}  // namespace
}  // namespace wavecast

BENCHMARK_MAIN();
