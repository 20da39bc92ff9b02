// What the fuzz targets share: reading an argument vector out of the fuzzer's bytes, and
// stopping with a message when an invariant does not hold.
//
// Arguments are separated by NUL bytes, the one byte that no process argument can hold:
//   ""          -> (no arguments)
//   "a"         -> a
//   "a\0"       -> a, ""
//   "\0\0b"     -> "", "", b
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wavecast::fuzz {

std::vector<std::string> SplitArgs(std::string_view bytes);

// The bytes as the fuzzer handed them.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Writes "invariant broken: <what>" and `detail` (shown with escapes) to standard error and
// aborts, which makes libFuzzer keep the input as a crash.
[[noreturn]] void Broken(std::string_view what, std::string_view detail = {});

inline void Require(bool holds, std::string_view what, std::string_view detail = {}) {
  if (!holds) Broken(what, detail);
}

}  // namespace wavecast::fuzz
