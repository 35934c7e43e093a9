/*
 * Turns the command line into FormatState fields, the scanner's input_tab_width and an input name.
 * The defaults must be set before the arguments are read, since an option overwrites only its own
 * fields and a bare -i keeps the width already there. Arguments apply from left to right, so a
 * later one overrides an earlier one, except that -x settles the indent width after the loop.
 */
#include "driver/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "layout/format_state.h"
#include "platform/console.h"
#include "tokens/scanner.h"

const char NO_INPUT_NAME[] = "?";
const char STDIN_NAME[] = "-";

void set_option_defaults(FormatState* s) {
  s->indent_width = 4;
  s->tab_width = 0;
  s->opt_strip = s->opt_reformat = 0;
  s->opt_brace_same_line = s->opt_keep_col1_comments = 0;
  input_tab_width = 8;
}

static bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int read_option_number(const char* argument, int* value) {
  // "%*c%*c": the lead character and the letter, whatever they are.
  if (!argument[0] || !argument[1]) return 0;
  // Both skipped characters are known to be non-null, so p is at worst on the terminator.
  const char* p = argument + 2;
  while (is_space(*p)) p++;
  bool negative = false;
  // One sign at most is taken: "-i-3" gives -3, but "-i+-3" stops at the second sign and returns
  // 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  long long v = 0;
  // Once v passes INT_MAX further digits are skipped, so v stays below about 2.2e10 and cannot
  // overflow: 99999999999 stops at 9999999999 and is clamped below.
  for (; *p >= '0' && *p <= '9'; p++)
    if (v <= INT_MAX) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return 1;
}

// A number after -i or -t, within 0..20, or fallback.
static int16_t option_number(const char* argument, int16_t current, int16_t fallback) {
  int value = 0;
  // No number and a bad number differ: -i alone keeps the current width, -i25 gives 4.
  if (!read_option_number(argument, &value)) return current;
  if (value < 0 || value > 20) return fallback;
  return static_cast<int16_t>(value);
}

static void read_option(FormatState* s, const char* argument, const char** name) {
  switch (argument[1]) {
    case 't':
      // Passing 8 twice makes -t alone and -t25 both mean 8.
      s->tab_width = option_number(argument, 8, 8);
      input_tab_width = s->tab_width;
      break;
    case 'i':
      s->indent_width = option_number(argument, s->indent_width, 4);
      break;
    case 'l':
      s->opt_brace_same_line = 1;
      break;
    case 'c':
      s->opt_keep_col1_comments = 1;
      break;
    case 'x':
      s->opt_strip = 1;
      break;
    case 'b':
      s->opt_reformat = 1;
      break;
    // A lone lead character: argument[1] is the terminator.
    case '\0':
      *name = STDIN_NAME;
      break;
    default:
      break;  // a letter not in the table: no effect
  }
}

const char* read_arguments(FormatState* s, int argc, char** argv) {
  const char* name = NO_INPUT_NAME;
  for (int i = 1; i < argc; i++) {
    const char* argument = argv[i];
    if (argument[0] == '-' || argument[0] == '/')
      read_option(s, argument, &name);
    else
      name = argument;
  }
  // Done after the loop so that -x wins over -i in either order.
  if (s->opt_strip) s->indent_width = -1;
  return name;
}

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
