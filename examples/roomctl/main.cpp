// roomctl's entry point.
#include "commands.h"

int main() {
  roomctl::Execute();
  return 0;
}
