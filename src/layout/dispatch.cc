#include <cstring>

#include "layout/lines.h"
#include "layout/modern_fast.h"
#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "layout/words.h"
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

// The full steps for a token no short way takes, out of line: the short
// ways' caller then saves fewer registers per token.
template <class Mode>
static __attribute__((noinline)) void format_by_full_steps(LayoutState* s) {
  Reading r;
  modern_layout_before(s, &r);
  dispatch<Mode>(s);
  modern_layout_after(s, &r);
}

// With spaces_from_context the layout reads each token in its context
// before its rule, which then places it with the blank and level the
// layout chose, and takes it in after. Short ways (modern_fast.h) take the
// commonest tokens. Inline in the -m run loop (an instance apart from the
// default mode's): a token then pays no call's saved registers. The full
// steps stay out of line.
template <class Mode>
static PLIM_INLINE void format_in_context(LayoutState* s) {
  Reading r;
  int kind = s->cur->kind;
  switch (kind) {
    case TK_NEWLINE:
      fast_line_end_before(s, &r);
      newline_rule<Mode>(s);
      fast_line_end_after(s);
      return;
    case TK_WORD:
      if (!fast_word_before(s, &r)) break;
      unlabelled_word_rule<Mode>(s);
      fast_word_after(s, &r);
      return;
    case ',':
      if (!fast_separator_before(s, &r, SORT_COMMA)) break;
      comma_rule<Mode>(s);
      if (!fast_comma_after(s, &r)) modern_layout_after(s, &r);
      return;
    case ';':
      if (!fast_separator_before(s, &r, SORT_SEMICOLON)) break;
      semicolon_rule<Mode>(s);
      if (!fast_semicolon_after(s, &r)) modern_layout_after(s, &r);
      return;
    case ')':
    case ']':
      if (!fast_close_paren_before(s, &r)) break;
      close_paren_rule<Mode>(s);
      if (!fast_close_paren_after(s, &r)) modern_layout_after(s, &r);
      return;
    case TK_OPERATOR:
      if (!fast_operator_before(s, &r)) break;
      operator_rule<Mode>(s);
      if (!fast_operator_after(s, &r)) modern_layout_after(s, &r);
      return;
    case '(':
      if (s->layout.after_if) {
        if (!fast_control_paren_before(s, &r)) break;
        open_paren_rule<Mode>(s);
        if (!fast_control_paren_after(s, &r)) modern_layout_after(s, &r);
        return;
      }
      if (!fast_open_paren_before(s, &r)) break;
      open_paren_rule<Mode>(s);
      if (!fast_open_paren_after(s, &r)) modern_layout_after(s, &r);
      return;
    case TK_SCOPE:
      if (!fast_scope_before(s, &r)) break;
      operator_rule<Mode>(s);
      if (!fast_plain_after(s, &r)) modern_layout_after(s, &r);
      return;
    case TK_DOT:
      if (!fast_dot_before(s, &r)) break;
      dot_rule<Mode>(s);
      if (!fast_plain_after(s, &r)) modern_layout_after(s, &r);
      return;
    case TK_ARROW:
      if (!fast_arrow_before(s, &r)) break;
      dot_rule<Mode>(s);
      if (!fast_plain_after(s, &r)) modern_layout_after(s, &r);
      return;
    case TK_NUMBER:
    case TK_STRING:
    case TK_CHAR:
      if (!fast_operand_before(s, &r, kind == TK_NUMBER ? SORT_NUMBER : SORT_LITERAL)) break;
      unlabelled_word_rule<Mode>(s);
      if (!fast_plain_after(s, &r)) modern_layout_after(s, &r);
      return;
    default:
      break;
  }
  format_by_full_steps<Mode>(s);
}

template <class Mode>
void format_token(LayoutState* s) {
  if (s->line_first_column == -1) s->line_first_column = s->cur->start_column;
  if constexpr (Mode::continuations_never_begin_lines) {
    const Token* t = s->cur;
    // Once per input line, and inside a brace that keeps the input's lines.
    if constexpr (Mode::keeps_input_paragraphs)
      if (s->lines_as_read && (t->after_gap | s->lines_watch))
        input_lines_before_token<Mode>(s);
    // A speed trick: the region step's flag is tested with the rare cases'
    // word, so that a token that neither needs adds no test of its own.
    if ((t->flags & (TOKEN_CONTINUES_LINE | TOKEN_REGION_STEP)) | t->dropped_lines | s->module_word_line) {
      if (((t->flags & TOKEN_REGION_STEP) || t->dropped_noted) && s->region_token_step) s->region_token_step(s);
      if ((t->flags & TOKEN_CONTINUES_LINE) | t->dropped_lines | s->module_word_line) before_token_rule<Mode>(s);
      // With -x and without -b the line ends of the comments dropped before
      // the token stay: it follows a line end, as a second run reads it.
      if constexpr (Mode::spaces_from_context)
        if (s->opt_strip && !s->opt_reformat && t->dropped_lines) s->layout.after_newline = 1;
    }
    if constexpr (Mode::spaces_from_context)
      format_in_context<Mode>(s);
    else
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
  uint32_t lines_started = s->layout.lines_started;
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
  // The wrap may have put it at a line's start too (-b joins lines).
  if constexpr (Mode::directive_only_at_line_start)
    s->odd_blanks_line = odd_only || (is_odd_blank(kind) && s->layout.lines_started != lines_started);
}

LAYOUT_FOR_BOTH_MODES(format_token);
LAYOUT_FOR_BOTH_MODES(default_rule);
