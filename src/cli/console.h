// The console keystroke of the usage text.
#ifndef PLIM_CLI_CONSOLE_H
#define PLIM_CLI_CONSOLE_H

// Reads one key from the controlling terminal without echo and throws it
// away, restoring the terminal afterwards. Returns at once when the process
// has no terminal, so pipes and batch runs never wait. Never reads stdin.
void console_wait_key();

#endif
