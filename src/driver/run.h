// The formatting run: walks the input token by token.
#ifndef PLIM_DRIVER_RUN_H
#define PLIM_DRIVER_RUN_H

#include <cstdint>

struct FormatState;

// Formats state->input to state->output. Expects the streams and the
// option fields set; returns 0 when the input was formatted to its end, 1
// when the run stopped on an input error.
int16_t run_formatter(FormatState* state);

#endif
