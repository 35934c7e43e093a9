#include "layout/rules.h"
#include "output/writer.h"

void newline_rule(FormatState* s) {
  s->prev_line_first_column = s->line_first_column;
  s->prev_comment_start_column = s->comment_start_column;
  s->comment_start_column = -1;
  s->line_first_column = -1;
  flush_newlines(s);
  if (s->opt_strip || s->opt_reformat) {
    if (s->out_column > 0 && s->prev_kind != TK_NEWLINE) emit_char(s, ' ');
    return;
  }
  emit_line_end(s);  // the token's text, a line feed
}

void error_rule(FormatState* s) {
  s->stop = 1;
  out_puts(s->errors, "Error: Serious errors in input file\n");
  out_puts(s->errors, "       Possible missing end-comment or end-quote\n");
}
