#include <cstring>

#include "layout/rules.h"
#include "output/writer.h"
#include "core/limits.h"
#include "platform/outstream.h"

enum {
  LOWEST_COMMENT_COLUMN = 35,
  COMMENT_GRID = 10,
  COMMENT_GAP = 2,
  COL1_EXTRA_LEVEL = -10,
  COMMENT_TAB_STOP = 8,
};

// Under -b, a comment right after the '}' of an outermost block on the same
// line ends that line and leaves an empty line.
static void break_after_top_level_block(FormatState* s) {
  if (s->opt_reformat && s->out_column > 0 && s->brace_depth == 0 &&
      s->after_close_brace) {
    emit_line_end(s);
    emit_line_end(s);
  }
}

// The outdent of a comment that stays in column 0. The default mode's -10
// reaches column 0 up to level 10; under -m it must at any level, or the
// next run would find the comment elsewhere and indent it.
template <class Mode>
static int16_t col1_extra_level() {
  return Mode::modern ? -LEVEL_LIMIT : COL1_EXTRA_LEVEL;
}

static bool keeps_column_1(const FormatState* s, int16_t start) {
  return s->opt_keep_col1_comments && start == 1;
}

static void pad_to_comment_column(FormatState* s);

// The column of the character written back places before the last, as the
// next run will count it: a tab written inside a text runs on to its stop
// there, where the writer counted one. Read off the output line in the
// block; the writer's count where its start has gone out already.
static int column_read_back(const FormatState* s, int back) {
  const OutStream* out = &s->output;
  // The character itself may have gone out with the last flush.
  if (out->pos - out->block < back) return s->out_column - back;
  const unsigned char* at = out->pos - back;
  const unsigned char* p = at;
  while (p > out->block && p[-1] != '\n') p--;
  if (p == out->block && s->out_column - back != at - p) return s->out_column - back;
  int w = s->scan.input_tab_width;
  int column = 0;
  for (; p < at; p++) column = *p == '\t' && w > 0 ? tab_stop_from(column + 1, w) : column + 1;
  return column;
}

// Under -m a comment is placed from the output alone, so that formatting
// the output again places it the same: one that begins its output line
// stands at the line's indentation; one after code is aligned as in the
// default mode, on the column of the comment on the output line above when
// that fits, and goes to a line of its own when it does not fit at all.
static void place_comment_modern(FormatState* s, const Token* t) {
  settle_blank(s);
  // Measured as it will be written, without the blanks that end its line.
  int width = static_cast<int>(trimmed_length(t->text, static_cast<size_t>(t->width)));
  if (s->out_column == 0) {
    s->last_comment_column = 0;
    return;
  }
  int o = s->out_column;
  int k = (o + COMMENT_GRID - 1) / COMMENT_GRID * COMMENT_GRID;
  if (s->comment_above && s->last_comment_column > o && s->last_comment_column + width <= LINE_WIDTH)
    k = s->last_comment_column;
  if (k < LOWEST_COMMENT_COLUMN) k = LOWEST_COMMENT_COLUMN;
  if (o + COMMENT_GAP > k) k += COMMENT_GAP;
  while (k + width > LINE_WIDTH && k - COMMENT_GRID >= o + COMMENT_GAP) k -= COMMENT_GRID;
  if (k + width > LINE_WIDTH) {
    emit_line_end(s);
    s->last_comment_column = 0;
    return;
  }
  s->comment_column = clamp_int16(k);
  pad_to_comment_column(s);
  s->last_comment_column = s->out_column;
  s->comment_here = 1;
}

static int first_visible_column(const char* line);

