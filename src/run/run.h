// The formatting run: walks the input token by token.
#ifndef PLIM_RUN_RUN_H
#define PLIM_RUN_RUN_H

#include <cstdint>

#include "core/format_state.h"
#include "plim/plim.h"

// The option fields of state from options. Returns false, changing
// nothing, when a width lies outside 0..20 (an indent width of -1 is taken
// too, as the command's -x sets it).
bool set_options(FormatState* state, const plim::Options& options);

// Formats state's input to its output, both opened, with the option
// fields set. Returns 0 when the input was formatted to its end, 1 when
// the run stopped on an input error. The output is flushed.
int16_t run_formatter(FormatState* state);

#endif
