// Where a command's messages go: its output and error streams, found through its ancestors,
// the print operations built on them, and the fatal error check.
//
// A command without a stream of its own uses its nearest ancestor's; when no ancestor has one
// either, each operation falls back to the default its name gives.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// The stream of the command or its nearest ancestor that has one: the output stream (standard
// output or standard error by default, as the name says) or the error stream.
OutputStream& OutOrStdout(const Command& cmd);
OutputStream& OutOrStderr(const Command& cmd);
OutputStream& ErrOrStderr(const Command& cmd);

// The standard output and standard error of the run under way on `cmd`'s tree: the streams
// that the run was given (see Streams in execute.h), else the process's. What a command writes
// straight to standard output, rather than to its output stream, goes here.
OutputStream& StandardOut(const Command& cmd);
OutputStream& StandardErr(const Command& cmd);

// Fills "%s" and "%v" with the next text of `args`; "%%" is one "%".
//   Format("Run '%v --help' for usage.\n", {"wavecast"}) -> Run 'wavecast --help' for usage.
std::string Format(std::string_view format, std::initializer_list<std::string_view> args);

// Print operations; their write failures are not reported. The first three write to the output
// stream, the others to the error stream; both default to standard error. The line forms join
// their texts with single blanks and end with a newline.
void Print(const Command& cmd, std::string_view text);
void PrintLn(const Command& cmd, std::initializer_list<std::string_view> texts);
void PrintF(const Command& cmd, std::string_view format,
            std::initializer_list<std::string_view> args);
void PrintErr(const Command& cmd, std::string_view text);
void PrintErrLn(const Command& cmd, std::initializer_list<std::string_view> texts);
void PrintErrF(const Command& cmd, std::string_view format,
               std::initializer_list<std::string_view> args);

// Does nothing without an error; otherwise writes "Error: <text>" and a newline to the
// process's standard error and ends the process with status 1.
void CheckFatal(const MaybeError& error);
// The same inside a run on `cmd`'s tree: the report goes to the run's standard error.
void CheckFatal(const Command& cmd, const MaybeError& error);

}  // namespace wavecast::cmdline
