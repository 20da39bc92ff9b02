/*
 * Builds checks that look at the text of an already converted value. Each factory returns a lambda
 * that gives nullopt for a good value, or an Error holding just the phrase for what the value must
 * be. ArgCheck wraps such a check as an argument rule and puts the quoted word and the command
 * path before that phrase.
 */
#include "wavecast/cmdline/value_checks.h"

#include <sys/stat.h>

#include <charconv>
#include <string>
#include <utility>

#include "wavecast/cmdline/flag_values.h"
#include "wavecast/cmdline/flag_values_internal.h"
#include "wavecast/cmdline/text.h"

namespace wavecast::cmdline {

ValueCheck InRange(std::int64_t min, std::int64_t max) {
  return [min, max](std::string_view text) -> MaybeError {
    // from_chars reads a minus sign but no plus sign, so a leading plus has to go first.
    const std::string_view digits = internal::WithoutPlus(text);
    std::int64_t value = 0;
    const std::from_chars_result result =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Without the pointer test, "80x" would pass as 80. A number too large for 64 bits sets ec and
    // gets the same refusal as one out of range.
    const bool number = result.ec == std::errc() && result.ptr == digits.data() + digits.size();
    if (number && value >= min && value <= max) return std::nullopt;
    return Error{"must be between " + std::to_string(min) + " and " + std::to_string(max)};
  };
}

namespace {

// Follows links, as opening the path would.
bool StatPath(std::string_view path, struct stat& info) {
  // stat needs a terminated string, which a string_view does not promise, hence the copy.
  return ::stat(std::string(path).c_str(), &info) == 0;
}

}  // namespace

ValueCheck ExistingFile() {
  return [](std::string_view text) -> MaybeError {
    struct stat info {};
    if (StatPath(text, info) && !S_ISDIR(info.st_mode)) return std::nullopt;
    return Error{"must be an existing file"};
  };
}

ValueCheck ExistingFolder() {
  return [](std::string_view text) -> MaybeError {
    struct stat info {};
    if (StatPath(text, info) && S_ISDIR(info.st_mode)) return std::nullopt;
    return Error{"must be an existing folder"};
  };
}

ArgRule ArgCheck(std::size_t index, ValueCheck check) {
  return [index, check = std::move(check)](Command& cmd, const Args& args) -> MaybeError {
    if (index >= args.size()) return std::nullopt;
    MaybeError refusal = check(args[index]);
    if (!refusal) return std::nullopt;
    return Error{"invalid argument " + Quote(args[index]) + " for " + Quote(CommandPath(cmd)) +
                     ": " + refusal->text,
                 ErrorKind::kArgumentRule};
  };
}

}  // namespace wavecast::cmdline
