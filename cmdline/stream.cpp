/*
 * Writes text to file descriptors, retrying until all of it is out or a write fails, and holds the
 * two process-wide streams, each built on first use.
 */
#include "wavecast/cmdline/stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace wavecast::cmdline {

MaybeError FdStream::Write(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Messages of the layer start with a lower-case letter.
      std::string reason = std::strerror(errno);
      if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
      return Error{"write " + name_ + ": " + reason};
    }
    // A write may take only part: 10 of 25 bytes leaves 15 for the next round.
    text.remove_prefix(static_cast<size_t>(n));
  }
  return std::nullopt;
}

OutputStream& StdOut() {
  static FdStream stream(STDOUT_FILENO, "/dev/stdout");
  return stream;
}

OutputStream& StdErr() {
  static FdStream stream(STDERR_FILENO, "/dev/stderr");
  return stream;
}

}  // namespace wavecast::cmdline
