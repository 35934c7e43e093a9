// Reading the command line's option arguments.
#ifndef PLIM_RUN_OPTIONS_H
#define PLIM_RUN_OPTIONS_H

// Reads the number of -i and -t as "%*c%*c%d" would, from the third
// character on. Returns 0 when no integer can be read; a value beyond the
// int range saturates at its limit.
int read_option_number(const char* argument, int* value);

#endif
