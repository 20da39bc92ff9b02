// Filling a completion script template: one fixed text with numbered placeholders, filled in
// one step. The templates are the project's own files, checked against their arguments when the
// program is built (FirstMisfit in a static_assert); a placeholder that still does not fit at
// run time is a programming error and stops the program.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace wavecast::cmdline {

// One argument of a template: a text, or a number for %d.
class TemplateArg {
 public:
  TemplateArg() = default;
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

// The placeholder that starts at a '%' of a template.
struct Placeholder {
  std::size_t end = 0;  // one past its last byte
  bool wellFormed = false;
  bool percent = false;  // "%%", one literal percent sign
  bool left = false;     // padded on the right ("-")
  std::size_t width = 0;
  std::size_t index = 0;  // the argument's number from 1, or 0 for the next argument
  bool number = false;    // %d rather than %s
};

// Reads the placeholder whose '%' is at `percent`:
//   "%%"       -> a literal percent sign
//   "%-36[1]s" -> argument 1 as text, padded on the right to 36
//   "%[3]d"    -> argument 3 as a number
//   "%x"       -> not well formed
constexpr Placeholder ReadPlaceholder(std::string_view text, std::size_t percent) {
  Placeholder p;
  std::size_t pos = percent + 1;
  auto readNumber = [&] {
    std::size_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + static_cast<std::size_t>(text[pos] - '0');
      ++pos;
    }
    return value;
  };
  if (pos < text.size() && text[pos] == '%') {
    p.end = pos + 1;
    p.wellFormed = p.percent = true;
    return p;
  }
  p.left = pos < text.size() && text[pos] == '-';
  if (p.left) ++pos;
  p.width = readNumber();
  if (pos < text.size() && text[pos] == '[') {
    ++pos;
    p.index = readNumber();
    if (p.index == 0 || pos >= text.size() || text[pos] != ']') return p;
    ++pos;
  }
  if (pos >= text.size() || (text[pos] != 's' && text[pos] != 'd')) return p;
  p.number = text[pos] == 'd';
  p.end = pos + 1;
  p.wellFormed = true;
  return p;
}

// The offset of the first '%' of `text` at or after `from`, or npos. A loop of its own rather
// than string_view::find, which the undefined-behaviour sanitizer's null checks keep from being
// a constant expression.
constexpr std::size_t NextPercent(std::string_view text, std::size_t from) {
  for (std::size_t pos = from; pos < text.size(); ++pos) {
    if (text[pos] == '%') return pos;
  }
  return std::string_view::npos;
}

// The byte offset of the first placeholder of `text` that is not well formed, takes an
// argument that `numbers` does not have, or wants a number for a text or a text for a number
// (numbers[i] tells whether argument i + 1 is a number); npos when every placeholder fits.
//   "%[2]d"  {text, number} -> npos
//   "%[2]s"  {text, number} -> 0
//   "a %[3]s" {text, number} -> 2
constexpr std::size_t FirstMisfit(std::string_view text, std::span<const bool> numbers) {
  std::size_t next = 0;  // the argument that a plain %s takes, from 0
  for (std::size_t pos = NextPercent(text, 0); pos != std::string_view::npos;) {
    const Placeholder p = ReadPlaceholder(text, pos);
    if (!p.wellFormed) return pos;
    if (!p.percent) {
      if (p.index != 0) next = p.index - 1;
      if (next >= numbers.size() || numbers[next] != p.number) return pos;
      ++next;
    }
    pos = NextPercent(text, p.end);
  }
  return std::string_view::npos;
}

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

// The same, appended to `out`, so that a text filled from several templates is built in one
// buffer.
void AppendFilledTemplate(std::string& out, std::string_view text,
                          std::span<const TemplateArg> args);

}  // namespace wavecast::cmdline
