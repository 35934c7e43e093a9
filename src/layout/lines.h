// The line end's rule, inline in the run loops, which take one for each
// input line.
#ifndef PLIM_LAYOUT_LINES_H
#define PLIM_LAYOUT_LINES_H

#include "layout/rules.h"
#include "output/writer.h"

template <class Mode>
PLIM_INLINE void newline_rule(LayoutState* s) {
  end_input_line(s);
  flush_newlines<Mode>(s);
  // With strip_keeps_line_ends only -b reads line ends as blanks.
  bool kept = Mode::strip_keeps_line_ends && !s->opt_reformat;
  if ((s->opt_strip || s->opt_reformat) && !kept) {
    if (s->out_column > 0 && s->prev_kind != TK_NEWLINE) emit_blank<Mode>(s);
    return;
  }
  emit_line_end<Mode>(s);  // the token's text, a line feed
}

#endif
