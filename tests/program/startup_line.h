// Recognises the start-up line that every wavecast invocation writes first on standard
// output: the blue debug line of the "main" logger saying hello world, with a local-time
// stamp. Case tables state the expected output after that line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wavecast::program {

// A standard output split at the end of its start-up line.
struct StartupSplit {
  std::string timestamp;  // "YYYY-MM-DD HH:MM:SS" as the line shows it
  std::string rest;       // everything after the line's newline
};

// Splits `out` after its first line when that line is the start-up line; nothing otherwise.
//   "\x1b[1;34;40m2024-05-01 10:20:30[main] hello world\x1b[0m\nwavvecast called\n"
//     -> {"2024-05-01 10:20:30", "wavvecast called\n"}
//   "wavvecast called\n" -> nullopt
std::optional<StartupSplit> SplitStartupLine(std::string_view out);

}  // namespace wavecast::program
