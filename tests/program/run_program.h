// Runs the built wavecast binary as a child process, without a shell in between.
//
// The child gets exactly the argument bytes and environment entries given (empty texts,
// blanks and bytes that are not valid UTF-8 included), standard input from /dev/null, and
// pipes for standard output and standard error that are drained together, so a child that
// fills one pipe while the other is being read cannot stall the run.
#pragma once

#include <string>
#include <vector>

namespace wavecast::program {

// What one run left behind.
struct RunResult {
  std::string out;      // everything written to standard output
  std::string err;      // everything written to standard error
  int exitStatus = -1;  // the exit status, or -1 when the process was killed by a signal
  int termSignal = 0;   // the signal that killed the process, or 0 when it exited
};

// The environment every case starts from: only PATH, then the entries of `extra` in order
// ("NAME=value" each). DefaultEnv({"TZ=UTC0"}) -> {"PATH=...", "TZ=UTC0"}
std::vector<std::string> DefaultEnv(const std::vector<std::string>& extra = {});

// Which standard streams of the child go to /dev/full, where every write fails; what such a
// stream receives is not captured.
struct FullStreams {
  bool out = false;
  bool err = false;
};

// Runs the wavecast binary with argv[0] set to its path, followed by `args` exactly, and with
// `env` as its whole environment; waits for it to end. Throws std::system_error when the
// process cannot be started or its output cannot be read.
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     FullStreams full = {});

}  // namespace wavecast::program
