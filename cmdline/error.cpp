#include "wavecast/cmdline/error.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace wavecast::cmdline {

bool IsUsageError(ErrorKind kind) {
  // No default: a kind added later must say which it is.
  switch (kind) {
    case ErrorKind::kActionFailed:
      return false;
    case ErrorKind::kUnknownCommand:
    case ErrorKind::kUnknownFlag:
    case ErrorKind::kBadFlagSyntax:
    case ErrorKind::kFlagNeedsValue:
    case ErrorKind::kInvalidValue:
    case ErrorKind::kRequiredFlagMissing:
    case ErrorKind::kArgumentRule:
    case ErrorKind::kFlagGroup:
      return true;
  }
  return false;
}

void Panic(std::string_view message) {
  std::string line(message);
  line += '\n';
  // Best effort: the process is about to stop, so a failed write changes nothing.
  [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  std::abort();
}

}  // namespace wavecast::cmdline
