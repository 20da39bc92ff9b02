// Configuration files as the value sources read them: a file read safely (a regular file of at
// most 1 MiB, not nested beyond a fixed depth) and its contents in a form of the layer's own,
// so that nothing outside the reader depends on the TOML library, and a build without it
// still compiles the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <wavecast/cmdline/error.h>

namespace wavecast::config::internal {

// One value of a file: a table (a command path) or a flag's value, with where it was written.
struct ConfigNode {
  enum class Type { kTable, kString, kInteger, kFloat, kBoolean, kArray, kOther };
  Type type = Type::kOther;
  // The value's text form, as if typed after "--name=": strings as written, integers in
  // decimal, floats in the shortest form that reads back the same, booleans as true/false.
  std::string text{};
  // An array's items, when all of them are strings.
  std::vector<std::string> items{};
  bool allStrings = true;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  // A table's entries in file order.
  std::vector<std::pair<std::string, ConfigNode>> entries{};
};

// Whether this build reads configuration files at all.
extern const bool kFilesSupported;

// Files are outside input: anything larger than this is not a configuration file.
inline constexpr std::size_t kMaxFileSize = 1024 * 1024;
// Tables and arrays nested deeper than this, or keys of more parts, are refused before the
// file is parsed; no configuration needs them, and parsing them would take stack without end.
inline constexpr int kMaxDepth = 64;

// The top-level table of a file's contents, or the error that names `path`, the line and the
// column: a syntax error, bytes that are not UTF-8, nesting beyond kMaxDepth.
std::variant<ConfigNode, cmdline::Error> ParseConfigText(std::string_view text,
                                                         const std::string& path);

// What reading a file found: its top-level table; or no file at all (a missing default file);
// or an error naming the file.
struct NoFile {};
using FileContents = std::variant<ConfigNode, NoFile, cmdline::Error>;

// Reads the file at `path`, opened without waiting; only a regular file of at most 1 MiB is
// read. A missing file is NoFile unless `required`, when it is an error like any other.
FileContents ReadConfigFile(const std::string& path, bool required);

// What the reader refuses before the TOML library sees the text, outside strings and
// comments: nesting deeper than kMaxDepth (brackets and braces, and the dots of one key), and
// bytes outside ASCII, which TOML allows only in strings and comments (and on which the
// library's own checks are not safe). The first such place, or line 0 when there is none.
struct Refusal {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  const char* what = "";
};
Refusal CheckStructure(std::string_view text);

}  // namespace wavecast::config::internal
