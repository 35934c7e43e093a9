// The command's usage text.
#ifndef PLIM_CLI_USAGE_H
#define PLIM_CLI_USAGE_H

// Writes the usage text to standard error and waits for a key when a
// terminal is reachable.
void show_usage();

#endif
