#include "cli/usage.h"

#include <cstdio>

#include "cli/console.h"

void show_usage() {
  static const char* const lines[] = {
      "Format:   plim [- | filename] [-in] [-tn] [-b] [-x]\n\n",
      "   -    is used when input is from standard input\n",
      "\n",
      "   -in  is used to change the indentation value. It defaults to 4.\n",
      "        e.g. -i8 for indentation of 8 per block\n",
      "\n",
      "   -tn  to insert tab characters. n is optional and represents character\n"
      "       positions represented by a single tab character. defaults to 8\n",
      "\n",
      "   -c   do not indent comments starting in column 1\n\n",
      "   -l   do not put new line before left brace (with -b option)\n\n",
      "   -b   ignore current formatting - reformat completely\n",
      "\n",
      "   -x   remove all formatting and comments\n",
      "\n",
      "Output is to standard output. Output filename must NOT be the same as the\n"
      "input filename. Always keep a backup copy of source files\n",
      "\n",
      "Hit any character to continue...",
      "\n",
  };
  for (const char* line : lines) fputs(line, stderr);
  fflush(stdout);
  fflush(stderr);
  console_wait_key();
  fputs("Designed to conform with release 1.2 of C++. ", stderr);
  fflush(stderr);
}
