// Where comments go: the rules for block and line comments and the
// placing of a comment after code. output/comment_writer.cc writes them.
#include <cstring>

#include "core/limits.h"
#include "layout/rules.h"
#include "output/comment_writer.h"
#include "output/writer.h"

enum {
  LOWEST_COMMENT_COLUMN = 35,
  COMMENT_GRID = 10,
  COMMENT_GAP = 2,
};

// Under -b, a comment right after the '}' of an outermost block on the same
// line ends that line and leaves an empty line.
template <class Mode>
static void break_after_top_level_block(LayoutState* s) {
  if (s->opt_reformat && s->out_column > 0 && s->brace_depth == 0 &&
      s->after_close_brace) {
    emit_line_end<Mode>(s);
    emit_line_end<Mode>(s);
  }
}

static bool keeps_column_1(const LayoutState* s, int16_t start) {
  return s->opt_keep_col1_comments && start == 1;
}

// A comment that begins an output line is aligned when its input line reads
// as the continuation of the line above.
static bool aligns_at_line_start(const LayoutState* s, int16_t start) {
  bool deeper = start > s->prev_line_first_column && s->last_kind != '{';
  bool under_comment = s->prev_comment_start_column > 0 &&
                       start >= s->prev_comment_start_column &&
                       s->last_comment_column > 0;
  return s->line_first_column == start && s->prev_line_first_column > 0 &&
         (deeper || under_comment) && !keeps_column_1(s, start);
}

// Where a comment goes. After code, on a 10-column grid from column 35 or
// on the column of the comment above when that fits. The default mode
// places it from its input columns: one that begins its input line is
// aligned only when aligns_at_line_start, and one too wide is pulled left.
// With places_comments_from_output it is placed from the output alone, so
// that formatting the output again places it the same: one that begins its
// output line stands at the indentation, the comment above is the one on
// the output line above, and one that does not fit after the code goes to
// a line of its own.
// With comments_keep_input_gaps a comment that begins its output line
// stands at the indentation. One with code after it on its line keeps the
// input's blanks on both sides, as the layout decided them. A trailing
// comment keeps the input's gap before it, one blank at least, unless it
// was aligned with the trailing comment of the line above, which it then
// stays aligned with where the code leaves room. None goes to a new line.
static void place_comment_by_input(LayoutState* s) {
  const LayoutContext* c = &s->layout;
  bool blank = s->blank_owed;
  s->blank_owed = 0;
  if (s->out_column == 0) {
    s->last_comment_column = 0;
    return;
  }
  int target = s->out_column + (blank ? 1 : 0);
  if (!c->comment_inline) {
    target = s->out_column + c->comment_gap;
    // Put where the kept line's comment above starts, a second run reads
    // it as aligned with that comment: it is aligned now.
    bool meets_kept = c->comment_under_kept && target + 1 == s->prev_comment_start_column;
    if ((c->comment_aligned || meets_kept) && s->comment_above && s->last_comment_column > s->out_column)
      target = s->last_comment_column;
    s->comment_here = 1;
  }
  if (target > s->out_column) {
    out_fill(&s->output, ' ', static_cast<size_t>(target - s->out_column));
    s->out_column = clamp_int16(target);
  }
  s->last_comment_column = c->comment_inline ? 0 : s->out_column;
}

template <class Mode>
static void place_comment(LayoutState* s, const Token* t, int16_t start, bool stays) {
  if constexpr (Mode::comments_keep_input_gaps) return place_comment_by_input(s);
  constexpr bool from_output = Mode::places_comments_from_output;
  if constexpr (from_output) settle_blank(s);
  // Measured as it will be written: from the output, without the blanks
  // that end its line.
  int width = from_output ? static_cast<int>(trimmed_length(t->text, static_cast<size_t>(t->width)))
                          : t->width;
  if (s->out_column == 0 && (from_output || !aligns_at_line_start(s, start))) {
    s->last_comment_column = 0;
    return;
  }
  int o = s->out_column;
  int k = (o + COMMENT_GRID - 1) / COMMENT_GRID * COMMENT_GRID;
  bool above = from_output ? s->comment_above != 0 : s->prev_comment_start_column >= 0;
  if (above && s->last_comment_column > o && s->last_comment_column + width <= LINE_WIDTH)
    k = s->last_comment_column;
  if (k < LOWEST_COMMENT_COLUMN) k = LOWEST_COMMENT_COLUMN;
  if (o + COMMENT_GAP > k) k += COMMENT_GAP;
  if constexpr (from_output) {
    while (k + width > LINE_WIDTH && k - COMMENT_GRID >= o + COMMENT_GAP) k -= COMMENT_GRID;
    if (k + width > LINE_WIDTH) {
      // One that must stay goes right after the code, past column 80.
      if (stays)
        for (int i = 0; i < COMMENT_GAP; i++) emit_blank_unwrapped(s);
      else
        emit_line_end<Mode>(s);
      s->last_comment_column = 0;
      return;
    }
  } else {
    while (k + width > LINE_WIDTH) k -= COMMENT_GRID;
    if (o + COMMENT_GAP > k) k += COMMENT_GAP;
    if (k + width > LINE_WIDTH) k -= COMMENT_GAP;
  }
  pad_to_column(s, clamp_int16(k));
  s->last_comment_column = s->out_column;
  if constexpr (from_output) s->comment_here = 1;
}

