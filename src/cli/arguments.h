// The command line's input name.
#ifndef PLIM_CLI_ARGUMENTS_H
#define PLIM_CLI_ARGUMENTS_H

// The name that means no input has been named, and the one for stdin.
extern const char NO_INPUT_NAME[];
extern const char STDIN_NAME[];

// The input name among the arguments after the program's own: the last one
// given, STDIN_NAME for an argument of the lead character ('-' or '/')
// alone, NO_INPUT_NAME when there is none. Every other argument that starts
// with a lead character is an option. The name points into argv and is
// never copied, so any length is kept.
const char* input_name(int argc, char** argv);

#endif
