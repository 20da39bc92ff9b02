// The program's entry point: the start-up log line, then the command line.
#include "wavecast/logging/main.h"

#include "cli/root.h"

int main() {
  wavecast::logging::Logger logger = wavecast::logging::GetLogger(
      {.Name = "main", .Level = wavecast::logging::Debug, .Appender = nullptr});
  // A shell reads every line of a completion answer or script as shell input; a log line
  // there would be offered as a candidate or run as a command.
  wavecast::cmdline::PreparedRun run = wavecast::cli::PrepareRun();
  if (!run.OutputReadByShell()) logger.Debug("hello world");
  wavecast::cli::Execute(run);
  return 0;
}
