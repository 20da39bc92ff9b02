// One run of the command line: completing the tree with the layer's own commands, resolving
// the arguments, parsing flags, answering help requests, checking arguments, running the action
// and reporting every failure.
//
// The tree is the program's definition and a run is a value: PrepareRun looks the arguments up
// and gives the run, which can say whether a shell reads its output before anything is written,
// and Finish does the rest. Nothing keeps a run between calls; RunCommandLine does both steps.
//   cmdline::PreparedRun run = cmdline::PrepareRun(root, cmdline::CommandLineArgs(argc, argv));
//   if (!run.OutputReadByShell()) WriteBanner();
//   return ExitStatus(run.Finish());
#pragma once

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/stream.h"

namespace wavecast::cmdline {

// How a run of the command line ended: the command it selected and its failure, if any.
struct RunResult {
  Command* command;  // the selected command, never null
  MaybeError error;  // final text, already reported on the error streams, and its kind
};

// The exit status for a run's result: 0 without an error, else what the root's exitStatus maps
// the error's kind to, and 1 when the root maps none.
int ExitStatus(const RunResult& result);

// Where a run writes what goes to the process's standard output and standard error: the
// defaults of the print operations when no command on the way to the root has a stream of its
// own, and the fatal error report. Null stands for the process's own stream. A test gives a run
// its streams to read what the run printed:
//   StringStream out, err;
//   RunCommandLine(root, {"version"}, {.out = &out, .err = &err});
struct Streams {
  OutputStream* out = nullptr;
  OutputStream* err = nullptr;
};

// A run whose arguments have been looked up, before anything was executed or written. It holds
// the tree until it is finished or destroyed; one run at a time per tree.
class PreparedRun {
 public:
  PreparedRun(PreparedRun&& other) noexcept;
  PreparedRun(const PreparedRun&) = delete;
  PreparedRun& operator=(const PreparedRun&) = delete;
  PreparedRun& operator=(PreparedRun&&) = delete;
  ~PreparedRun();

  // Whether the run's standard output is read by a shell rather than a person: the run answers
  // a completion request or prints a completion script, whatever its outcome, so nothing else
  // may be written there.
  bool OutputReadByShell() const;

  // Executes the selected command and reports every failure: the rest of the run. A run is
  // finished once; a second call stops the program.
  RunResult Finish();

 private:
  friend PreparedRun PrepareRun(Command& cmd, const Args& args, Streams streams);
  PreparedRun(Command& root, Command& selected, Args remaining, MaybeError lookupError);

  Command* root_;  // null once moved from
  Command* selected_;
  Args remaining_;
  MaybeError lookupError_;
  bool finished_ = false;
};

// The first steps of a run of `args`, the words after the program name, on the root of `cmd`'s
// tree: the layer's own commands are added and the arguments looked up. Nothing is written.
PreparedRun PrepareRun(Command& cmd, const Args& args, Streams streams = {});

// A whole run: PrepareRun(cmd, args, streams).Finish().
RunResult RunCommandLine(Command& cmd, const Args& args, Streams streams = {});

// The words after the program name, as main receives them: argv[1] to argv[argc - 1], none when
// argc is 0 or 1.
//   int main(int argc, char** argv) {
//     return ExitStatus(RunCommandLine(root, CommandLineArgs(argc, argv)));
//   }
Args CommandLineArgs(int argc, const char* const* argv);

}  // namespace wavecast::cmdline
