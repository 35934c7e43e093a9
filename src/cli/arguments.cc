/*
 * Scans to the last argument, so later names replace earlier ones: "a.cc -" yields STDIN_NAME, "-
 * a.cc" yields a.cc.
 */
#include "cli/arguments.h"

const char NO_INPUT_NAME[] = "?";
const char STDIN_NAME[] = "-";

const char* input_name(int argc, char** argv) {
  const char* name = NO_INPUT_NAME;
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    if (a[0] != '-' && a[0] != '/')
      name = a;
    else if (a[1] == '\0')
      name = STDIN_NAME;
  }
  return name;
}
