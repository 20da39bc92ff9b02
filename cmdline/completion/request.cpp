#include "wavecast/cmdline/completion/request.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "wavecast/cmdline/arg_rules.h"
#include "wavecast/cmdline/completion/candidates.h"
#include "wavecast/cmdline/completion/response.h"
#include "wavecast/cmdline/output.h"

namespace wavecast::cmdline {

namespace {

// Reports a failure inside a request: "[Debug] [Error] " and `message` (which ends in a
// newline) appended to the file named by BASH_COMP_DEBUG_FILE when that is set and not empty,
// then written to the run's standard error. A debug file that cannot be opened is skipped; a
// failed write to an opened one is fatal.
void ReportCompletionError(const Command& request, std::string_view message) {
  std::string line = "[Debug] [Error] ";
  line += message;
  const char* path = std::getenv("BASH_COMP_DEBUG_FILE");
  if (path != nullptr && *path != '\0') {
    // Not waiting on open: a FIFO without a reader then fails to open and is skipped like any
    // other file that cannot be opened, instead of blocking the Tab press.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) {
      MaybeError error = FdStream(fd, path).Write(line);
      ::close(fd);
      CheckFatal(request, error);
    }
  }
  (void)StandardErr(request).Write(line);
}

MaybeError RequestAction(Command& request, const Args& args) {
  // The argument rule guarantees the word being completed.
  const Args typed(args.begin(), args.end() - 1);
  CandidateResult found = ComputeCandidates(Root(request), typed, args.back());
  Command& completed = found.command != nullptr ? *found.command : request;
  if (found.error) ReportCompletionError(request, found.error->text + "\n");
  WriteResponse(completed, found.completions, CalledAs(request) != kRequestNoDescName);
  // Failures inside a request never fail the process.
  return std::nullopt;
}

}  // namespace

Resolution InstallRequestCommand(Command& root, const Args& args) {
  // Built in place: a temporary Command moved into make_unique costs a few hundred
  // instructions of start-up per command.
  std::unique_ptr<Command> request(new Command{
      .use = std::string(kRequestName) + " [command-line]",
      .aliases = {std::string(kRequestNoDescName)},
      .shortDesc = "Request shell completion choices for the specified command-line",
      .describe =
          [](const Command&) {
            return std::string(kRequestName) +
                   " is a special command that is used by the shell completion logic\n"
                   "to request completion choices for the specified command-line.";
          },
      .action = RequestAction,
      .argRule = MinimumArgs(1),
      .hidden = true,
      .flagsInUseLine = false,
      .flagParsing = false,
  });
  AddCommand(root, {request.get()});
  Resolution found = ResolveCommand(root, args);
  if (!found.error && found.command == request.get()) {
    root.owned.push_back(std::move(request));
  } else {
    RemoveCommand(root, {request.get()});
  }
  return found;
}

bool IsRequestCommand(const Command& cmd) {
  return Name(cmd) == kRequestName;
}

}  // namespace wavecast::cmdline
