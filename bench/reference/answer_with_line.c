/* The floor of a command that writes the start-up line: the coloured line with the local time
   (localtime_r, so the zone file is read when TZ is unset) in one write, then the same answer
   as answer.c. */
#include <stdio.h>
#include <time.h>
#include <unistd.h>

static const char kAnswer[] =
    "completion\tGenerate the autocompletion script for the specified shell\n"
    "help\tHelp about any command\n"
    "version\tPrint the version number of wavecast\n"
    ":4\n";
static const char kClosing[] = "Completion ended with directive: ShellCompDirectiveNoFileComp\n";

int main(void) {
  time_t now = time(NULL);
  struct tm local;
  char line[96];
  int length;
  localtime_r(&now, &local);
  length = snprintf(line, sizeof line,
                    "\x1b[1;34;40m%04d-%02d-%02d %02d:%02d:%02d[main] hello world\x1b[0m\n",
                    local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec);
  if (length <= 0 || write(STDOUT_FILENO, line, (size_t)length) < 0) return 1;
  if (write(STDOUT_FILENO, kAnswer, sizeof kAnswer - 1) < 0) return 1;
  if (write(STDERR_FILENO, kClosing, sizeof kClosing - 1) < 0) return 1;
  return 0;
}
