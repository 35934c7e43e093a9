#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "output/writer.h"
#include "tokens/window.h"

// Under continuations_never_begin_lines, a block comment after the '{' on
// its input line may come before a token that must continue the line (a
// '#' after code): the comment rule writes the brace's line end, or not.
template <class Mode>
static bool line_end_waits_for_comment(const Token* next) {
  return Mode::continuations_never_begin_lines && next->kind == TK_BLOCK_COMMENT &&
         (next->flags & TOKEN_AFTER_CODE);
}

template <class Mode>
void open_brace_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  s->paren_depth = 0;
  s->at_statement_start = 1;
  const Token* next = next_token<Mode>(s);
  // A braced list's '{' stays on its line: the layout reads a list from a
  // '{' written tight after a name, which a line end would part.
  bool list = false;
  if constexpr (Mode::braced_lists_stay_on_line) list = s->layout.cur_role == ROLE_LIST;
  // A body that keeps the input's lines keeps its '{' on its line too, as
  // a lambda's does; inside one the input placed every '{'.
  bool keeps_lines = brace_keeps_input_lines<Mode>(s, next);
  if constexpr (Mode::short_bodies_keep_input_lines) s->brace_keeps_lines = keeps_lines;
  bool stays = list || keeps_lines || (Mode::short_bodies_keep_input_lines && (s->lines_watch & LINES_KEPT_BRACE));
  if constexpr (Mode::lambda_brace_stays_on_line)
    stays = stays || (s->lines_as_read && s->layout.cur_role == ROLE_LAMBDA_BODY);
  if (!s->opt_brace_same_line && next->kind != '}' && s->out_column != 0 &&
      s->opt_reformat && may_break_before<Mode>(s) && !stays)
    emit_line_end<Mode>(s);
  if (!s->opt_strip && s->out_column != 0) emit_blank<Mode>(s);
  s->level_change += 1;
  s->brace_depth = add_saturated(s->brace_depth, 1);
  emit_token<Mode>(s, s->cur);
  // Inside a body that keeps the input's lines its tokens end the lines;
  // a comment after the '{' on its line ends it.
  bool line_left = keeps_lines || comment_ends_brace_line<Mode>(s, next);
  if (next->kind != '}' && s->opt_reformat && !continues_line<Mode>(next) && !line_left) {
    if (line_end_waits_for_comment<Mode>(next))
      s->brace_line_end_owed = 1;
    else
      emit_line_end<Mode>(s);
  }
}

template <class Mode>
void close_brace_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  s->paren_depth = 0;
  s->at_statement_start = 1;
  // The brace stands at the outer level; with level_never_below_zero a
  // surplus '}' does not unindent what follows it.
  if (!Mode::level_never_below_zero || s->level > 0) s->level = add_to_level(s->level, -1);
  if (s->brace_depth > 0) s->brace_depth--;
  s->after_close_brace = 1;
  // In a body that keeps the input's lines the '}' begins a line where it
  // began one in the input: the line end is owed already.
  bool keeps_lines = Mode::short_bodies_keep_input_lines && (s->lines_watch & LINES_KEPT_BRACE);
  if (s->prev_kind != '{' && s->out_column != 0 && s->opt_reformat && may_break_before<Mode>(s) && !keeps_lines)
    emit_line_end<Mode>(s);
  else if (!s->opt_strip && s->out_column != 0)
    emit_blank<Mode>(s);
  bool ends_line = s->opt_reformat;
  if constexpr (Mode::else_joins_close_brace)
    if (ends_line && s->lines_as_read && s->opt_brace_same_line)
      ends_line = !brace_joins_next<Mode>(s, next_token<Mode>(s));
  // The '}' of a lambda or a braced list ends no line: what follows it,
  // as "});", goes on with its statement.
  if constexpr (Mode::inner_braces_end_no_line) {
    int role = s->layout.cur_role;
    if (role == ROLE_LAMBDA_BODY || role == ROLE_LIST) {
      ends_line = false;
      // Nor is it a block, which -b follows with an empty line at the top level.
      if (Mode::keeps_input_paragraphs && s->lines_as_read) s->after_close_brace = 0;
    }
  }
  if constexpr (Mode::class_brace_keeps_declarators)
    if (ends_line && brace_keeps_declarator<Mode>(s, next_token<Mode>(s))) {
      ends_line = false;
      s->after_close_brace = 0;
    }
  if constexpr (Mode::requirement_brace_keeps_its_line)
    if (ends_line && requirement_keeps_its_line<Mode>(s, next_token<Mode>(s))) ends_line = false;
  if (ends_line) s->pending_newlines = s->brace_depth == 0 ? 2 : 1;
  emit_token<Mode>(s, s->cur);
}

LAYOUT_FOR_BOTH_MODES(open_brace_rule);
LAYOUT_FOR_BOTH_MODES(close_brace_rule);
