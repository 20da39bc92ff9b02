#include "wavecast/cmdline/float_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/flag_values_internal.h"

namespace wavecast::cmdline {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What "nan(...)" may hold between its parentheses.
bool IsNanChar(char c) {
  return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z') || c == '_';
}

// Whether [at, last) begins with `word`, in either case.
bool StartsWithWord(const char* at, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - at) < word.size()) return false;
  for (const char c : word) {
    if (Lower(*at++) != c) return false;
  }
  return true;
}

// inf, infinity, nan and nan(chars), in any case, after the sign.
std::from_chars_result ReadSpecial(const char* first, const char* last, bool negative,
                                   double& value) {
  if (StartsWithWord(first, last, "inf")) {
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return {first + (StartsWithWord(first, last, "infinity") ? 8 : 3), std::errc()};
  }
  if (StartsWithWord(first, last, "nan")) {
    const char* end = first + 3;
    if (end != last && *end == '(') {
      const char* close = end + 1;
      while (close != last && IsNanChar(*close))
        ++close;
      if (close != last && *close == ')') end = close + 1;
    }
    value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    return {end, std::errc()};
  }
  return {first, std::errc::invalid_argument};
}

// The exponent's digits, saturated far beyond the range of any double: a larger exponent says
// no more.
std::int64_t ReadExponent(const char*& at, const char* last) {
  constexpr std::int64_t kSaturated = 1'000'000'000'000'000;
  std::int64_t exponent = 0;
  for (; at != last && IsDigit(*at); ++at) {
    if (exponent < kSaturated) exponent = exponent * 10 + (*at - '0');
  }
  return exponent;
}

}  // namespace

namespace internal {

// What std::from_chars does for a double in the general format (libc++ 14 has no such
// overload): the same texts accepted and the same errors, the value rounded to nearest. The
// digits are handed to the C library's strtod, which rounds correctly, as digits and an
// exponent without a decimal point: that text no locale reads differently.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
  const char* at = first;
  const bool negative = at != last && *at == '-';
  if (negative) ++at;
  if (at == last || (!IsDigit(*at) && *at != '.')) {
    std::from_chars_result special = ReadSpecial(at, last, negative, value);
    if (special.ec != std::errc()) special.ptr = first;
    return special;
  }

  std::string digits;  // without leading zeros
  std::int64_t exponent = 0;
  bool anyDigit = false;
  for (; at != last && IsDigit(*at); ++at) {
    anyDigit = true;
    if (!digits.empty() || *at != '0') digits += *at;
  }
  if (at != last && *at == '.') {
    for (++at; at != last && IsDigit(*at); ++at) {
      anyDigit = true;
      if (!digits.empty() || *at != '0') digits += *at;
      --exponent;
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
  }
  // An exponent counts only with a digit: in "1e" and "1e+" the number ends before the "e".
  if (at != last && Lower(*at) == 'e') {
    const char* mark = at + 1;
    const bool minus = mark != last && *mark == '-';
    if (mark != last && (*mark == '-' || *mark == '+')) ++mark;
    if (mark != last && IsDigit(*mark)) {
      const std::int64_t written = ReadExponent(mark, last);
      exponent += minus ? -written : written;
      at = mark;
    }
  }

  if (digits.empty()) {
    value = negative ? -0.0 : 0.0;
    return {at, std::errc()};
  }
  std::string text = negative ? "-" : "";
  text += digits;
  text += 'e';
  text += std::to_string(exponent);
  const double parsed = std::strtod(text.c_str(), nullptr);
  // Out of range: the nearest double is an infinity, or zero although a digit was not.
  if (std::isinf(parsed) || parsed == 0) return {at, std::errc::result_out_of_range};
  value = parsed;
  return {at, std::errc()};
}

}  // namespace internal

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
      internal::ReadDouble(digits.data(), digits.data() + digits.size(), parsed);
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
        internal::ReadDouble(digits.data(), digits.data() + digits.size(), value);
    const bool number = result.ec == std::errc() && result.ptr == digits.data() + digits.size();
    // A NaN compares false both ways, so it is never in range.
    if (number && value >= min && value <= max) return std::nullopt;
    return Error{"must be between " + Shortest(min) + " and " + Shortest(max)};
  };
}

}  // namespace wavecast::cmdline
