/*
 * Turns command-line arguments into an Options value, starting from its defaults. Each argument
 * that begins with - or / goes to read_option, which picks the option by the second character and,
 * for the two width letters, reads a number after it. Arguments apply in order, so a later number
 * replaces an earlier one, while the switches can only be turned on.
 */
#include "run/options.h"

#include <climits>

#include "plim/plim.h"

static bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int read_option_number(const char* argument, int* value) {
  // "%*c%*c": the lead character and the letter, whatever they are.
  if (!argument[0] || !argument[1]) return 0;
  const char* p = argument + 2;
  while (is_space(*p)) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  long long v = 0;
  // Once v exceeds INT_MAX further digits are passed over but not added, so v cannot overflow
  // however long the number is.
  for (; *p >= '0' && *p <= '9'; p++)
    if (v <= INT_MAX) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return 1;
}

// A number after -i or -t, within 0..20, or fallback.
static int option_number(const char* argument, int current, int fallback) {
  int value = 0;
  if (!read_option_number(argument, &value)) return current;
  if (value < 0 || value > 20) return fallback;
  return value;
}

static void read_option(plim::Options* o, const char* argument) {
  switch (argument[1]) {
    case 't':
      // Both values are 8, so "-t" alone and "-t30" each give 8, even after an earlier "-t4".
      o->tab_width = option_number(argument, 8, 8);
      o->input_tab_width = o->tab_width;
      break;
    case 'i':
      // "-i" alone keeps the width set so far, but "-i25" gives 4.
      o->indent_width = option_number(argument, o->indent_width, 4);
      break;
    case 'l':
      o->brace_same_line = true;
      break;
    case 'c':
      o->keep_col1_comments = true;
      break;
    case 'x':
      o->strip = true;
      break;
    case 'b':
      o->reformat = true;
      break;
    case 'm':
      o->modern = true;
      break;
    default:
      break;  // the input "-", or a letter not in the table: no effect here
  }
}

plim::Options plim::options_from_arguments(const std::vector<std::string>& args) {
  Options o;
  for (const std::string& a : args)
    if (!a.empty() && (a[0] == '-' || a[0] == '/')) read_option(&o, a.c_str());
  return o;
}
