#include "startup_line.h"

#include <regex>

namespace wavecast::program {

std::optional<StartupSplit> SplitStartupLine(std::string_view out) {
  // Match only the first line: outputs run to whole completion scripts, and the pattern has
  // nothing to say about the rest.
  const std::size_t newline = out.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  const std::string firstLine(out.substr(0, newline + 1));

  static const std::regex kPattern(
      "\x1b\\[1;34;40m"
      "([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2})"
      "\\[main\\] hello world\x1b\\[0m\n");
  std::smatch match;
  if (!std::regex_match(firstLine, match, kPattern)) return std::nullopt;
  return StartupSplit{match[1].str(), std::string(out.substr(newline + 1))};
}

}  // namespace wavecast::program
