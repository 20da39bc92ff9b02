/* The floor of every run: a statically linked C program that starts and exits. */
int main(void) {
  return 0;
}
