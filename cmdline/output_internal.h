// The test seam of the fatal error check. Not installed: only the layer's own tests and fuzz
// targets replace the way out of the process.
#pragma once

namespace wavecast::cmdline {

// Test seam: what CheckFatal calls to end the process, std::exit unless replaced (null: back
// to std::exit). A test that runs many command lines in one process installs a function that
// leaves by throwing, so that the fatal outcome is recorded and the next run can start. The
// function must not return; if it does, the process exits all the same. The program itself
// never calls this.
using FatalExit = void (*)(int status);
void SetFatalExitForTesting(FatalExit exit);

}  // namespace wavecast::cmdline