// Under -m a block comment's lines are never broken: each later line keeps
// its offset, in the input, from the comment's first character, and goes
// out in blanks from the column where that character went, its trailing
// blanks left out; a line of blanks is an empty line.
static void write_comment_modern(FormatState* s, const Token* t) {
  const char* p = t->text;
  const char* end = p + t->length;
  const char* lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
  const char* line_end = lf ? lf : end;
  int n = static_cast<int>(trimmed_length(p, static_cast<size_t>(line_end - p)));
  emit_unwrapped(s, p, n);
  int first = column_read_back(s, n);  // where the comment's '/' stands
  while (line_end < end) {
    out_line_end(s);
    s->extra_level = 0;
    s->out_column = 0;
    p = line_end + 1;
    lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    line_end = lf ? lf : end;
    int target = first + first_visible_column(p) - t->start_column;
    while (p < line_end && (*p == ' ' || *p == '\t')) p++;
    n = static_cast<int>(trimmed_length(p, static_cast<size_t>(line_end - p)));
    if (n == 0) continue;
    if (target > 0) out_fill(&s->output, ' ', static_cast<size_t>(target));
    out_write(&s->output, p, static_cast<size_t>(n));
    s->out_column = cap_int16((target > 0 ? target : 0) + n);
  }
}

template <class Mode>
void block_comment_rule(FormatState* s) {
  int16_t start = s->cur->start_column;
  s->comment_start_column = start;
  if (s->opt_strip) return;
  break_after_top_level_block(s);
  s->after_close_brace = 0;
  if (s->opt_reformat && s->prev_kind == TK_NEWLINE && s->out_column > 0)
    emit_line_end(s);
  if (keeps_column_1(s, start)) s->extra_level = col1_extra_level<Mode>();
  if constexpr (Mode::modern) {
    place_comment_modern(s, s->cur);
    s->pending_newlines = 0;
    write_comment_modern(s, s->cur);
  } else {
    place_comment(s, start, s->cur->width);
    s->pending_newlines = 0;
    write_comment_lines(s, token_text<Mode>(s->cur), s->cur->length, start);
  }
  s->written_kind = TK_BLOCK_COMMENT;
  s->after_splice = 0;
  if (keeps_column_1(s, start)) s->extra_level = 0;
  if (s->opt_reformat) emit_line_end(s);
}

template <class Mode>
void line_comment_rule(FormatState* s) {
  int16_t start = s->cur->start_column;
  s->comment_start_column = start;
  if (s->opt_strip) return;
  break_after_top_level_block(s);
  s->after_close_brace = 0;
  if (keeps_column_1(s, start)) s->extra_level = col1_extra_level<Mode>();
  if constexpr (Mode::modern) {
    place_comment_modern(s, s->cur);
    s->pending_newlines = 0;
    emit_lines_trimmed(s, s->cur);
  } else {
    place_comment(s, start, s->cur->width);
    s->pending_newlines = 0;
    emit_token<Mode>(s, s->cur);
  }
  emit_line_end(s);
  if (keeps_column_1(s, start)) s->extra_level = 0;
  end_input_line(s);  // the line end this comment consumed never arrives as a token
}

// Writes blanks while comment_column is greater than out_column. Only the
// first blank can start a line (and be indented); the target is never past
// column 80, so the blanks after it cannot wrap and go out together.
static void pad_to_comment_column(FormatState* s) {
  if (s->comment_column <= s->out_column) return;
  emit_char(s, ' ');
  int rest = s->comment_column - s->out_column;
  if (rest > 0) {
    out_fill(&s->output, ' ', static_cast<size_t>(rest));
    s->out_column = s->comment_column;
  }
}

// A comment that begins an output line is aligned when its input line reads
// as the continuation of the line above.
static bool aligns_at_line_start(const FormatState* s, int16_t start) {
  bool deeper = start > s->prev_line_first_column && s->last_kind != '{';
  bool under_comment = s->prev_comment_start_column > 0 &&
                       start >= s->prev_comment_start_column &&
                       s->last_comment_column > 0;
  return s->line_first_column == start && s->prev_line_first_column > 0 &&
         (deeper || under_comment) && !keeps_column_1(s, start);
}

