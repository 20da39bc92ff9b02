/*
 * Cuts the fuzzer's bytes into arguments and, when a check fails, prints an escaped report and
 * aborts.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace wavecast::fuzz {

std::vector<std::string> SplitArgs(std::string_view bytes) {
  std::vector<std::string> args;
  // Without this return, the loop would turn empty input into one empty argument.
  if (bytes.empty()) return args;
  for (;;) {
    const std::size_t end = bytes.find('\0');
    args.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) return args;
    bytes.remove_prefix(end + 1);
  }
}

void Broken(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fputs("  ", stderr);
    for (const char c : detail) {
      // Unsigned, since a negative char 0xE9 would print as \xffffffe9 instead of \xe9.
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '\n') {
        std::fputs("\\n\n  ", stderr);
      } else if (byte < 0x20 || byte >= 0x7F) {
        std::fprintf(stderr, "\\x%02x", byte);
      } else {
        std::fputc(byte, stderr);
      }
    }
    std::fputc('\n', stderr);
  }
  std::abort();
}

}  // namespace wavecast::fuzz
