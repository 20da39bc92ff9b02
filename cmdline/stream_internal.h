// The test seam of the standard streams.
#pragma once

namespace wavecast::cmdline {

class OutputStream;

// Test seam: makes StdOut() and StdErr() return `out` and `err` (null: the process's own
// descriptor again), so that whole runs can be captured in memory, one after the other, in one
// process. The program itself never calls this.
void SetStandardStreamsForTesting(OutputStream* out, OutputStream* err);

}  // namespace wavecast::cmdline
