#include "wavecast/cmdline/process_args.h"

// Any C library header brings in the macros that name the library.
#include <cstdlib>

#if !defined(__GLIBC__)
#error \
    "wavecast reads its arguments in an .init_array hook, which only glibc calls with \
(argc, argv, envp); with this C library the program would see no arguments. Build against glibc."
#endif

namespace wavecast::cmdline {

namespace {

int processArgc = 0;
char** processArgv = nullptr;

// glibc hands every .init_array entry the process's arguments, so they are known before main
// without main having to pass them on.
void CaptureProcessArgs(int argc, char** argv, char** /*envp*/) {
  processArgc = argc;
  processArgv = argv;
}

[[gnu::section(".init_array"),
  gnu::used]] void (*const captureProcessArgs)(int, char**, char**) = CaptureProcessArgs;

}  // namespace

Args ProcessArgs() {
  return CommandLineArgs(processArgc, processArgv);
}

RunResult RunCommandLine(Command& cmd) {
  return RunCommandLine(cmd, ProcessArgs());
}

}  // namespace wavecast::cmdline
