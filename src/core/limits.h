// Fixed sizes of the layout, and the arithmetic that keeps 16-bit counts
// and columns within their range.
#ifndef PLIM_CORE_LIMITS_H
#define PLIM_CORE_LIMITS_H

#include <cstdint>

// Output lines hold 80 columns; the rules and the writer all measure
// against this one width.
constexpr int LINE_WIDTH = 80;

// v held within the 16-bit range: columns, counts and widths that input can
// drive without bound stop at the limit instead of wrapping.
inline int16_t clamp_int16(int v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// The same for a value that is never negative, such as a column: one test
// on the path of every token.
inline int16_t cap_int16(int v) { return static_cast<int16_t>(v < INT16_MAX ? v : INT16_MAX); }

inline int16_t add_saturated(int16_t a, int b) { return clamp_int16(a + b); }

// Block levels stay this far inside the 16-bit range, so that lowering
// level by 100 for one write and raising it again always returns it exactly.
constexpr int LEVEL_LIMIT = 32000;

inline int16_t add_to_level(int16_t level, int b) {
  int v = level + b;
  if (v > LEVEL_LIMIT) v = LEVEL_LIMIT;
  if (v < -LEVEL_LIMIT) v = -LEVEL_LIMIT;
  return static_cast<int16_t>(v);
}

// The column a tab that begins in column reaches, with a stop every width
// columns: the smallest multiple of width that is not below column.
inline int tab_stop_from(int column, int width) { return (column + width - 1) / width * width; }

#endif
