// The formatting run: its record and the loop that walks the input token
// by token.
#ifndef PLIM_RUN_RUN_H
#define PLIM_RUN_RUN_H

#include <cstdint>

#include "layout/layout_state.h"
#include "plim/plim.h"
#include "run/regions.h"

// The one record of a formatting run: the layout's record (over the token
// window and its scanner, and the writer and its output) and what the run
// itself keeps. Every layer works on its own part through a pointer;
// nothing of a run lives anywhere else.
struct FormatState : LayoutState {
  // The run loop of the run's mode, the one place the -m option picks a
  // mode type; set by set_options.
  int16_t (*run_loop)(FormatState* state);
  long error_line;             // where the token of an input error starts
  int error_column;
  RegionState regions;         // keeps_regions: the lines left as they stand
};

// Whether every width lies within 0..20 (an indent width of -1 is taken
// too, as the command's -x sets it).
bool widths_in_range(const plim::Options& options);

// The option fields of state from options, and the mode; regions are kept
// under -m unless keep_regions is false. Returns false, changing nothing,
// when a width is out of range.
bool set_options(FormatState* state, const plim::Options& options, bool keep_regions = true);

// Formats state's input to its output, both opened, with the option
// fields set. Returns 0 when the input was formatted to its end, 1 when
// the run stopped on an input error. The output is flushed.
int16_t run_formatter(FormatState* state);

#endif
