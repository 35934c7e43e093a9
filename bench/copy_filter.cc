// The floor for plim's speed: a character-at-a-time copy from standard
// input to standard output.
#include <cstdio>

int main() {
  int c;
  while ((c = getc_unlocked(stdin)) != EOF) putc_unlocked(c, stdout);
  return 0;
}
