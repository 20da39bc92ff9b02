/* Runs a command with standard output and error sent to /dev/null and prints its peak resident
   set size in KiB, as the kernel reports it when the child ends.

     peak_rss PROGRAM [ARG...] */
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  struct rusage usage;
  int status = 0;
  pid_t child;
  if (argc < 2) {
    fprintf(stderr, "usage: peak_rss PROGRAM [ARG...]\n");
    return 2;
  }
  /* fork rather than vfork: the child's figure must not include this process's pages. */
  child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  if (wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
    return 2;
  printf("%ld\n", usage.ru_maxrss);
  return 0;
}
