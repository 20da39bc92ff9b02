/*
 * Expands the placeholders of a template in a single left-to-right pass. Literal text is copied up
 * to each percent sign, then the optional parts of the placeholder are read in a fixed order and
 * one argument is appended with its padding. Text that came from an argument is not scanned again,
 * so a percent sign in it stays as it is.
 */
#include "cmdline/script_template.h"

#include "cmdline/error.h"

namespace wavecast::cmdline {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a decimal number at `pos`, advancing past it; 0 when there is none.
std::size_t ReadNumber(std::string_view text, std::size_t& pos) {
  std::size_t value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    value = value * 10 + static_cast<std::size_t>(text[pos] - '0');
    ++pos;
  }
  return value;
}

// Width is measured in code points: continuation bytes do not count.
std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// `start` is the offset of the percent sign, and the message quotes at most 12 bytes from there.
[[noreturn]] void BadPlaceholder(std::string_view text, std::size_t start) {
  Panic("bad template placeholder at byte " + std::to_string(start) + ": " +
        std::string(text.substr(start, 12)));
}

}  // namespace

std::string FillTemplate(std::string_view text, std::initializer_list<TemplateArg> args) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t next = 0;  // index of the argument that a plain %s takes
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t percent = text.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, percent - pos));
    pos = percent + 1;
    if (pos < text.size() && text[pos] == '%') {
      out += '%';
      ++pos;
      continue;
    }
    const bool left = pos < text.size() && text[pos] == '-';
    if (left) ++pos;
    const std::size_t width = ReadNumber(text, pos);
    if (pos < text.size() && text[pos] == '[') {
      ++pos;
      const std::size_t index = ReadNumber(text, pos);
      // Indexes count from 1, so 0 has to stop here: `index - 1` would wrap round. An empty %[]s
      // also reads as 0.
      if (index == 0 || pos >= text.size() || text[pos] != ']') BadPlaceholder(text, percent);
      ++pos;
      next = index - 1;
    }
    if (pos >= text.size() || (text[pos] != 's' && text[pos] != 'd')) {
      BadPlaceholder(text, percent);
    }
    const bool number = text[pos] == 'd';
    ++pos;
    if (next >= args.size()) BadPlaceholder(text, percent);
    const TemplateArg& arg = *(args.begin() + next);
    ++next;
    if (arg.IsNumber() != number) BadPlaceholder(text, percent);
    const std::size_t length = CodePoints(arg.Text());
    // Compared first because the subtraction is unsigned: width 5 and "é" (length 1) give 4
    // blanks, width 0 gives none.
    const std::size_t padding = width > length ? width - length : 0;
    if (!left) out.append(padding, ' ');
    out += arg.Text();
    if (left) out.append(padding, ' ');
  }
  return out;
}

}  // namespace wavecast::cmdline
