// Built when toml++ was not found: the value sources serve variables only, and a file named
// for reading fails.
#include "config_file.h"

namespace wavecast::config::internal {

const bool kFilesSupported = false;

std::variant<ConfigNode, cmdline::Error> ParseConfigText(std::string_view, const std::string&) {
  return cmdline::Error{"configuration files are not supported by this build",
                        cmdline::ErrorKind::kConfiguration};
}

}  // namespace wavecast::config::internal
