// Checks on values that a conversion accepted: a number within a range, a path that names an
// existing file or folder, or a function of the program's own; on flags through Flag::check,
// on positional arguments through the argument rule ArgCheck. Floating-point ranges are in
// float_value.h, with the float kind.
//
// A check is given the value's text form and returns what the value must be; the layer puts
// that into its message:
//   invalid argument "70000" for "-p, --port" flag: must be between 1 and 65535
//   invalid argument "x" for "tool open": must be an existing file
#pragma once

#include <cstddef>
#include <cstdint>

#include "wavecast/cmdline/command.h"
#include "wavecast/cmdline/flags.h"

namespace wavecast::cmdline {

// A decimal integer from `min` to `max`, both included; for int and count flags:
//   InRange(1, 65535): 8080 -> accepted   0, 70000, x -> must be between 1 and 65535
ValueCheck InRange(std::int64_t min, std::int64_t max);

// A path to something that exists and is not a folder (a regular file, a device, a pipe):
//   missing.txt, a folder -> must be an existing file
ValueCheck ExistingFile();

// A path to an existing folder:
//   rooms.txt, missing -> must be an existing folder
ValueCheck ExistingFolder();

// An argument rule that runs `check` on the positional argument at `index`, when there is one;
// how many there are is another rule's matter, so combine the two with MatchAll:
//   MatchAll({ExactArgs(1), ArgCheck(0, ExistingFile())})
//   tool open x -> invalid argument "x" for "tool open": must be an existing file
ArgRule ArgCheck(std::size_t index, ValueCheck check);

}  // namespace wavecast::cmdline
