// The indented line writer: the only way text reaches standard output.
#ifndef PLIM_OUTPUT_WRITER_H
#define PLIM_OUTPUT_WRITER_H

#include <cstdint>

#include "layout/format_state.h"
#include "platform/outstream.h"

// Characters of text before its first line feed or terminator.
inline int16_t text_width(const char* text) {
  const char* p = text;
  while (*p && *p != '\n') p++;
  return static_cast<int16_t>(p - text);
}

// Writes text, whose first line is width characters wide, at the current
// output position: wraps before a text that would pass column 80, indents
// a line that starts, then applies level_change.
void emit_measured_text(FormatState* state, const char* text, int width);

// Writes the line ends owed in pending_newlines and clears the count.
void flush_owed_newlines(FormatState* state);

// Writes text as emit_measured_text does. Most writes continue a line that
// has room for them; those are done here, inline, in one pass: the text is
// copied into the output block while it is measured, and the copy is taken
// back (the block is not yet written) when the text does not fit or holds a
// line feed.
inline void emit_text(FormatState* state, const char* text) {
  OutStream* out = state->output;
  if (out->end - out->pos < TOKEN_TEXT_SIZE) return emit_measured_text(state, text, text_width(text));
  unsigned char* to = out->pos;
  const char* p = text;
  while (*p && *p != '\n') *to++ = static_cast<unsigned char>(*p++);
  int width = static_cast<int>(p - text);
  int column = state->out_column;
  if (column > 0 && column + width <= 80 && *p == 0 && state->level_change == 0) {
    out->pos = to;
    state->out_column = static_cast<int16_t>(column + width);
    return;
  }
  emit_measured_text(state, text, width);
}

inline void flush_newlines(FormatState* state) {
  if (state->pending_newlines != 0) flush_owed_newlines(state);
}

#endif
