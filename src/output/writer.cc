#include "output/writer.h"

#include "layout/format_state.h"

enum { LINE_WIDTH = 80, MAX_INDENTATION = 60, CAPPED_COLUMNS = 40 };

int16_t text_width(const char* text) {
  const char* p = text;
  while (*p && *p != '\n') p++;
  return static_cast<int16_t>(p - text);
}

// Columns of indentation for a line that starts with a text of this width.
static int indentation_for(const FormatState* s, const char* text, int width) {
  int levels = s->level + s->extra_level + (s->at_statement_start == 0 ? 1 : 0);
  if (levels < 0) levels = 0;
  int indentation = levels * s->indent_width;
  if (s->indent_width > 1) {
    int cap = CAPPED_COLUMNS / s->indent_width;
    if (levels > cap) indentation = cap * s->indent_width + 2 * (levels - cap);
  }
  if (indentation > MAX_INDENTATION) indentation = MAX_INDENTATION;
  while (indentation > 0 && indentation + width > LINE_WIDTH)
    indentation -= s->indent_width;
  if (indentation < 0) indentation = 0;
  if (text[0] == '\n') indentation = 0;
  return indentation;
}

void emit_text(FormatState* s, const char* text) {
  OutStream* out = s->output;
  int width = text_width(text);
  if (s->out_column > 0 && s->out_column + width > LINE_WIDTH) {
    out_putc(out, '\n');
    s->extra_level = 0;
    s->out_column = 0;
  }
  int column = s->out_column;
  if (column == 0) {
    int indentation = indentation_for(s, text, width);
    if (s->tab_width > 0) {
      int w = s->tab_width;
      while ((column / w + 1) * w <= indentation) {
        out_putc(out, '\t');
        column = (column / w + 1) * w;
      }
    }
    while (column < indentation) {
      out_putc(out, ' ');
      column++;
    }
  }
  for (const char* p = text; *p; p++) {
    out_putc(out, *p);
    if (*p == '\n') {
      column = 0;
      s->extra_level = 0;
    } else if (column < INT16_MAX) {
      column++;
    }
  }
  s->out_column = static_cast<int16_t>(column);
  // Only a real change is clamped: a level lowered by 100 for one write
  // must come back exactly.
  if (s->level_change != 0) s->level = add_to_level(s->level, s->level_change);
  s->level_change = 0;
}

void flush_newlines(FormatState* s) {
  for (int i = 0; i < s->pending_newlines; i++) emit_text(s, "\n");
  s->pending_newlines = 0;
}
