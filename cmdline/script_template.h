// Filling a completion script template: one fixed text with numbered placeholders, filled in
// one step. The templates are the project's own files, so a malformed placeholder is a
// programming error and stops the program; no input can cause it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace wavecast::cmdline {

// One argument of a template: a text, or a number for %d.
class TemplateArg {
 public:
  // Implicit by design, so that a call lists its arguments plainly.
  TemplateArg(std::string_view text) : text_(text) {}                             // NOLINT
  TemplateArg(const char* text) : text_(text) {}                                  // NOLINT
  TemplateArg(const std::string& text) : text_(text) {}                           // NOLINT
  TemplateArg(unsigned number) : text_(std::to_string(number)), number_(true) {}  // NOLINT

  const std::string& Text() const { return text_; }
  bool IsNumber() const { return number_; }

 private:
  std::string text_;
  bool number_ = false;
};

// Fills `text` with `args`. %s and %d take the next argument, %[n]s and %[n]d the n-th (from 1;
// the one after it is next), a width pads on the right with "-" or on the left without, and %%
// is one percent sign:
//   "%[2]s-%[1]s"     {a, b}    -> b-a
//   "%[1]s %s"        {a, b}    -> a b
//   "[%-4[1]s]"       {ab}      -> [ab  ]
//   "%[3]d%%"         {a, b, 7} -> 7%
// A placeholder of any other form, a number for %s or a text for %d, or an argument that does
// not exist stops the program.
std::string FillTemplate(std::string_view text, std::initializer_list<TemplateArg> args);

}  // namespace wavecast::cmdline
