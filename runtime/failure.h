// The one path by which the runtime gives up: a line on standard error, then abort.
#pragma once

namespace wavecast::runtime {

// Writes "<program>: <kind>" and, when `detail` is given, ": <detail>", then a line break, on
// standard error, and aborts. <program> is the running program's own name (the last part of
// its argv[0]), so a program built on these libraries reports under its name.
//   Fail("out of memory") in /usr/bin/hello -> "hello: out of memory\n"
[[noreturn]] void Fail(const char* kind, const char* detail = nullptr) noexcept;

}  // namespace wavecast::runtime
