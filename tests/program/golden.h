// Golden files: long expected texts (help outputs, scripts) kept as files under golden/,
// compared whole. With WAVECAST_UPDATE_GOLDEN=1 in the environment the tests write the actual
// output into the files instead, and the diff is then reviewed like code.
#pragma once

#include <optional>
#include <string>

namespace wavecast::program {

// An expected text: given inline, or kept in golden/<goldenName>.txt.
struct Expected {
  // Implicit, so case tables can give inline texts as plain literals.
  Expected(const char* inlineText) : text(inlineText) {}  // NOLINT(google-explicit-constructor)
  Expected(std::string inlineText) : text(std::move(inlineText)) {}  // NOLINT

  std::string text;        // the inline text; unused when goldenName is set
  std::string goldenName;  // set: compare against (or, when updating, write) this golden file
};

// An expected text kept in golden/<name>.txt. Golden("help_root") -> golden/help_root.txt
Expected Golden(std::string name);

// Whether this test run rewrites golden files instead of comparing against them.
bool UpdateGoldenRequested();

// The path of the golden file for `name`: golden/<name>.txt in the source tree.
std::string GoldenPath(const std::string& name);

// The exact bytes of the golden file for `name`, or nothing when it cannot be read.
std::optional<std::string> ReadGolden(const std::string& name);

// Replaces the golden file for `name` with `text`; false when it cannot be written.
bool WriteGolden(const std::string& name, const std::string& text);

// Compares `actual` with the expected text as a test expectation, or rewrites the golden file
// when asked to; `streamName` names the text in failure messages.
void ExpectText(const Expected& expected, const std::string& actual, const char* streamName);

}  // namespace wavecast::program
