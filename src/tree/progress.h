// The one-line progress display on a terminal's standard error.
#ifndef PLIM_TREE_PROGRESS_H
#define PLIM_TREE_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <cstdint>

struct Progress {
  bool enabled = false;  // stderr is a terminal
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point drawn;  // when the line was last drawn
  size_t width = 0;  // columns of the line on screen now, 0 when none is
};

// A display that starts its clock now; enabled only when stderr is a
// terminal.
Progress progress_start();

// Redraws the line (files done of total, MB/s) in place, once the run has
// taken a second (shorter runs show nothing), at most ten times a second
// unless the line was cleared.
void progress_draw(Progress* p, size_t done, size_t total, uint64_t bytes);

// Blanks the line, if one is shown, so that other text can be written.
void progress_clear(Progress* p);

#endif
