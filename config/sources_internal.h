// What `config show` says about the sources of a root, from the options they were enabled
// with.
#pragma once

#include <string>

#include <wavecast/cmdline/command.h>

namespace wavecast::config::internal {

// The sources and their precedence in words, for the help of `config show`; empty when the
// root's sources are off.
std::string DescribeSources(const cmdline::Command& root);

}  // namespace wavecast::config::internal
