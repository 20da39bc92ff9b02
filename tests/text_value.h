// A flag value kind that takes any text, for tests of what the layer does with a flag that is
// not boolean (no flag of the program is). It has no no-value default of its own, so a flag of
// this kind takes the next word as its value.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

class TextValue final : public FlagValue {
 public:
  explicit TextValue(std::string initial = "") : text_(std::move(initial)) {}
  std::string String() const override { return text_; }
  MaybeError Set(std::string_view text) override {
    text_ = text;
    return std::nullopt;
  }
  std::string_view Type() const override { return "string"; }

 private:
  std::string text_;
};

}  // namespace wavecast::cmdline
