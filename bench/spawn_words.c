/* Starts a program with a long generated argument list, which no shell command line or
   benchmark tool could pass on (one argument may hold at most 128 KiB):

     spawn_words PROGRAM COUNT LENGTH [FIXED...]

   runs PROGRAM FIXED... followed by COUNT words of LENGTH letters and one empty word. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  long count;
  long length;
  int fixed;
  char* word;
  char** args;
  long i;
  if (argc < 4) {
    fprintf(stderr, "usage: spawn_words PROGRAM COUNT LENGTH [FIXED...]\n");
    return 2;
  }
  count = atol(argv[2]);
  length = atol(argv[3]);
  fixed = argc - 4;
  word = malloc((size_t)length + 1);
  args = malloc(sizeof *args * (size_t)(count + fixed + 3));
  if (word == NULL || args == NULL || count < 0 || length < 0) return 2;
  memset(word, 'w', (size_t)length);
  word[length] = '\0';
  args[0] = argv[1];
  for (i = 0; i < fixed; ++i)
    args[1 + i] = argv[4 + i];
  for (i = 0; i < count; ++i)
    args[1 + fixed + i] = word;
  args[1 + fixed + count] = "";
  args[2 + fixed + count] = NULL;
  execv(argv[1], args);
  perror("execv");
  return 127;
}
