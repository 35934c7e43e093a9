#include "layout/rules.h"
#include "output/writer.h"

template <class Mode>
void format_token(LayoutState* s) {
  if (s->line_first_column == -1) s->line_first_column = s->cur->start_column;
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
    default:
      return default_rule<Mode>(s);
  }
}

template <class Mode>
void default_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  if (token_text<Mode>(s->cur)[0] == '\f') {
    write_at_column_0(s, [s] { emit_token<Mode>(s, s->cur); });
    return;
  }
  emit_blank<Mode>(s);
  emit_token<Mode>(s, s->cur);
}

LAYOUT_FOR_BOTH_MODES(format_token);
LAYOUT_FOR_BOTH_MODES(default_rule);
