// The word rule's steps after a label's keyword, inline where the -m run
// loop calls them for the words its short ways take.
#ifndef PLIM_LAYOUT_WORDS_H
#define PLIM_LAYOUT_WORDS_H

#include <cstring>

#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "output/writer.h"

enum { WORD_BREAK_COLUMN = 77 };

// 1, 2 or 3 when the word of length characters at text is "import",
// "module" or "export", which can begin a module line; 0 for any other.
inline int16_t module_word(const char* text, int length) {
  if (length != 6) return 0;
  return memcmp(text, "import", 6) == 0 ? 1 : memcmp(text, "module", 6) == 0 ? 2 : memcmp(text, "export", 6) == 0 ? 3 : 0;
}

// With lines_break_at_blanks_only, a word is wrapped only where the
// layout lets a line end before it.
template <class Mode>
PLIM_INLINE bool may_wrap_before(LayoutState* s) {
  if constexpr (Mode::lines_break_at_blanks_only)
    return line_may_end_before(s, s->cur, s->blank_owed || joins_written(s, s->cur));
  else
    return true;
}

// A word's rule after what a label's keyword does first: the wrap, a
// module line, the blank and the word.
template <class Mode>
PLIM_INLINE void place_word(LayoutState* s, const char* text) {
  // With breaks_where_readers_break the writer breaks the line, at column 80.
  if (!Mode::breaks_where_readers_break && s->out_column != 0 && s->out_column + s->cur->width > WORD_BREAK_COLUMN &&
      may_break_before<Mode>(s) && !(Mode::strip_keeps_line_ends && s->wrap_off) && may_wrap_before<Mode>(s))
    emit_line_end<Mode>(s);
  // Form feeds, vertical tabs and NULs before the word leave it at the
  // start of its line's code, where it may begin a module line.
  if constexpr (Mode::module_lines) {
    bool after_odd_blanks = s->odd_blanks_line &&
                            (s->written_kind == '\f' || s->written_kind == '\v' || s->written_kind == 0);
    if (s->opt_reformat && (s->out_column == 0 || after_odd_blanks)) s->module_word_line = module_word(text, s->cur->length);
    // After code on its output line it continues that line, as a second
    // run reads it there: no break before it, nor before what came before.
    else if (s->opt_reformat && s->out_column > 0 && module_word(text, s->cur->length))
      s->glue = GLUE_ON;
  }
  // With spaces_from_context the layout chose the blank: emit_blank adds
  // only the blank -x owes (strip_blank), and nothing where it owes none.
  if (!Mode::spaces_from_context || s->strip_blank) {
    TokenKind p = s->prev_kind;
    bool no_blank = s->out_column == 0 || p == '(' || p == '[' || s->prev->taken_as_prefix ||
                    p == TK_INCDEC ||
                    (s->opt_strip && (p == ';' || p == TK_COLON || p == TK_OPERATOR ||
                                      p == TK_STAR || p == ','));
    if (!no_blank) emit_blank<Mode>(s);
  }
  emit_token<Mode>(s, s->cur);
  if (s->extra_level == 0) s->at_statement_start = 0;
}

// word_rule for a word, number or literal that is no label's keyword (case,
// default, public, private, protected), as every one the short ways take.
template <class Mode>
PLIM_INLINE void unlabelled_word_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  s->after_close_brace = 0;
  place_word<Mode>(s, token_text<Mode>(s->cur));
}

#endif
