// The program's entry point: the start-up log line, then the command line.
#include "logging/main.h"

#include "cli/root.h"

int main() {
  wavecast::logging::Logger logger = wavecast::logging::GetLogger(
      {.Name = "main", .Level = wavecast::logging::Debug, .Appender = nullptr});
  logger.Debug("hello world");
  wavecast::cli::Execute();
  return 0;
}
