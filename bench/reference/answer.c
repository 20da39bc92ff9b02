/* The floor of a completion request or a script, which write no start-up line: the whole answer
   to `wavecast __complete ""` in one write, and its closing line on standard error. */
#include <unistd.h>

static const char kAnswer[] =
    "completion\tGenerate the autocompletion script for the specified shell\n"
    "help\tHelp about any command\n"
    "version\tPrint the version number of wavecast\n"
    ":4\n";
static const char kClosing[] = "Completion ended with directive: ShellCompDirectiveNoFileComp\n";

int main(void) {
  if (write(STDOUT_FILENO, kAnswer, sizeof kAnswer - 1) < 0) return 1;
  if (write(STDERR_FILENO, kClosing, sizeof kClosing - 1) < 0) return 1;
  return 0;
}
