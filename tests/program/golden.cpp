/*
 * Checks a program's output against an expected text, inline or stored in a file. ExpectText makes
 * the choice: a non-empty goldenName leads to the file, which is rewritten in update mode and
 * otherwise read and compared whole. An update run therefore checks nothing about golden texts,
 * while inline ones are still compared.
 */
#include "golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

namespace wavecast::program {

Expected Golden(std::string name) {
  // Expected has no default constructor; the empty text is never compared once a name is set.
  Expected expected("");
  expected.goldenName = std::move(name);
  return expected;
}

bool UpdateGoldenRequested() {
  const char* value = std::getenv("WAVECAST_UPDATE_GOLDEN");
  // Exactly "1" counts: "true" or "01" still compares.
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
  // A failure here surfaces below, when the file cannot be opened.
  std::error_code ignored;
  std::filesystem::create_directories(GOLDEN_DIR, ignored);
  std::ofstream out(GoldenPath(name), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing first lets errors on buffered bytes reach the result.
  return static_cast<bool>(out.flush());
}

void ExpectText(const Expected& expected, const std::string& actual, const char* streamName) {
  SCOPED_TRACE(streamName);
  if (expected.goldenName.empty()) {
    EXPECT_EQ(actual, expected.text);
    return;
  }
  if (UpdateGoldenRequested()) {
    EXPECT_TRUE(WriteGolden(expected.goldenName, actual))
        << "cannot write " << GoldenPath(expected.goldenName);
    return;
  }
  const std::optional<std::string> golden = ReadGolden(expected.goldenName);
  // Ends only this function, so the calling test continues.
  ASSERT_TRUE(golden.has_value()) << "cannot read " << GoldenPath(expected.goldenName)
                                  << "; run with WAVECAST_UPDATE_GOLDEN=1 to create it";
  EXPECT_EQ(actual, *golden) << "golden file " << GoldenPath(expected.goldenName);
}

}  // namespace wavecast::program
