#include <cstring>

#include "layout/rules.h"
#include "output/writer.h"

template <class Mode>
static void dispatch(LayoutState* s) {
  switch (s->cur->kind) {
    case '{':
      return open_brace_rule<Mode>(s);
    case '}':
      return close_brace_rule<Mode>(s);
    case TK_PREPROCESSOR:
      return preprocessor_rule<Mode>(s);
    case ')':
    case ']':
      return close_paren_rule<Mode>(s);
    case '(':
    case '[':
      return open_paren_rule<Mode>(s);
    case TK_OPERATOR:
    case TK_SCOPE:
      return operator_rule<Mode>(s);
    case TK_STAR:
      return star_rule<Mode>(s);
    case TK_INCDEC:
      return incdec_rule<Mode>(s);
    case TK_COLON:
      return colon_rule<Mode>(s);
    case TK_WORD:
    case TK_NUMBER:
    case TK_STRING:
    case TK_CHAR:
      return word_rule<Mode>(s);
    case ';':
      return semicolon_rule<Mode>(s);
    case ',':
      return comma_rule<Mode>(s);
    case TK_DOT:
    case TK_ARROW:
      return dot_rule<Mode>(s);
    case TK_BLOCK_COMMENT:
      return block_comment_rule<Mode>(s);
    case TK_LINE_COMMENT:
      return line_comment_rule<Mode>(s);
    case TK_NEWLINE:
      return newline_rule<Mode>(s);
    case TK_ERROR:
      return error_rule(s);
    case TK_SPLICE:
      if constexpr (Mode::splices) return splice_rule<Mode>(s);
      [[fallthrough]];  // no such token where there are no splices
    case TK_UNCLOSED:
      if constexpr (Mode::unclosed_quotes_end_at_line_end) return unclosed_literal_rule<Mode>(s);
      [[fallthrough]];  // no such token where quotes must close
    default:
      return default_rule<Mode>(s);
  }
}

template <class Mode>
void format_token(LayoutState* s) {
  if (s->line_first_column == -1) s->line_first_column = s->cur->start_column;
  if constexpr (Mode::continuations_never_begin_lines) {
    const Token* t = s->cur;
    if ((t->flags & TOKEN_CONTINUES_LINE) | t->dropped_lines | s->module_word_line) before_token_rule<Mode>(s);
    dispatch<Mode>(s);
    s->glue = 0;  // a rule that writes cur by other means than emit_token
  } else {
    dispatch<Mode>(s);
  }
}

// Form feeds, vertical tabs and NULs, which compilers read as blanks, so
// that a directive may follow them on their line.
static bool is_odd_blank(TokenKind k) { return k == '\f' || k == '\v' || k == 0; }

template <class Mode>
void default_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  TokenKind kind = s->cur->kind;
  bool odd_only = false;
  if constexpr (Mode::directive_only_at_line_start)
    // A line a splice continues has the code before the splice, when there
    // was some (the splice then continues the line).
    odd_only = is_odd_blank(kind) &&
               ((s->out_column == 0 && !(s->after_splice && (s->prev->flags & TOKEN_CONTINUES_LINE))) ||
                                      (s->odd_blanks_line && is_odd_blank(s->written_kind)));
  if (token_text<Mode>(s->cur)[0] == '\f') {
    write_at_column_0(s, [s] { emit_token<Mode>(s, s->cur); });
  } else {
    // The character U+FEFF first in the output would be read as a
    // byte-order mark, which compilers pass over: a line end goes first.
    if (Mode::keeps_byte_order_mark && nothing_written(s) && s->cur->length >= 3 &&
        memcmp(s->cur->text, "\xEF\xBB\xBF", 3) == 0)
      emit_line_end<Mode>(s);
    emit_blank<Mode>(s);
    emit_token<Mode>(s, s->cur);
  }
  if constexpr (Mode::directive_only_at_line_start) s->odd_blanks_line = odd_only;
}

LAYOUT_FOR_BOTH_MODES(format_token);
LAYOUT_FOR_BOTH_MODES(default_rule);
