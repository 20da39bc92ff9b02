#include "run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace wavecast::program {
namespace {

constexpr const char* kProgramPath = WAVECAST_BINARY;
constexpr const char* kDefaultPath = "PATH=/usr/local/bin:/usr/bin:/bin";

[[noreturn]] void ThrowErrno(int code, const char* what) {
  throw std::system_error(code, std::generic_category(), what);
}

// Closes the descriptor when it leaves scope, so a failed start leaks nothing.
class Fd {
 public:
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }

  int Get() const { return fd_; }
  int* Out() { return &fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A pipe whose ends are closed on exec; the child's copies made by dup2 stay open.
void MakePipe(Fd& readEnd, Fd& writeEnd) {
  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC) != 0) ThrowErrno(errno, "pipe2");
  *readEnd.Out() = fds[0];
  *writeEnd.Out() = fds[1];
  // A pipe end on descriptor 1 or 2 would be clobbered by the other dup2 in the child.
  if (fds[0] <= 2 || fds[1] <= 2) ThrowErrno(EBADF, "pipe on a standard descriptor");
}

// The argument or environment vector in the form exec expects; points into `texts`.
std::vector<char*> CStrings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Owns the spawn attributes and file actions for the lifetime of one start.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};

  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

// Sets up one standard stream of the child. For a sink other than the pipe the harness reads,
// the pipe's reading end is closed at once, so that Drain sees its end of file.
void ConnectStream(SpawnSetup& setup, Sink sink, int fd, Fd& readEnd, Fd& writeEnd) {
  switch (sink) {
    case Sink::kCaptured:
      posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), fd);
      return;
    case Sink::kFull:
      posix_spawn_file_actions_addopen(&setup.actions, fd, "/dev/full", O_WRONLY, 0);
      break;
    case Sink::kClosed:
      posix_spawn_file_actions_addclose(&setup.actions, fd);
      break;
    case Sink::kBrokenPipe:
      posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), fd);
      break;
  }
  readEnd.Close();
}

// The words of WAVECAST_PROGRAM_WRAPPER, or none.
std::vector<std::string> WrapperWords() {
  std::vector<std::string> words;
  const char* wrapper = std::getenv("WAVECAST_PROGRAM_WRAPPER");
  if (wrapper == nullptr) return words;
  std::istringstream in(wrapper);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// Reads both pipes until both reach end of file and the child has ended; whichever has data
// is read first. When `seconds` pass first, the child is killed. `exited` is a descriptor that
// becomes readable when the child ends (or -1: then the pipes' end stands for the child's).
void Drain(Fd& outRead, Fd& errRead, const Fd& exited, pid_t pid, int seconds, RunResult& result) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::array<pollfd, 3> polls{pollfd{outRead.Get(), POLLIN, 0}, pollfd{errRead.Get(), POLLIN, 0},
                              pollfd{exited.Get(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  std::array<char, 65536> buffer{};
  // poll passes over negative descriptors: a stream that is not captured is never read.
  int open = (outRead.Get() >= 0 ? 1 : 0) + (errRead.Get() >= 0 ? 1 : 0);
  while (open > 0 || polls[2].fd >= 0) {
    int waitMs = -1;
    if (!result.timedOut) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      waitMs = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
    }
    const int ready = poll(polls.data(), polls.size(), waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, "poll");
    }
    if (ready == 0) {
      kill(pid, SIGKILL);
      result.timedOut = true;
      continue;
    }
    if (polls[2].revents != 0) polls[2].fd = -1;
    for (std::size_t i = 0; i < sinks.size(); ++i) {
      if (polls[i].fd < 0 || polls[i].revents == 0) continue;
      const ssize_t got = read(polls[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0) {
        polls[i].fd = -1;  // poll ignores negative descriptors
        --open;
      } else if (errno != EINTR) {
        ThrowErrno(errno, "read");
      }
    }
  }
}

}  // namespace

bool ProgramIsWrapped() {
  return !WrapperWords().empty();
}

std::vector<std::string> DefaultEnv(const std::vector<std::string>& extra) {
  std::vector<std::string> env{kDefaultPath};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     Streams streams, const char* program) {
  if (program == nullptr) program = kProgramPath;
  std::vector<std::string> argvTexts = WrapperWords();
  const bool wrapped = !argvTexts.empty();
  argvTexts.push_back(program);
  argvTexts.insert(argvTexts.end(), args.begin(), args.end());
  std::vector<std::string> envTexts = env;
  // The sanitizer settings of the test run apply to the program too; it reads neither.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) envTexts.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> argv = CStrings(argvTexts);
  std::vector<char*> envp = CStrings(envTexts);

  Fd outRead, outWrite, errRead, errWrite;
  MakePipe(outRead, outWrite);
  MakePipe(errRead, errWrite);

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ConnectStream(setup, streams.out, STDOUT_FILENO, outRead, outWrite);
  ConnectStream(setup, streams.err, STDERR_FILENO, errRead, errWrite);
  // The test runner may have SIGPIPE ignored or signals blocked; the program should not
  // inherit either.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  sigset_t noMask;
  sigemptyset(&noMask);
  posix_spawnattr_setsigmask(&setup.attr, &noMask);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const int spawnError =
      wrapped ? posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), envp.data())
              : posix_spawn(&pid, program, &setup.actions, &setup.attr, argv.data(), envp.data());
  if (spawnError != 0) ThrowErrno(spawnError, "posix_spawn");
  // Only the child may hold the write ends, or the reads below never see end of file.
  outWrite.Close();
  errWrite.Close();

  Fd exited;
  *exited.Out() = pidfd_open(pid, 0);
  RunResult result;
  Drain(outRead, errRead, exited, pid, wrapped ? 10 * kRunTimeoutSeconds : kRunTimeoutSeconds,
        result);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) ThrowErrno(errno, "waitpid");
  }
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.termSignal = WTERMSIG(status);
  }
  return result;
}

}  // namespace wavecast::program
