/*
 * Holds the command's two help texts and the code that writes them. The long help and the version
 * go to standard output as a requested result, with a status that reflects whether the write
 * worked. The short usage text goes to standard error and pauses for a key before its closing
 * line.
 */
#include "cli/usage.h"

#include <cstdio>
#include <cstring>

#include "cli/console.h"

// The extern declaration in usage.h gives this const array external linkage; without that include
// it would be local to this file.
const char plim_help[] =
    "usage: plim [- | FILE] [-iN] [-tN] [-b] [-l] [-c] [-x] [-m]\n"
    "       plim --help | --version\n"
    "\n"
    "Reformats C++ source text from FILE, or standard input, to standard output.\n"
    "\n"
    "  -      read standard input\n"
    "  FILE   read FILE; the last name given wins. An argument that starts with\n"
    "         '/' is an option: name a file by a relative name, or give it on\n"
    "         standard input\n"
    "  -iN    indent width N, 0 to 20 (default 4)\n"
    "  -tN    indent with tabs, a tab every N columns (default 8); input tabs\n"
    "         count every N columns too; -t0 indents with blanks only\n"
    "  -b     ignore the input's line breaks and reformat completely\n"
    "  -l     with -b, keep an opening brace on the line before it\n"
    "  -c     comments that start in input column 1 stay in column 0\n"
    "  -x     remove all comments and indentation and most blanks\n"
    "  -m     read today's C++ and never change the program; formatting the\n"
    "         output again changes nothing; combines with every other option.\n"
    "         The lines from a comment // plim off to a comment // plim on\n"
    "         (or /* plim off */, /* plim on */) are written as they stand\n"
    "\n"
    "Each option is an argument of its own; '/' may stand for '-'. Without any\n"
    "argument plim shows its usage text and waits for a key, so a filter must\n"
    "name - or a file. plim never writes a file: to format files in place, use\n"
    "plim-tree.\n"
    "\n"
    "Exit status: 0 formatted to the end; 1 otherwise, with the reason on\n"
    "standard error.\n";

bool show_help_or_version(int argc, char** argv, const char* version, int* status) {
  // With a second argument, as in "--help a.cc", neither word is special and the caller goes on to
  // read both as usual. *status is left untouched whenever false is returned.
  if (argc != 2) return false;
  if (strcmp(argv[1], "--help") == 0)
    fputs(plim_help, stdout);
  else if (strcmp(argv[1], "--version") == 0)
    printf("plim %s\n", version);
  else
    return false;
  *status = fflush(stdout) == 0 ? 0 : 1;
  // The flush before this matters: output may sit in the buffer until then, so a failed write
  // might otherwise go unnoticed.
  return true;
}

void show_usage() {
  // Entries are written back to back, so each carries its own line ends. Neighbouring literals
  // with no comma between them join into one entry.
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
  // The prompt has to be flushed before this call, which can block. Without a terminal it returns
  // at once and the closing line follows directly.
  console_wait_key();
  fputs("Designed to conform with release 1.2 of C++. ", stderr);
  fflush(stderr);
}
