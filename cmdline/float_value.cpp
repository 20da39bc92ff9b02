#include "wavecast/cmdline/float_value.h"

#include <charconv>
#include <memory>
#include <utility>

#include "wavecast/cmdline/flag_values.h"

namespace wavecast::cmdline {

namespace {

// The shortest text that reads back as `value`.
std::string Shortest(double value) {
  char buffer[32];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string FloatValue::String() const {
  return Shortest(*storage_);
}

MaybeError FloatValue::Set(std::string_view text) {
  const std::string_view digits = internal::WithoutPlus(text);
  double parsed = 0;
  const std::from_chars_result result =
      std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  MaybeError error = internal::ConversionDetail("ParseFloat", text, digits, result);
  if (!error) *storage_ = parsed;
  return error;
}

Flag& DefineFloatFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                      double defaultValue, std::string_view usage, double* storage) {
  return internal::DefineValueFlag(set, name, shorthand, usage,
                                   std::make_unique<FloatValue>(storage, defaultValue));
}

double GetFloat(Command& cmd, std::string_view name) {
  return internal::ValueToRead<FloatValue>(cmd, name, "float").Get();
}

ValueCheck InFloatRange(double min, double max) {
  return [min, max](std::string_view text) -> MaybeError {
    const std::string_view digits = internal::WithoutPlus(text);
    double value = 0;
    const std::from_chars_result result =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool number = result.ec == std::errc() && result.ptr == digits.data() + digits.size();
    // A NaN compares false both ways, so it is never in range.
    if (number && value >= min && value <= max) return std::nullopt;
    return Error{"must be between " + Shortest(min) + " and " + Shortest(max)};
  };
}

}  // namespace wavecast::cmdline