void place_comment(FormatState* s, int16_t start, int width) {
  if (s->out_column == 0 && !aligns_at_line_start(s, start)) {
    s->last_comment_column = 0;
    return;
  }
  int o = s->out_column;
  int w = width;
  int k = (o + COMMENT_GRID - 1) / COMMENT_GRID * COMMENT_GRID;
  if (s->prev_comment_start_column >= 0 && s->last_comment_column > o &&
      s->last_comment_column + w <= LINE_WIDTH)
    k = s->last_comment_column;
  if (k < LOWEST_COMMENT_COLUMN) k = LOWEST_COMMENT_COLUMN;
  if (o + COMMENT_GAP > k) k += COMMENT_GAP;
  while (k + w > LINE_WIDTH) k -= COMMENT_GRID;
  if (o + COMMENT_GAP > k) k += COMMENT_GAP;
  if (k + w > LINE_WIDTH) k -= COMMENT_GAP;
  s->comment_column = clamp_int16(k);
  pad_to_comment_column(s);
  s->last_comment_column = s->out_column;
}

// Input column of the first character of line that is not a blank or a
// tab, with tab stops every 8 columns.
static int first_visible_column(const char* line) {
  int column = 0;  // columns taken so far
  for (; *line == ' ' || *line == '\t'; line++) {
    if (*line == ' ')
      column++;
    else
      column = tab_stop_from(column + 1, COMMENT_TAB_STOP);
  }
  return column + 1;
}

// Characters of line after its leading blanks, before its line break.
static int visible_width(const char* line) {
  while (*line == ' ' || *line == '\t') line++;
  return text_width(line);
}

// Length of the piece of comment text at p that is one write: "/*" and
// "*/" are one write each, so a wrap never falls inside a delimiter.
static int piece_length(const char* p) {
  return (p[0] == '/' && p[1] == '*') || (p[0] == '*' && p[1] == '/') ? 2 : 1;
}

// Characters of the whole pieces at p that end within room, when the line
// holds more than room. A piece is two characters only where '/' and '*'
// meet, so the pieces are counted from the last other character before
// room, which always stands alone.
static int whole_pieces(const char* p, int room) {
  if (room <= 0) return 0;
  int run = room - 1;
  while (run > 0 && (p[run - 1] == '/' || p[run - 1] == '*')) run--;
  while (run + piece_length(p + run) <= room) run += piece_length(p + run);
  return run;
}

// Writes one comment line from p through its line break (or the end of the
// text) and returns what follows it. The result is that of one write per
// piece; but once a piece is on the line, the pieces after it that end by
// column 80 cannot wrap, and they go out together.
static const char* write_comment_line(FormatState* s, const char* p, const char* end) {
  const char* line_end = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
  if (!line_end) line_end = end;
  while (p < end) {
    int n = piece_length(p);
    char piece[3] = {p[0], n == 2 ? p[1] : '\0', '\0'};
    p += n;
    // A piece is measured by its length: under -m it may be a NUL byte.
    emit_measured_text(s, piece, piece[0] == '\n' ? 0 : n);
    if (piece[0] == '\n') return p;
    int room = LINE_WIDTH - s->out_column;
    int run = static_cast<int>(line_end - p);  // the rest of the line, when all of it fits
    if (run > room) run = whole_pieces(p, room);
    if (run > 0) {
      out_write(&s->output, p, static_cast<size_t>(run));
      s->out_column = static_cast<int16_t>(s->out_column + run);
      p += run;
    }
  }
  return p;
}

void write_comment_lines(FormatState* s, const char* text, int length, int16_t start) {
  int b = s->out_column;
  const char* p = text;
  const char* end = text + length;
  bool first = true;
  while (p < end) {
    int r = first ? s->line_first_column : first_visible_column(p);
    int target = r - start + b;
    // A target past the line cannot be reached with blanks; such a line is
    // placed to end at column 80, or at its indentation when it is wider.
    if (target > LINE_WIDTH) target = LINE_WIDTH - visible_width(p);
    s->comment_column = clamp_int16(target);
    pad_to_comment_column(s);
    while (*p == ' ' || *p == '\t') p++;
    p = write_comment_line(s, p, end);
    first = false;
  }
}

LAYOUT_FOR_BOTH_MODES(block_comment_rule);
LAYOUT_FOR_BOTH_MODES(line_comment_rule);
