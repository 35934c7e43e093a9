#include "output/writer.h"

#include <cstring>

#include "core/format_state.h"
#include "core/limits.h"

enum { MAX_INDENTATION = 60, CAPPED_COLUMNS = 40 };

// Columns of indentation for a line that starts with a text of this width.
static int indentation_for(const FormatState* s, const char* text, int width) {
  int levels = s->level + s->extra_level + (s->at_statement_start == 0 ? 1 : 0);
  if (levels < 0) levels = 0;
  int indentation = levels * s->indent_width;
  // Past 40 columns, the levels beyond those that fit in 40 add 2 each.
  if (s->indent_width > 1 && indentation > CAPPED_COLUMNS) {
    int cap = CAPPED_COLUMNS / s->indent_width;
    indentation = cap * s->indent_width + 2 * (levels - cap);
  }
  if (indentation > MAX_INDENTATION) indentation = MAX_INDENTATION;
  // Levels come off one indent width at a time while the text would pass
  // column 80 and indentation is left; counted at once, since on deep code
  // most lines take a few off and a loop's exit is hard to predict.
  if (indentation > 0 && indentation + width > LINE_WIDTH) {
    int w = s->indent_width;  // positive, as indentation is
    int to_fit = (indentation + width - LINE_WIDTH + w - 1) / w;
    int to_zero = (indentation + w - 1) / w;
    indentation -= (to_fit < to_zero ? to_fit : to_zero) * w;
  }
  if (indentation < 0) indentation = 0;
  if (text[0] == '\n') indentation = 0;
  return indentation;
}

// Indentation with tabs, or where the block may be too full for one move.
static __attribute__((noinline)) int write_indentation_slow(FormatState* s, int indentation) {
  OutStream* out = &s->output;
  int column = 0;
  if (s->tab_width > 0) {
    // A tab for every full tab stop the indentation passes.
    int tabs = indentation / s->tab_width;
    out_fill(out, '\t', static_cast<size_t>(tabs));
    column = tabs * s->tab_width;
  }
  if (column < indentation) {
    out_fill(out, ' ', static_cast<size_t>(indentation - column));
    column = indentation;
  }
  return column;
}

int write_indentation(FormatState* s, const char* text, int width) {
  int indentation = indentation_for(s, text, width);
  OutStream* out = &s->output;
  // Blanks only, and room in the block: one fixed-size store of blanks, of
  // which the indentation (never more than 60) is kept.
  if (s->tab_width > 0 || out->end - out->pos < 64) return write_indentation_slow(s, indentation);
  memset(out->pos, ' ', 64);
  out->pos += indentation;
  return indentation;
}

// Writes the lines of a text after its first line feed, as they stand;
// returns the column after them.
static __attribute__((noinline)) int write_later_lines(FormatState* s, const char* p) {
  int column = 0;
  for (; *p; p++) {
    out_putc(&s->output, *p);
    if (*p == '\n') {
      column = 0;
      s->extra_level = 0;
    } else {
      column++;
    }
  }
  return column;
}

void emit_measured_text(FormatState* s, const char* text, int width) {
  OutStream* out = &s->output;
  int column = s->out_column;
  if (column > 0 && column + width > LINE_WIDTH) {
    out_putc(out, '\n');
    s->extra_level = 0;
    column = 0;
  }
  if (column == 0) column = write_indentation(s, text, width);
  out_write(out, text, static_cast<size_t>(width));
  column += width;
  if (text[width] == '\n') {
    out_putc(out, '\n');
    s->extra_level = 0;
    column = write_later_lines(s, text + width + 1);
  }
  s->out_column = cap_int16(column);
  apply_level_change(s);
}

void flush_owed_newlines(FormatState* s) {
  for (int i = 0; i < s->pending_newlines; i++) emit_line_end(s);
  s->pending_newlines = 0;
}
