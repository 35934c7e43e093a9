// The command line: option defaults, option arguments and the usage text.
#ifndef PLIM_DRIVER_OPTIONS_H
#define PLIM_DRIVER_OPTIONS_H

struct FormatState;

// The name that means no input has been named, and the one for stdin.
extern const char NO_INPUT_NAME[];
extern const char STDIN_NAME[];

// Option fields and input_tab_width to their defaults.
void set_option_defaults(FormatState* state);

// Reads every argument in turn and applies -x to the indent width. Returns
// the input name: the last one given, NO_INPUT_NAME when there was none.
// The name points into argv and is never copied, so any length is kept.
const char* read_arguments(FormatState* state, int argc, char** argv);

// Reads the number of -i and -t as "%*c%*c%d" would, from the third
// character on. Returns 0 when no integer can be read; a value beyond the
// int range saturates at its limit.
int read_option_number(const char* argument, int* value);

// Writes the usage text to standard error and waits for a key.
void show_usage();

#endif
