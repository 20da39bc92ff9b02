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
  std::string out;        // everything written to standard output
  std::string err;        // everything written to standard error
  int exitStatus = -1;    // the exit status, or -1 when the process was killed by a signal
  int termSignal = 0;     // the signal that killed the process, or 0 when it exited
  bool timedOut = false;  // it outlasted the timeout and was killed (termSignal SIGKILL)
};

// How long one run may take before it is killed, so that a program that hangs fails its case
// instead of stalling the suite; ten times as long under a wrapper.
inline constexpr int kRunTimeoutSeconds = 10;

// The environment every case starts from: only PATH, then the entries of `extra` in order
// ("NAME=value" each). DefaultEnv({"TZ=UTC0"}) -> {"PATH=...", "TZ=UTC0"}
std::vector<std::string> DefaultEnv(const std::vector<std::string>& extra = {});

// Where a standard stream of the child goes. Only a captured stream's text reaches RunResult.
enum class Sink {
  kCaptured,    // a pipe that the harness reads
  kFull,        // /dev/full: every write fails with "no space left on device"
  kClosed,      // no open descriptor: every write fails with "bad file descriptor"
  kBrokenPipe,  // a pipe whose reading end is closed before the start: a write raises SIGPIPE
};

struct Streams {
  Sink out = Sink::kCaptured;
  Sink err = Sink::kCaptured;
};

// Runs the wavecast binary (or the built program at `program`, such as an example) with argv[0]
// set to its path, followed by `args` exactly, and with `env` as its whole environment (plus
// the test process's ASAN_OPTIONS and UBSAN_OPTIONS, if any); waits for it to end, killing it
// after the timeout. Throws std::system_error when the process cannot be started or its output
// cannot be read.
//
// When the test process's environment has WAVECAST_PROGRAM_WRAPPER (blank-separated words,
// such as a valgrind command line), the binary runs under that command instead, found on the
// test process's PATH; the wrapper must leave the program's outputs and status alone.
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     Streams streams = {}, const char* program = nullptr);

// Whether RunProgram runs the binary under a wrapper. A wrapper opens files of its own, which
// take the lowest free descriptor: under one, a closed standard stream does not stay closed.
bool ProgramIsWrapped();

}  // namespace wavecast::program
