#include "driver/run.h"

#include "layout/rules.h"
#include "output/writer.h"
#include "tokens/scanner.h"
#include "tokens/window.h"

// Layout fields to their starting values; the sentinel token is current.
static void start_run(FormatState* s) {
  Token* sentinel = new_token();
  sentinel->kind = TK_NEWLINE;
  sentinel->text[0] = 0;
  sentinel->length = sentinel->width = 0;
  sentinel->start_column = 0;
  s->cur = sentinel;
  s->prev = nullptr;
  s->out_column = s->level = s->extra_level = s->pending_newlines = 0;
  s->paren_depth = s->brace_depth = s->after_close_brace = s->stop = 0;
  s->level_change = 0;
  s->at_statement_start = 1;
  s->last_kind = ';';
  s->line_first_column = s->prev_line_first_column = -1;
  s->comment_start_column = s->prev_comment_start_column = -1;
  s->last_comment_column = 0;
  s->next = nullptr;
  s->next_kind = s->prev_kind = TK_NEWLINE;
  s->comment_column = 0;
  scanner_reset(s->input);
}

int16_t run_formatter(FormatState* s) {
  start_run(s);
  for (;;) {
    if (s->prev) release_token(s->prev, 1);
    s->prev = s->cur;
    s->prev_kind = s->prev->kind;
    if (s->prev_kind != TK_NEWLINE && s->prev_kind != TK_BLOCK_COMMENT &&
        s->prev_kind != TK_LINE_COMMENT)
      s->last_kind = s->prev_kind;
    if (s->out_column == 0) {
      s->prev->kind = TK_NEWLINE;
      s->prev_kind = TK_NEWLINE;
    }
    s->level_change = 0;
    s->cur = next_token(s, s->input);
    if (s->cur->kind == TK_EOF) break;
    format_token(s);
    if (s->stop) break;
  }
  if (s->out_column > 0) emit_line_end(s);
  // The tokens still in the window go back too, so that a caller that
  // formats many inputs in one process keeps its memory constant.
  if (s->cur->next) free_token(s->cur->next);
  free_token(s->cur);
  free_token(s->prev);
  s->cur = s->prev = s->next = nullptr;
  return s->stop;
}
