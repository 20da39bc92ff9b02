// Start-up latency benchmark: runs the program many times per command line and reports the
// median and mean wall time of a whole run, next to a baseline process that does nothing, so the
// figures read as "cost over starting a process at all". Reports only; it asserts nothing.
//
//   startup_bench PATH-TO-WAVECAST [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Figures {
  double medianUs;
  double meanUs;
};

// Runs `argv` `runs` times with stdout and stderr sent to /dev/null.
Figures Measure(const std::vector<std::string>& argv, int runs) {
  std::vector<char*> cargv;
  for (const std::string& arg : argv)
    cargv.push_back(const_cast<char*>(arg.c_str()));
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) != 0) {
      std::perror("posix_spawn");
      std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  posix_spawn_file_actions_destroy(&actions);

  std::sort(samples.begin(), samples.end());
  double sum = 0;
  for (double s : samples)
    sum += s;
  return {samples[samples.size() / 2], sum / static_cast<double>(samples.size())};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PATH-TO-WAVECAST [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;

  const std::vector<std::vector<std::string>> cases = {
      {"/bin/true"},       {program},        {program, "version"},
      {program, "--help"}, {program, "foo"}, {program, "__complete", ""},
  };
  std::printf("%-40s %12s %12s\n", "command line", "median us", "mean us");
  for (const auto& command : cases) {
    Measure(command, runs / 10 + 1);  // warm the page cache
    Figures f = Measure(command, runs);
    std::string label;
    for (const std::string& word : command)
      label += (label.empty() ? "" : " ") + word;
    if (label.size() > 40) label = "..." + label.substr(label.size() - 37);
    std::printf("%-40s %12.1f %12.1f\n", label.c_str(), f.medianUs, f.meanUs);
  }
  return 0;
}
