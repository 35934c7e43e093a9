// The command's usage text.
#ifndef PLIM_CLI_USAGE_H
#define PLIM_CLI_USAGE_H

// Writes the usage text to standard error and waits for a key when a
// terminal is reachable.
void show_usage();

// The help text of plim --help.
extern const char plim_help[];

// plim --help and plim --version, each the one argument: writes the help
// text or "plim " and version to standard output and sets *status (0, or 1 when
// standard output cannot be written). Returns false for any other
// arguments, which are read as they always were.
bool show_help_or_version(int argc, char** argv, const char* version, int* status);

#endif
