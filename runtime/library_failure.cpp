// What the C++ runtime does when a library call fails: it writes one line on standard error,
// under the running program's name, and aborts.
//
// The standard library reports a misuse (a string past its maximum length, an empty
// std::function called) by throwing from a few helper functions, and an exception that nothing
// catches ends in the verbose terminate handler. This program catches nothing, so throwing only
// ever leads to abort; but in a static binary those helpers bring in the library's exception
// classes, and the terminate handler brings in a demangler for its message, some 60 KiB of a
// binary whose every page costs start-up time. These definitions take the helpers' place at link
// time. A helper that is used but not defined here makes the link fail with a duplicate symbol,
// which says to add it.
#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runtime/failure.h"

namespace {

void WriteError(const char* text) {
  // Nothing useful can be done about a failed write on the way to abort.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

}  // namespace

namespace wavecast::runtime {

void Fail(const char* kind, const char* detail) noexcept {
  // The C library's copy of the last part of argv[0], set before any constructor runs.
  WriteError(program_invocation_short_name);
  WriteError(": ");
  WriteError(kind);
  if (detail != nullptr) {
    WriteError(": ");
    WriteError(detail);
  }
  WriteError("\n");
  std::abort();
}

}  // namespace wavecast::runtime

// The helpers are libstdc++'s own (the C++ library of g++): with another, such as libc++, whose
// helpers have other names and live in the same archive as the rest of it, replacing them is
// not possible, and only the allocator is the runtime's.
#if defined(__GLIBCXX__)

using wavecast::runtime::Fail;

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): these replace the
// standard library's own handlers, so they carry its reserved names.
namespace __gnu_cxx {

void __verbose_terminate_handler() {
  Fail("terminate called");
}

}  // namespace __gnu_cxx

// Every helper of the library's functexcept.cc, so that none of it is linked in.
namespace std {

void __throw_bad_exception() {
  Fail("bad exception");
}
void __throw_bad_alloc() {
  Fail("out of memory");
}
void __throw_bad_array_new_length() {
  Fail("bad array new length");
}
void __throw_bad_cast() {
  Fail("bad cast");
}
void __throw_bad_typeid() {
  Fail("bad typeid");
}
void __throw_logic_error(const char* what) {
  Fail("logic error", what);
}
void __throw_domain_error(const char* what) {
  Fail("domain error", what);
}
void __throw_invalid_argument(const char* what) {
  Fail("invalid argument", what);
}
void __throw_length_error(const char* what) {
  Fail("length error", what);
}
void __throw_out_of_range(const char* what) {
  Fail("out of range", what);
}
// The format's arguments are not worth a formatter here.
void __throw_out_of_range_fmt(const char* format, ...) {
  Fail("out of range", format);
}
void __throw_runtime_error(const char* what) {
  Fail("runtime error", what);
}
void __throw_range_error(const char* what) {
  Fail("range error", what);
}
void __throw_overflow_error(const char* what) {
  Fail("overflow error", what);
}
void __throw_underflow_error(const char* what) {
  Fail("underflow error", what);
}
void __throw_bad_function_call() {
  Fail("bad function call");
}

}  // namespace std
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

#endif
