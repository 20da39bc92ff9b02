// roomctl's entry point.
#include <wavecast/cmdline/execute.h>

#include "commands.h"

int main(int argc, char** argv) {
  // The status Execute returns, 0, 1 or 2, becomes the process's.
  return roomctl::Execute(wavecast::cmdline::CommandLineArgs(argc, argv));
}
