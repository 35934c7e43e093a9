#include "output/comment_writer.h"

#include <cstring>

#include "core/limits.h"
#include "output/writer.h"
#include "platform/outstream.h"

enum { COMMENT_TAB_STOP = 8 };

// One blank at a time, in effect: the target is never past column 80, so
// the blanks after the first cannot wrap and go out together.
void pad_to_column(WriterState* s, int16_t column) {
  if (column <= s->out_column) return;
  emit_char(s, ' ');
  int rest = column - s->out_column;
  if (rest > 0) {
    out_fill(&s->output, ' ', static_cast<size_t>(rest));
    s->out_column = column;
  }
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
static const char* write_comment_line(WriterState* s, const char* p, const char* end) {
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

void write_comment_lines(WriterState* s, const char* text, int length, int16_t start,
                         int16_t first_line_column) {
  int b = s->out_column;
  const char* p = text;
  const char* end = text + length;
  bool first = true;
  while (p < end) {
    int r = first ? first_line_column : first_visible_column(p);
    int target = r - start + b;
    // A target past the line cannot be reached with blanks; such a line is
    // placed to end at column 80, or at its indentation when it is wider.
    if (target > LINE_WIDTH) target = LINE_WIDTH - visible_width(p);
    pad_to_column(s, clamp_int16(target));
    while (*p == ' ' || *p == '\t') p++;
    p = write_comment_line(s, p, end);
    first = false;
  }
}

// The column where the next byte written goes, as the next run will count
// it: a tab written inside a text runs on to its stop there, where the
// writer counted one, and a CR that no LF follows (a splice's LF CR, one in
// a raw string) starts the column again, where the writer counted one.
// Read off the output line, on from the stream's count of the part of it
// that a flush has handed on.
static int column_here(const WriterState* s) {
  const OutStream* out = &s->output;
  const unsigned char* p = out->pos;
  while (p > out->block && p[-1] != '\n' && p[-1] != '\r') p--;
  int column = p > out->block ? 0 : out->handed_column;
  int w = s->input_tab_width;
  for (; p < out->pos; p++) column = *p == '\t' && w > 0 ? tab_stop_from(column + 1, w) : column + 1;
  return column;
}

// Each later line goes out in blanks from the column where the comment's
// first character went; but a line that a splice joins to the line before
// (which ends in a backslash) goes out as it stands, right after the line
// end: blanks put there would stand inside the "*/" or "/*" it may hold.
void write_comment_kept(WriterState* s, const Token* t) {
  const char* p = t->text;
  const char* end = p + t->length;
  const char* lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
  const char* line_end = lf ? lf : end;
  int n = static_cast<int>(trimmed_length(p, static_cast<size_t>(line_end - p)));
  if (s->out_column == 0) s->out_column = clamp_int16(write_indentation(s, p, n));
  int first = column_here(s);  // where the comment's '/' goes
  emit_unwrapped(s, p, n);
  bool spliced = n > 0 && p[n - 1] == '\\';
  while (line_end < end) {
    // A LF with a CR after it, a splice's, stands as it is.
    if (line_end + 1 < end && line_end[1] == '\r')
      out_putc(&s->output, '\n');
    else
      out_line_end(s);
    s->extra_level = 0;
    s->out_column = 0;
    p = line_end + 1;
    lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    line_end = lf ? lf : end;
    int target = spliced ? 0 : first + first_visible_column(p) - t->start_column;
    if (!spliced)
      while (p < line_end && (*p == ' ' || *p == '\t')) p++;
    n = static_cast<int>(trimmed_length(p, static_cast<size_t>(line_end - p)));
    spliced = n > 0 && p[n - 1] == '\\';
    if (n == 0) continue;
    if (target > 0) out_fill(&s->output, ' ', static_cast<size_t>(target));
    out_write(&s->output, p, static_cast<size_t>(n));
    s->out_column = cap_int16((target > 0 ? target : 0) + n);
  }
}
