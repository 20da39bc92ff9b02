// The program's entry point: the start-up log line, then the command line.
#include "cli/root.h"
#include "logging/main.h"

int main() {
  wavecast::logging::Logger logger = wavecast::logging::GetLogger(
      {.Name = "main", .Level = wavecast::logging::Debug, .Appender = nullptr});
  logger.Debug("hello world");
  wavecast::cli::Execute();
  return 0;
}
