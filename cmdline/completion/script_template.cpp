/*
 * Copies a template into a buffer and replaces its placeholders on the way. The loop alternates
 * between the literal text up to the next '%' and one placeholder decoded by ReadPlaceholder,
 * while a running index picks the argument; FillTemplate runs it on a fresh string. A placeholder
 * that does not fit its argument ends in Panic, so no caller gets a half-filled text.
 */
#include "wavecast/cmdline/completion/script_template.h"

#include "wavecast/cmdline/error.h"

namespace wavecast::cmdline {

namespace {

// Width is measured in code points: continuation bytes do not count.
std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

[[noreturn]] void BadPlaceholder(std::string_view text, std::size_t start) {
  Panic("bad template placeholder at byte " + std::to_string(start) + ": " +
        std::string(text.substr(start, 12)));
}

}  // namespace

void AppendFilledTemplate(std::string& out, std::string_view text,
                          std::span<const TemplateArg> args) {
  std::size_t next = 0;  // index of the argument that a plain %s takes
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t percent = text.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, percent - pos));
    const Placeholder p = ReadPlaceholder(text, percent);
    if (!p.wellFormed) BadPlaceholder(text, percent);
    // Moved on before the %% branch continues, or the loop would read the same '%' again.
    pos = p.end;
    if (p.percent) {
      out += '%';
      continue;
    }
    // A numbered placeholder also resets the running index: after %[3]s a plain %s takes argument
    // 4.
    if (p.index != 0) next = p.index - 1;
    if (next >= args.size()) BadPlaceholder(text, percent);
    const TemplateArg& arg = args[next];
    ++next;
    if (arg.IsNumber() != p.number) BadPlaceholder(text, percent);
    // Most placeholders have no width, and then nothing needs counting.
    const std::size_t length = p.width == 0 ? 0 : CodePoints(arg.Text());
    // Compared first because the unsigned subtraction would wrap: width 4 with "ab" pads 2, width
    // 1 pads 0.
    const std::size_t padding = p.width > length ? p.width - length : 0;
    if (!p.left) out.append(padding, ' ');
    out += arg.Text();
    if (p.left) out.append(padding, ' ');
  }
}

std::string FillTemplate(std::string_view text, std::initializer_list<TemplateArg> args) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendFilledTemplate(out, text, std::span<const TemplateArg>(args.begin(), args.size()));
  return out;
}

}  // namespace wavecast::cmdline
