#include "golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

namespace wavecast::program {

Expected Golden(std::string name) {
  Expected expected("");
  expected.goldenName = std::move(name);
  return expected;
}

bool UpdateGoldenRequested() {
  const char* value = std::getenv("WAVECAST_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

std::string GoldenPath(const std::string& name) {
  return std::string(GOLDEN_DIR) + "/" + name + ".txt";
}

std::optional<std::string> ReadGolden(const std::string& name) {
  std::ifstream in(GoldenPath(name), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteGolden(const std::string& name, const std::string& text) {
  std::error_code ignored;
  std::filesystem::create_directories(GOLDEN_DIR, ignored);
  std::ofstream out(GoldenPath(name), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace wavecast::program
