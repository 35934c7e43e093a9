#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "output/writer.h"
#include "tokens/window.h"

// ';' and ',' share their steps: no flush (what is owed is dropped), and
// outside parentheses and brackets they end the statement.
template <class Mode>
static void end_of_item(LayoutState* s, bool comma) {
  emit_token<Mode>(s, s->cur);
  s->pending_newlines = 0;
  bool bracketed = s->paren_depth != 0;
  if constexpr (Mode::template_list_commas_bracketed)
    bracketed = bracketed || innermost(&s->layout)->role == ROLE_TEMPLATE;
  if (!bracketed) {
    s->at_statement_start = 1;
    bool ends_line = s->opt_reformat;
    // Declarators and a constructor's initializers go on after a ',':
    // only an enum's body has an item a line.
    if constexpr (Mode::commas_end_lines_in_enums_only)
      if (comma && s->lines_as_read) ends_line = innermost(&s->layout)->role == ROLE_ENUM;
    if (ends_line) s->pending_newlines = 1;
  }
  if (s->opt_reformat && s->brace_depth == 0 && s->after_close_brace)
    s->pending_newlines++;
  s->after_close_brace = 0;
}

template <class Mode>
void semicolon_rule(LayoutState* s) { end_of_item<Mode>(s, false); }

template <class Mode>
void comma_rule(LayoutState* s) { end_of_item<Mode>(s, true); }

template <class Mode>
void open_paren_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  s->paren_depth = add_saturated(s->paren_depth, 1);
  TokenKind p = s->prev_kind;
  if (!(s->out_column == 0 || s->opt_strip || p == '(' || p == '[' || p == ']' ||
        s->prev->taken_as_prefix || p == TK_INCDEC))
    emit_blank<Mode>(s);
  emit_token<Mode>(s, s->cur);
}

template <class Mode>
void close_paren_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  emit_token<Mode>(s, s->cur);
  if (s->paren_depth > 0) s->paren_depth--;
}

// An operand has just ended.
static bool ends_operand(TokenKind k) {
  return k == ')' || k == ']' || k == TK_NUMBER || k == TK_WORD ||
         k == TK_INCDEC || k == TK_STRING || k == TK_CHAR;
}

// An operand can start.
static bool starts_operand(TokenKind k) {
  return k == '(' || k == TK_NUMBER || k == TK_WORD || k == TK_OPERATOR ||
         k == TK_STAR || k == TK_CHAR || k == TK_STRING;
}

template <class Mode>
void operator_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  TokenKind next_kind = next_token<Mode>(s)->kind;
  TokenKind last = s->last_kind;
  // With infix_after_operand an operand that has just ended makes the
  // operator infix, whatever follows: a later run may find a line break
  // after it, where this one found the next token.
  bool operand_next = Mode::infix_after_operand || starts_operand(next_kind);
  if (ends_operand(last) && operand_next) {
    bool strip_blank = s->opt_strip && (last == TK_WORD || last == ')' || last == ']');
    if (!(s->out_column == 0 || strip_blank)) emit_blank<Mode>(s);
  } else {
    s->cur->taken_as_prefix = 1;
    if (!(s->out_column == 0 || last == '(' || last == '[' || last == ')' ||
          last == ']' || last == TK_NUMBER || last == TK_WORD))
      emit_blank<Mode>(s);
  }
  emit_token<Mode>(s, s->cur);
}

template <class Mode>
void star_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  TokenKind last = s->last_kind;
  if (!(s->out_column == 0 || last == '(' || last == '[' || last == TK_STAR))
    emit_blank<Mode>(s);
  emit_token<Mode>(s, s->cur);
}

template <class Mode>
void incdec_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  TokenKind p = s->prev_kind;
  if (!(s->out_column == 0 || p == '(' || p == '[' || p == ')' || p == ']' ||
        p == TK_WORD))
    emit_blank<Mode>(s);
  emit_token<Mode>(s, s->cur);
}

template <class Mode>
void colon_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  TokenKind p = s->prev_kind;
  if (!(s->opt_strip || s->out_column == 0 || p == '(' || p == '[' ||
        s->extra_level != 0))
    emit_blank<Mode>(s);
  if (s->extra_level != 0) {
    s->extra_level = 0;  // the colon ends a label
    // A line end before the colon would clear the outdent and the line end
    // after it, as a second run reads the colon at a line's start.
    if constexpr (Mode::breaks_where_readers_break)
      if (s->out_column > 0) s->glue = GLUE_ON;
    emit_token<Mode>(s, s->cur);
    bool keeps_brace = false;
    if constexpr (Mode::label_brace_stays_on_line) keeps_brace = label_keeps_brace<Mode>(s, next_token<Mode>(s));
    if (s->opt_reformat && !keeps_brace) s->pending_newlines = 1;
    return;
  }
  emit_token<Mode>(s, s->cur);
}

template <class Mode>
void dot_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  if (!(s->opt_strip || s->out_column == 0)) emit_blank<Mode>(s);
  emit_token<Mode>(s, s->cur);
}

template <class Mode>
void preprocessor_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  s->paren_depth = 0;
  // A directive may follow the form feeds, vertical tabs and NULs on its
  // line, which compilers read as blanks.
  bool after_odd_blanks = Mode::directive_only_at_line_start && s->odd_blanks_line &&
                          (s->written_kind == '\f' || s->written_kind == '\v' || s->written_kind == 0);
  if (s->out_column != 0 && !after_odd_blanks) emit_line_end<Mode>(s);
  write_at_column_0(s, [s] {
    if constexpr (Mode::trims_trailing_blanks)
      emit_lines_trimmed(s, s->cur);
    else
      emit_token<Mode>(s, s->cur);
  });
  if (!ends_in_backslash<Mode>(s->cur)) emit_line_end<Mode>(s);
}

LAYOUT_FOR_BOTH_MODES(semicolon_rule);
LAYOUT_FOR_BOTH_MODES(comma_rule);
LAYOUT_FOR_BOTH_MODES(open_paren_rule);
LAYOUT_FOR_BOTH_MODES(close_paren_rule);
LAYOUT_FOR_BOTH_MODES(operator_rule);
LAYOUT_FOR_BOTH_MODES(star_rule);
LAYOUT_FOR_BOTH_MODES(incdec_rule);
LAYOUT_FOR_BOTH_MODES(colon_rule);
LAYOUT_FOR_BOTH_MODES(dot_rule);
LAYOUT_FOR_BOTH_MODES(preprocessor_rule);
