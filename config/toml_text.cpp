// The reader of TOML text, on toml++ compiled into this library from its headers alone: errors
// come back as values (no exceptions), and no program that links the library needs toml++ at
// run or link time.
#define TOML_EXCEPTIONS 0
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
// g++ 12 converts floats with <charconv>; the stream fallback would bring the locale's start-up
// work into every program that links this library.
#define TOML_FLOAT_CHARCONV 1
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>

#include "config_file.h"

namespace wavecast::config::internal {

const bool kFilesSupported = true;

namespace {

std::string Where(const std::string& path, const toml::source_position& at) {
  return path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

ConfigNode Convert(const toml::node& node) {
  ConfigNode out;
  out.line = node.source().begin.line;
  out.column = node.source().begin.column;
  switch (node.type()) {
    case toml::node_type::table: {
      out.type = ConfigNode::Type::kTable;
      for (auto&& [key, value] : *node.as_table()) {
        ConfigNode entry = Convert(value);
        // The key's own place, where toml++ knows it: an error about the key names its line.
        if (key.source().begin.line != 0) {
          entry.line = key.source().begin.line;
          entry.column = key.source().begin.column;
        }
        out.entries.emplace_back(std::string(key.str()), std::move(entry));
      }
      // toml++ keeps keys in name order; the checks report the first problem in file order.
      std::stable_sort(out.entries.begin(), out.entries.end(), [](const auto& a, const auto& b) {
        return a.second.line != b.second.line ? a.second.line < b.second.line
                                              : a.second.column < b.second.column;
      });
      break;
    }
    case toml::node_type::string:
      out.type = ConfigNode::Type::kString;
      out.text = node.as_string()->get();
      break;
    case toml::node_type::integer:
      out.type = ConfigNode::Type::kInteger;
      out.text = std::to_string(node.as_integer()->get());
      break;
    case toml::node_type::floating_point: {
      out.type = ConfigNode::Type::kFloat;
      char buffer[64];
      const auto written = std::to_chars(buffer, buffer + sizeof buffer, node.as_floating_point()->get());
      out.text.assign(buffer, written.ptr);
      break;
    }
    case toml::node_type::boolean:
      out.type = ConfigNode::Type::kBoolean;
      out.text = node.as_boolean()->get() ? "true" : "false";
      break;
    case toml::node_type::array:
      out.type = ConfigNode::Type::kArray;
      for (const toml::node& item : *node.as_array()) {
        if (const auto* text = item.as_string()) {
          out.items.push_back(text->get());
        } else {
          out.allStrings = false;
        }
      }
      break;
    default:
      out.type = ConfigNode::Type::kOther;
      break;
  }
  return out;
}

}  // namespace

std::variant<ConfigNode, cmdline::Error> ParseConfigText(std::string_view text,
                                                         const std::string& path) {
  // i25: configuration kind for each error
  if (const Refusal refusal = CheckStructure(text); refusal.line != 0) {
    return cmdline::Error{"syntax error in " + path + ":" + std::to_string(refusal.line) + ":" +
                          std::to_string(refusal.column) + ": " + refusal.what};
  }
  toml::parse_result parsed = toml::parse(text, std::string_view(path));
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return cmdline::Error{"syntax error in " + Where(path, error.source().begin) + ": " +
                          std::string(error.description())};
  }
  return Convert(parsed.table());
}

}  // namespace wavecast::config::internal