// The comment rules' shared start: where it goes, by the mode. One that
// stays on its line is placed after the code there, past column 80 if it
// must. With own_line_comments_at_indentation one that begins its line
// stands at the indentation whatever its width.
template <class Mode>
static void place_cur_comment(LayoutState* s, int16_t start, bool stays) {
  if (keeps_column_1(s, start)) s->extra_level = Mode::col1_comment_extra_level;
  place_comment<Mode>(s, s->cur, start, stays);
  s->pending_newlines = 0;
  if constexpr (Mode::own_line_comments_at_indentation)
    if (s->out_column == 0) s->out_column = static_cast<int16_t>(write_indentation(s, s->cur->text, 0));
}

// Whether code stands before the comment on its output line, or comments
// that stayed after code there.
template <class Mode>
static bool follows_code(const LayoutState* s) {
  if constexpr (Mode::continuations_never_begin_lines) {
    TokenKind k = s->written_kind;
    bool comment = k == TK_BLOCK_COMMENT || k == TK_LINE_COMMENT;
    return s->out_column > 0 && (!comment || s->comments_after_code);
  } else {
    return false;
  }
}

// Under continuations_never_begin_lines, whether the comment must stay on
// its output line: after a lone backslash, whose line it must not end;
// before a token that must continue the line; and after code before
// another block comment, which may come before one. *next_kept tells
// whether what follows it must stay on the line too.
template <class Mode>
static bool comment_stays(LayoutState* s, bool after_code, bool* next_kept) {
  *next_kept = false;
  bool kept_before = false;
  if constexpr (Mode::continuations_never_begin_lines) {
    // A comment that stayed for this one keeps it on the line too: moved to
    // a line of its own (or dropped by -x), it would leave the one before
    // nothing to stay for when the output is read again.
    kept_before = s->comment_keeps_next;
    const Token* next = next_token<Mode>(s);
    // Line ends -x keeps from comments it dropped put the next token on a
    // later line whatever this comment does: it stays for nothing there.
    bool later_line = s->opt_strip && !s->opt_reformat && next->dropped_lines > 0;
    *next_kept = (continues_line<Mode>(next) && !later_line) || (next->kind == TK_BLOCK_COMMENT && after_code);
    s->comment_keeps_next = *next_kept && next->kind == TK_BLOCK_COMMENT;
  }
  return continues_line<Mode>(s->cur) || *next_kept || kept_before;
}

// Under -x, the scan passes on only the comments that may have to stay
// (comments_read_as_blanks drops the others): one after a lone backslash,
// which must not end its line, and one over lines after code, whose line
// ends (strip_keeps_line_ends) would move a token that must continue the
// line to a line's start. Such a comment is kept, right after what comes
// before it as the input had it; otherwise it goes, and its line ends stay.
template <class Mode>
static bool strip_keeps_comment(LayoutState* s, bool stays) {
  if constexpr (Mode::strip_keeps_line_ends) {
    const Token* t = s->cur;
    if (!stays) {
      if (!s->opt_reformat)
        for (int i = 0; i < t->length; i++)
          if (t->text[i] == '\n') emit_line_end<Mode>(s);
      return false;
    }
    if (t->flags & TOKEN_AFTER_BLANK) emit_blank_unwrapped(s);
    s->glue = 0;
    return true;
  } else {
    return false;
  }
}

