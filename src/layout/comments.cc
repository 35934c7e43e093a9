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
template <class Mode>
static void place_comment(LayoutState* s, const Token* t, int16_t start) {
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

// The comment rules' shared start: where it goes, by the mode.
template <class Mode>
static void place_cur_comment(LayoutState* s, int16_t start) {
  if (keeps_column_1(s, start)) s->extra_level = Mode::col1_comment_extra_level;
  place_comment<Mode>(s, s->cur, start);
  s->pending_newlines = 0;
}

template <class Mode>
void block_comment_rule(LayoutState* s) {
  int16_t start = s->cur->start_column;
  s->comment_start_column = start;
  if (s->opt_strip) return;
  break_after_top_level_block<Mode>(s);
  s->after_close_brace = 0;
  if (s->opt_reformat && s->prev_kind == TK_NEWLINE && s->out_column > 0)
    emit_line_end<Mode>(s);
  place_cur_comment<Mode>(s, start);
  if constexpr (Mode::keeps_block_comment_lines)
    write_comment_kept(s, s->cur);
  else
    write_comment_lines(s, token_text<Mode>(s->cur), s->cur->length, start, s->line_first_column);
  s->written_kind = TK_BLOCK_COMMENT;
  s->after_splice = 0;
  if (keeps_column_1(s, start)) s->extra_level = 0;
  if (s->opt_reformat) emit_line_end<Mode>(s);
}

template <class Mode>
void line_comment_rule(LayoutState* s) {
  int16_t start = s->cur->start_column;
  s->comment_start_column = start;
  if (s->opt_strip) return;
  break_after_top_level_block<Mode>(s);
  s->after_close_brace = 0;
  place_cur_comment<Mode>(s, start);
  if constexpr (Mode::trims_trailing_blanks)
    emit_lines_trimmed(s, s->cur);
  else
    emit_token<Mode>(s, s->cur);
  emit_line_end<Mode>(s);
  if (keeps_column_1(s, start)) s->extra_level = 0;
  end_input_line(s);  // the line end this comment consumed never arrives as a token
}

LAYOUT_FOR_BOTH_MODES(block_comment_rule);
LAYOUT_FOR_BOTH_MODES(line_comment_rule);
