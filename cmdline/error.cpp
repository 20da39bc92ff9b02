#include "wavecast/cmdline/error.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace wavecast::cmdline {

void Panic(std::string_view message) {
  std::string line(message);
  line += '\n';
  // Best effort: the process is about to stop, so a failed write changes nothing.
  [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  std::abort();
}

}  // namespace wavecast::cmdline
