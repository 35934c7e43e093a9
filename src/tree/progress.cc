/*
 * Keeps one status line on standard error by overwriting it in place: each draw begins and ends
 * with a carriage return, and the width it leaves behind tells the next draw or clear how many
 * columns to blank.
 */
#include "tree/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

Progress progress_start() {
  Progress p;
  p.enabled = isatty(STDERR_FILENO) == 1;
  p.start = std::chrono::steady_clock::now();
  return p;
}

void progress_draw(Progress* p, size_t done, size_t total, uint64_t bytes) {
  if (!p->enabled) return;
  auto now = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(now - p->start).count();
  if (seconds < 1.0) return;
  // After a clear the width is 0, which skips this limit, so the line comes back at the next call.
  if (p->width > 0 && now - p->drawn < std::chrono::milliseconds(100)) return;
  p->drawn = now;
  char line[128];
  int n = snprintf(line, sizeof line, "plim-tree: %zu of %zu files, %.1f MB/s", done, total,
                   static_cast<double>(bytes) / 1e6 / seconds);
  if (n < 0) return;
  // snprintf returns the length it wanted, so a cut line counts as 127 columns.
  size_t width = static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
  // Blanks over the end of a longer line drawn before, then back to the
  // line's start so that other text overwrites it.
  std::string text = "\r" + std::string(line, width);
  if (p->width > width) text += std::string(p->width - width, ' ');
  text += "\r";
  fputs(text.c_str(), stderr);
  p->width = width;
}

void progress_clear(Progress* p) {
  if (p->width == 0) return;
  fputs(("\r" + std::string(p->width, ' ') + "\r").c_str(), stderr);
  p->width = 0;
}
