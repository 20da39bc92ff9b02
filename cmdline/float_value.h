// The floating-point flag kind, its define function and its reader. It lives apart from the
// other kinds because the conversions of a double, from text and to its shortest text, add some
// 180 KB to a static program; a program without a float flag does not pay for them.
#pragma once

#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

// A double in decimal or scientific notation, "inf" and "nan" included; the text form is the
// shortest that reads back the same:
//   1.5 -> 1.5    2e3 -> 2000    .5 -> 0.5    1,5 -> ParseFloat: parsing "1,5": invalid syntax
class FloatValue final : public FlagValue {
 public:
  FloatValue(double* storage, double initial) : storage_(storage != nullptr ? storage : &own_) {
    *storage_ = initial;
  }
  std::string String() const override;
  MaybeError Set(std::string_view text) override;
  std::string_view Type() const override { return "float"; }
  double Get() const { return *storage_; }

 private:
  double* storage_;
  double own_ = 0;
};

Flag& DefineFloatFlag(FlagSet& set, std::string_view name, std::string_view shorthand,
                      double defaultValue, std::string_view usage, double* storage = nullptr);

// The parsed value of the command's float flag `name`, as GetInt reads an int flag.
double GetFloat(Command& cmd, std::string_view name);

// A number from `min` to `max`, both included, for a float flag (value_checks.h has the
// integer range); the bounds are written as the float kind writes values:
//   InFloatRange(0, 1.5): 0.5 -> accepted   2, nan, x -> must be between 0 and 1.5
ValueCheck InFloatRange(double min, double max);

}  // namespace wavecast::cmdline
