#include "layout/rules.h"
#include "output/writer.h"
#include "tokens/window.h"

template <class Mode>
void open_brace_rule(FormatState* s) {
  flush_newlines(s);
  s->paren_depth = 0;
  s->at_statement_start = 1;
  s->next = next_token<Mode>(s);
  if (!s->opt_brace_same_line && s->next->kind != '}' && s->out_column != 0 &&
      s->opt_reformat)
    emit_line_end(s);
  if (!s->opt_strip && s->out_column != 0) emit_blank<Mode>(s);
  s->level_change += 1;
  s->brace_depth = add_saturated(s->brace_depth, 1);
  emit_token<Mode>(s, s->cur);
  if (s->next->kind != '}' && s->opt_reformat) emit_line_end(s);
}

template <class Mode>
void close_brace_rule(FormatState* s) {
  flush_newlines(s);
  s->paren_depth = 0;
  s->at_statement_start = 1;
  // The brace stands at the outer level; under -m never below 0, so that a
  // surplus '}' does not unindent what follows it.
  if (!Mode::modern || s->level > 0) s->level = add_to_level(s->level, -1);
  if (s->brace_depth > 0) s->brace_depth--;
  s->after_close_brace = 1;
  if (s->prev_kind != '{' && s->out_column != 0 && s->opt_reformat)
    emit_line_end(s);
  else if (!s->opt_strip && s->out_column != 0)
    emit_blank<Mode>(s);
  if (s->opt_reformat) s->pending_newlines = s->brace_depth == 0 ? 2 : 1;
  emit_token<Mode>(s, s->cur);
}

LAYOUT_FOR_BOTH_MODES(open_brace_rule);
LAYOUT_FOR_BOTH_MODES(close_brace_rule);
