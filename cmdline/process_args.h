// The process's command-line arguments, as the layer reads them.
//
// main takes no parameters and calls Execute with none: running the command line is the
// layer's business, and the program's entry point stays the same for every tree built on it.
// So the layer takes the arguments itself, from a hook that the C library runs before main and
// hands them to. glibc does that; a C library that runs such hooks without arguments (musl)
// would leave the program blind to its command line, so building against one stops with a
// compile error instead.
#pragma once

#include <string>
#include <vector>

namespace wavecast::cmdline {

// The process's arguments after the program name, each exactly as received; empty before the
// C library has run the hook (only code that runs ahead of it, in another initialiser, can see
// that).
std::vector<std::string> ProcessArgs();

}  // namespace wavecast::cmdline