// The line end a '{' left owed (brace_line_end_owed): written before a
// comment that does not stay on the brace's line; one that stays for the
// block comment after it passes it on.
template <class Mode>
static void take_brace_line_end(LayoutState* s, bool stays, bool next_kept) {
  if (!s->brace_line_end_owed) return;
  s->brace_line_end_owed = 0;
  if (!stays)
    emit_line_end<Mode>(s);
  else if (next_kept && !continues_line<Mode>(next_token<Mode>(s)))
    s->brace_line_end_owed = 1;
}


// What parted a comment from the splice before it (the next line's
// indentation) parts them still: `/\` then an indented `/**/` would
// otherwise read as `//`.
template <class Mode>
static void part_comment_from_splice(LayoutState* s) {
  if constexpr (Mode::splices) {
    if (!s->after_splice) return;
    unsigned char last = out_last(&s->output, 1);
    if ((s->after_splice == 2 || s->cur->after_gap) && last != ' ' && last != '\t') emit_blank_unwrapped(s);
  }
}

template <class Mode>
void block_comment_rule(LayoutState* s) {
  int16_t start = s->cur->start_column;
  s->comment_start_column = start;
  bool after_code = follows_code<Mode>(s);
  bool next_kept = false;
  bool stays = comment_stays<Mode>(s, after_code, &next_kept);
  if constexpr (Mode::continuations_never_begin_lines) take_brace_line_end<Mode>(s, stays, next_kept);
  // Under -x one right after a comment that stayed after code for it is
  // kept too: the one before then has it after it in the output as well.
  bool after_kept = Mode::continuations_never_begin_lines && s->opt_strip && s->out_column > 0 &&
                    s->written_kind == TK_BLOCK_COMMENT && s->comments_after_code;
  if (s->opt_strip && !strip_keeps_comment<Mode>(s, stays || after_kept)) return;
  bool by_input = Mode::keeps_input_paragraphs && s->lines_as_read;
  int owed_after = 0;
  if (!stays && by_input) {
    owed_after = comment_keeps_input_place<Mode>(s);
  } else if (!stays) {
    break_after_top_level_block<Mode>(s);
    if (s->opt_reformat && s->prev_kind == TK_NEWLINE && s->out_column > 0)
      emit_line_end<Mode>(s);
  }
  s->after_close_brace = 0;
  if (!s->opt_strip) place_cur_comment<Mode>(s, start, stays);
  part_comment_from_splice<Mode>(s);
  if constexpr (Mode::keeps_block_comment_lines)
    write_comment_kept(s, s->cur);
  else
    write_comment_lines(s, token_text<Mode>(s->cur), s->cur->length, start, s->line_first_column);
  s->written_kind = TK_BLOCK_COMMENT;
  s->after_splice = 0;
  if (keeps_column_1(s, start)) s->extra_level = 0;
  if constexpr (Mode::continuations_never_begin_lines) s->comments_after_code = after_code && stays;
  // No line end before what must stay on the line. Kept where the input
  // had it, the comment ends its line where its input line ended, and
  // what was owed before it goes after it.
  if (by_input && !next_kept) {
    if (owed_after == 0 && next_token<Mode>(s)->after_gap) owed_after = 1;
    s->pending_newlines = static_cast<int16_t>(owed_after);
  } else if (s->opt_reformat && !next_kept) {
    emit_line_end<Mode>(s);
  }
}

template <class Mode>
void line_comment_rule(LayoutState* s) {
  int16_t start = s->cur->start_column;
  s->comment_start_column = start;
  bool next_kept = false;
  bool stays = comment_stays<Mode>(s, false, &next_kept);
  if (s->opt_strip && !strip_keeps_comment<Mode>(s, stays)) return;
  int owed_after = 0;
  if (!stays && Mode::keeps_input_paragraphs && s->lines_as_read)
    owed_after = comment_keeps_input_place<Mode>(s);
  else if (!stays)
    break_after_top_level_block<Mode>(s);
  s->after_close_brace = 0;
  if (!s->opt_strip) place_cur_comment<Mode>(s, start, stays);
  part_comment_from_splice<Mode>(s);
  if constexpr (Mode::trims_trailing_blanks)
    emit_lines_trimmed(s, s->cur);
  else
    emit_token<Mode>(s, s->cur);
  emit_line_end<Mode>(s);
  if (owed_after > 1) s->pending_newlines = static_cast<int16_t>(owed_after - 1);
  if (keeps_column_1(s, start)) s->extra_level = 0;
  end_input_line(s);  // the line end this comment consumed never arrives as a token
}

LAYOUT_FOR_BOTH_MODES(block_comment_rule);
LAYOUT_FOR_BOTH_MODES(line_comment_rule);
