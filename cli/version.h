// The `version` command, which prints the program's version line.
#pragma once

#include "wavecast/cmdline/command.h"

namespace wavecast::cli {

inline constexpr const char* kVersion = "v0.1";

// NOLINTNEXTLINE(bugprone-dynamic-static-initializers): declared here, defined in version.cpp
extern cmdline::Command& versionCmd;

// A new `version` command, as versionCmd is made (see NewRootCommand).
cmdline::Command NewVersionCommand();

}  // namespace wavecast::cli
