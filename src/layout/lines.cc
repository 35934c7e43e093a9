#include "layout/lines.h"
#include "layout/rules.h"
#include "output/writer.h"
#include "tokens/window.h"

void end_input_line(LayoutState* s) {
  s->prev_line_first_column = s->line_first_column;
  s->prev_comment_start_column = s->comment_start_column;
  s->prev_line_tab_inside = s->line_tab_inside;
  s->line_tab_inside = 0;
  s->comment_start_column = -1;
  s->line_first_column = -1;
}

template <class Mode>
void unclosed_literal_rule(LayoutState* s) {
  word_rule<Mode>(s);
  if (!ends_in_backslash<Mode>(s->cur)) emit_line_end<Mode>(s);
  s->at_statement_start = 1;  // what follows is no continuation of it
  end_input_line(s);  // the line end it took never arrives as a token
}

template <class Mode>
void splice_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  s->blank_owed = 0;
  // A directive after a splice began its logical line at the splice; with
  // -b or -x the splice could follow code on its output line, which would
  // make the directive a '#' and tokens. So the splice begins a line.
  // But a lone backslash before it may end no line (a line end would make
  // it a splice too): there the directive gets a line of its own after the
  // splice's line instead. A NUL, form feed or vertical tab next may come
  // before a directive too: the same for a splice with no code before it
  // on its line.
  TokenKind next = next_token<Mode>(s)->kind;
  bool directive_next = next == TK_PREPROCESSOR;
  bool odd_blank_next = (next == 0 || next == '\f' || next == '\v') && !(s->cur->flags & TOKEN_CONTINUES_LINE);
  bool after_backslash = s->prev_kind == '\\';
  if ((directive_next || odd_blank_next) && s->out_column != 0 && !after_backslash) emit_line_end<Mode>(s);
  // Splices that a line end parted, read as a blank by -b or -x, stay
  // parted by one: with nothing between they would read as one splice.
  bool apart = s->cur->text[0] == ' ';
  if (apart && s->after_splice) emit_line_end<Mode>(s);
  // The blank that parts the splice from the token before it is left out
  // at a line's start, where the line end parts them.
  emit_lines_trimmed(s, s->cur, apart && s->out_column == 0 ? 1 : 0);
  // The next line's indentation, which the splice holds, parts it from a
  // token written after it on the line: a blank is owed for that. (A CR
  // last ends a LF CR line end, not indentation.)
  const Token* t = s->cur;
  char last = t->length > 0 ? t->text[t->length - 1] : '\n';
  s->after_splice = last != '\n' && last != '\r' ? 2 : 1;
  if (directive_next && after_backslash) {
    emit_line_end<Mode>(s);
    s->after_splice = 0;
  }
}

// The caller of the run reports the error; the rule only ends the run.
void error_rule(LayoutState* s) { s->stop = 1; }

template void splice_rule<ModernMode>(LayoutState*);
template void unclosed_literal_rule<ModernMode>(LayoutState*);
