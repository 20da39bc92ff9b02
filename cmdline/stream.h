// Output streams of the command-line layer.
//
// Commands write through `OutputStream` so that tests can capture or fail writes. The process's
// standard output and standard error are wrapped by `StdOut()` and `StdErr()`; each write is
// passed straight to the file descriptor, so the order of lines across both streams is the
// order in which they were written.
#pragma once

#include <string>
#include <string_view>

#include "wavecast/cmdline/error.h"

namespace wavecast::cmdline {

// Where text goes: the interface behind every stream of a command.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Writes all of `text`, or returns the failure.
  virtual MaybeError Write(std::string_view text) = 0;
};

// A stream on an open file descriptor.
class FdStream final : public OutputStream {
 public:
  FdStream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  MaybeError Write(std::string_view text) override;

 private:
  int fd_;
  std::string name_;
};

// A stream that collects everything written into memory.
class StringStream final : public OutputStream {
 public:
  MaybeError Write(std::string_view text) override {
    buffer_.append(text);
    return std::nullopt;
  }
  const std::string& str() const { return buffer_; }

 private:
  std::string buffer_;
};

// The process's standard output and standard error.
OutputStream& StdOut();
OutputStream& StdErr();

}  // namespace wavecast::cmdline
