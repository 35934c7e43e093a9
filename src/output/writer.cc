#include "output/writer.h"

#include <cstring>

#include "core/limits.h"
#include "output/separate.h"

enum { MAX_INDENTATION = 60, CAPPED_COLUMNS = 40 };

int level_columns(const WriterState* s, int levels) {
  int indentation = levels * s->indent_width;
  if (s->indent_width > 1 && indentation > CAPPED_COLUMNS) {
    int cap = CAPPED_COLUMNS / s->indent_width;
    indentation = cap * s->indent_width + 2 * (levels - cap);
  }
  if (indentation > MAX_INDENTATION) indentation = MAX_INDENTATION;
  return indentation;
}

// Columns of indentation for a line that starts with a text of this width.
// With indents_from_context the layout chose them (line_indentation).
static int indentation_for(WriterState* s, const char* text, int width) {
  if (s->line_indentation) return s->line_indentation(s, text);
  int levels = s->level + s->extra_level + (s->at_statement_start == 0 ? 1 : 0);
  if (levels < 0) levels = 0;
  int indentation = levels * s->indent_width;
  // Past 40 columns, the levels beyond those that fit in 40 add 2 each.
  if (s->indent_width > 1 && indentation > CAPPED_COLUMNS) {
    int cap = CAPPED_COLUMNS / s->indent_width;
    indentation = cap * s->indent_width + 2 * (levels - cap);
  }
  if (indentation > MAX_INDENTATION) indentation = MAX_INDENTATION;
  // Levels come off one indent width at a time while the text would pass
  // column 80 and indentation is left; counted at once, since on deep code
  // most lines take a few off and a loop's exit is hard to predict.
  if (indentation > 0 && indentation + width > LINE_WIDTH) {
    int w = s->indent_width;  // positive, as indentation is
    int to_fit = (indentation + width - LINE_WIDTH + w - 1) / w;
    int to_zero = (indentation + w - 1) / w;
    indentation -= (to_fit < to_zero ? to_fit : to_zero) * w;
  }
  if (indentation < 0) indentation = 0;
  if (text[0] == '\n') indentation = 0;
  return indentation;
}

// Indentation with tabs, or where the block may be too full for one move.
static __attribute__((noinline)) int write_indentation_slow(WriterState* s, int indentation) {
  OutStream* out = &s->output;
  int column = 0;
  if (s->tab_width > 0) {
    // A tab for every full tab stop the indentation passes.
    int tabs = indentation / s->tab_width;
    out_fill(out, '\t', static_cast<size_t>(tabs));
    column = tabs * s->tab_width;
  }
  if (column < indentation) {
    out_fill(out, ' ', static_cast<size_t>(indentation - column));
    column = indentation;
  }
  return column;
}

int write_indentation(WriterState* s, const char* text, int width) {
  int indentation = indentation_for(s, text, width);
  OutStream* out = &s->output;
  // Blanks only, and room in the block: one fixed-size store of blanks, of
  // which the indentation (never more than 60) is kept.
  if (s->tab_width > 0 || out->end - out->pos < 64) return write_indentation_slow(s, indentation);
  memset(out->pos, ' ', 64);
  out->pos += indentation;
  return indentation;
}

// Ends a text's line at its line feed lf: a line end, but a LF with a CR
// after it (a splice's, which clang reads as one line end there) as the two
// bytes stand.
static void end_text_line(WriterState* s, const char* lf, const char* end) {
  s->held_count = 0;
  if (lf + 1 < end && lf[1] == '\r')
    out_putc(&s->output, '\n');
  else
    out_line_end(s);
}

// Writes the lines of a text after its first line feed, up to end, as
// they stand; returns the column after them. Under -m a text may hold NUL
// bytes, so its end is not found by its terminator.
static __attribute__((noinline)) int write_later_lines(WriterState* s, const char* p,
                                                       const char* end) {
  OutStream* out = &s->output;
  for (;;) {
    const void* line_feed = memchr(p, '\n', static_cast<size_t>(end - p));
    if (!line_feed) {
      size_t n = static_cast<size_t>(end - p);
      out_write(out, p, n);
      return n < INT16_MAX ? static_cast<int>(n) : INT16_MAX;
    }
    const char* lf = static_cast<const char*>(line_feed);
    out_write(out, p, static_cast<size_t>(lf - p));
    end_text_line(s, lf, end);
    s->extra_level = 0;
    p = lf + 1;
  }
}

// Writes a text's first line and then its later lines as they stand, from
// column; sets the column after it and applies level_change.
static void write_lines_from(WriterState* s, const char* text, int width, const char* end,
                             int column) {
  out_write(&s->output, text, static_cast<size_t>(width));
  column += width;
  if (text + width < end && text[width] == '\n') {
    end_text_line(s, text + width, end);
    s->extra_level = 0;
    column = write_later_lines(s, text + width + 1, end);
  }
  s->out_column = cap_int16(column);
  apply_level_change(s);
}

void emit_text_range(WriterState* s, const char* text, int width, const char* end) {
  int column = s->out_column;
  if (column > 0 && column + width > LINE_WIDTH && !s->wrap_off) {
    out_line_end(s);
    s->extra_level = 0;
    column = 0;
  }
  if (column == 0) column = write_indentation(s, text, width);
  write_lines_from(s, text, width, end, column);
}

void emit_measured_text(WriterState* s, const char* text, int width) {
  const char* end = text + width;
  if (*end == '\n') end += 1 + strlen(end + 1);
  emit_text_range(s, text, width, end);
}

void emit_joined_slow(WriterState* s, const Token* t) {
  if (t->flags & TOKEN_VERBATIM) return emit_verbatim(s, t, false, false);
  write_lines_from(s, t->text, t->width, t->text + t->length, s->out_column);
}

void write_byte_order_mark(WriterState* s) {
  out_write(&s->output, "\xEF\xBB\xBF", 3);
  // The next run skips the mark: its bytes take no columns of the line.
  s->output.handed_column = -3;
}

bool output_ends_in_backslash(const WriterState* s) {
  const OutStream* out = &s->output;
  int most = static_cast<int>(out->pos - out->block) + 2;
  for (int k = 1; k <= most; k++) {
    unsigned char c = out_last(out, k);
    if (c != '\f' && c != '\v' && c != ' ' && c != '\t') return c == '\\';
  }
  return false;
}

// The bytes after the last line feed count the columns of the line they
// end on; the comments noted on the lines between are those of the line
// before the token.
void emit_verbatim(WriterState* s, const Token* t, bool wraps, bool indents) {
  s->held_count = 0;
  int column = s->out_column;
  if (wraps && column > 0 && column + t->width > LINE_WIDTH && !s->wrap_off) {
    out_line_end(s);
    s->extra_level = 0;
    column = 0;
  }
  if (indents && column == 0) column = write_indentation(s, t->text, t->width);
  out_write(&s->output, t->text, static_cast<size_t>(t->length));
  const char* end = t->text + t->length;
  const char* line = end;
  while (line > t->text && line[-1] != '\n') line--;
  if (line > t->text) {
    s->extra_level = 0;
    column = static_cast<int>(end - line);
  } else {
    column += t->length;
  }
  s->out_column = cap_int16(column);
  apply_level_change(s);
}

template <class Mode>
void flush_owed_newlines(WriterState* s) {
  for (int i = 0; i < s->pending_newlines; i++) emit_line_end<Mode>(s);
  s->pending_newlines = 0;
}

template void flush_owed_newlines<DefaultMode>(WriterState*);
template void flush_owed_newlines<ModernMode>(WriterState*);

// Ends the line as the 80-column wrap does.
static void wrap_line(WriterState* s) {
  out_line_end(s);
  s->extra_level = 0;
  s->out_column = 0;
}

// Room kept in the output block while a place is held: a line to 80
// columns and a token after it move there, never across a flush.
enum { HELD_LINE_ROOM = 1024 };

// Flushes the block but for the bytes from the first held place on, which
// stay in it (at its start) to be broken later, so that where the block
// ends never decides where a line breaks. A line longer than a quarter of
// the block gives its places up instead. A region's hold before them is
// kept as it stands.
static void flush_keeping_held_line(WriterState* s) {
  OutStream* out = &s->output;
  if (s->held_count == 0) return out_flush(out);
  unsigned char* from = out->block + s->held[0].at;
  if (out->pos - from > OUT_BLOCK_SIZE / 4 || out->dropping) {
    s->held_count = 0;
    return out_flush(out);
  }
  unsigned char* region_hold = out->hold;
  if (!region_hold || from < region_hold) out->hold = from;
  long long base = out->base;
  out_flush(out);
  long long shift = out->base - base;
  if (region_hold && region_hold > from) out->hold = region_hold - shift;
  if (!region_hold) out->hold = nullptr;
  for (int i = 0; i < s->held_count; i++) s->held[i].at = static_cast<int32_t>(s->held[i].at - shift);
  // A region's hold too long to keep took the held line out of the block.
  if (s->held_count > 0 && s->held[0].at < 0) s->held_count = 0;
}

void hold_place(WriterState* s) {
  if (s->held_count == HELD_PLACES) return;
  OutStream* out = &s->output;
  if (out->end - out->pos < HELD_LINE_ROOM) flush_keeping_held_line(s);
  WriterState::HeldPlace* h = &s->held[s->held_count++];
  h->at = static_cast<int32_t>(out->pos - out->block);
  h->column = s->out_column;
  h->rank = s->place_rank;
  h->level = s->place_level;
  h->indentation = s->place_indentation;
  h->floor = s->place_depth;
  h->depth = s->place_depth;
  h->flags = s->place_flags;
  // Its bracket opened after a place held before it where the depth has
  // since been lower than its own.
  h->opened_after = 0;
  for (int i = 0; i < s->held_count - 1; i++)
    if (s->held[i].floor < h->depth) h->opened_after |= uint32_t{1} << i;
}

// breaks_where_readers_break: the held place, from the best, where the
// line is broken before the token, which would pass column 80; -1 for
// none. Not where the token's own place is no worse than the best held;
// only where the brackets opened after it and still open move with the
// line (brackets_move_with_line), where each place held after it in a
// bracket opened after it has
// its level from that bracket's line (which the break moves), and where
// the tokens written after it fit on the new line. The token need not:
// the writer breaks that line again. Asked with a place held.
static __attribute__((noinline)) int held_place_to_break(const WriterState* s, const Token* t, bool blank) {
  if ((s->place_flags & PLACE_BARRIER) || s->wrap_off) return -1;
  if (s->place_rank != 0 && s->place_rank <= s->held[0].rank && s->line_may_end(s, t, blank)) return -1;
  const OutStream* out = &s->output;
  for (int i = 0; i < s->held_count; i++) {
    const WriterState::HeldPlace* h = &s->held[i];
    if (s->place_depth > h->floor && !s->brackets_move_with_line(s, h->floor)) continue;
    bool later_level_unknown = false;
    for (int j = i + 1; j < s->held_count; j++)
      later_level_unknown |= ((s->held[j].opened_after >> i) & 1) && !(s->held[j].flags & PLACE_LINE_LEVEL);
    if (later_level_unknown) continue;
    // What moves to the new line must fit there, as a second run finds it.
    if (h->indentation + s->out_column - h->column - 1 > LINE_WIDTH) continue;
    if (out->block + h->at >= out->pos || out->block[h->at] != ' ') continue;
    return i;
  }
  return -1;
}

// Ends the line at the held place k: its blank becomes the line end and
// the indentation the layout gave the token after it; the places held
// after it are held on the new line.
static __attribute__((noinline)) void break_at_held_place(WriterState* s, int k) {
  OutStream* out = &s->output;
  const WriterState::HeldPlace broken = s->held[k];
  unsigned char* at = out->block + broken.at;
  unsigned char lead[80];
  size_t n = 0;
  if (s->crlf) lead[n++] = '\r';
  lead[n++] = '\n';
  int indentation = broken.indentation;
  int column = 0;
  if (s->tab_width > 0) {
    int tabs = indentation / s->tab_width;
    memset(lead + n, '\t', static_cast<size_t>(tabs));
    n += static_cast<size_t>(tabs);
    column = tabs * s->tab_width;
  }
  memset(lead + n, ' ', static_cast<size_t>(indentation - column));
  n += static_cast<size_t>(indentation - column);
  size_t rest = static_cast<size_t>(out->pos - (at + 1));
  memmove(at + n, at + 1, rest);
  memcpy(at, lead, n);
  out->pos = at + n + rest;
  // A region's marks in the block after the place move with what they mark.
  if (out->hold && out->hold > at) out->hold += n - 1;
  if (out->skip_to && out->skip_to > at) out->skip_to += n - 1;
  s->comment_above = s->comment_here;
  s->comment_here = 0;
  s->extra_level = 0;
  int shift = indentation - broken.column - 1;
  s->out_column = cap_int16(s->out_column + shift);
  int16_t broken_level = s->line_begun_at_place(s, broken.level, broken.floor);
  // The places held after it in brackets opened after it move with their
  // brackets' lines.
  int moved = broken.level - broken_level;
  int kept = 0;
  for (int i = k + 1; i < s->held_count; i++) {
    WriterState::HeldPlace h = s->held[i];
    h.at += static_cast<int32_t>(n) - 1;
    h.column = static_cast<int16_t>(h.column + shift);
    if ((h.opened_after >> k) & 1) {
      h.level = static_cast<int16_t>(h.level + moved);
      h.indentation = static_cast<int16_t>(level_columns(s, h.level < 0 ? 0 : h.level));
    }
    h.opened_after >>= k + 1;
    s->held[kept++] = h;
  }
  s->held_count = static_cast<int16_t>(kept);
}

// lines_break_at_blanks_only: whether the layout holds the line before
// the token, which then goes right after it. Asked only where the token
// would pass column 80 on a begun line that may wrap: elsewhere the line
// is not wrapped before it either way, and both writes give the same
// bytes. The layout's answer is known without asking where no blank
// goes before the token (line_end_needs_blank), and from its note of the
// place before it, flags and rank as take_place found them: a place to
// hold ends a line after a blank, and no line ends where no reader breaks.
static bool line_kept_before(const WriterState* s, const Token* t, bool blank, uint8_t flags, uint16_t rank) {
  if (s->out_column == 0 || s->wrap_off || s->out_column + (blank ? 1 : 0) + t->width <= LINE_WIDTH) return false;
  if (!blank && s->line_end_needs_blank) return true;
  if (blank && (flags & PLACE_HOLDABLE)) return false;
  if (!(flags & PLACE_BARRIER) && rank == 0 && s->line_end_needs_blank) return true;
  return !s->line_may_end(s, t, blank);
}

// places_keep_input_line_ends: the input's line end before the token, at a
// place the layout noted, ends the output line where the writer may end it,
// as a wrap before the token would.
static bool keeps_input_line_end(const WriterState* s, const Token* t, bool blank) {
  return (s->place_flags & PLACE_INPUT_LINE_END) && blank && s->out_column > 0 && !s->wrap_off &&
         s->line_may_end(s, t, blank);
}

template <class Mode>
void emit_token_owing_slow(WriterState* s, const Token* t) {
  int16_t glue = s->glue;
  s->glue = 0;
  // What a splice joins, or a token that must continue the line, is no
  // place to break before, nor to break before anything before it.
  if constexpr (Mode::breaks_where_readers_break)
    if (s->after_splice || (glue && s->out_column > 0)) s->held_count = 0;
  if (s->after_splice) {
    s->blank_owed = 0;
    // What parted the token from the splice (the next line's indentation,
    // or a line end or a comment that -b or -x read as a blank) parts
    // them still.
    bool parted = s->after_splice == 2 || t->after_gap;
    if (parted && out_last(&s->output, 1) != ' ') emit_blank_unwrapped(s);
    s->after_splice = 0;
    emit_joined(s, t);
  } else if (glue && s->out_column > 0) {
    // A token that must continue the line is written where the output
    // stands, past column 80 if need be, after the blank the rules owe or
    // that parts it, or after the input's blank.
    bool blank = glue & GLUE_INPUT_BLANK ? (t->flags & TOKEN_AFTER_BLANK) != 0
                                         : s->blank_owed || joins_written(s, t);
    s->blank_owed = 0;
    if (blank) emit_blank_unwrapped(s);
    emit_joined(s, t);
  } else {
    bool blank = s->blank_owed ||
                 (Mode::parts_joining_tokens && s->out_column > 0 && joins_written(s, t));
    uint8_t noted_flags = PLACE_BARRIER;
    uint16_t noted_rank = 0;
    bool input_line_end = false;
    if constexpr (Mode::places_keep_input_line_ends) input_line_end = keeps_input_line_end(s, t, blank);
    if constexpr (Mode::breaks_where_readers_break) {
      // Room for the token and the line ends and indentation breaks add,
      // with the held line kept in the block.
      if (s->held_count > 0 && s->output.end - s->output.pos < t->length + HELD_LINE_ROOM)
        flush_keeping_held_line(s);
      if (!input_line_end && s->out_column > 0 && s->out_column + (blank ? 1 : 0) + t->width > LINE_WIDTH) {
        // A continuation line still too long is broken again, as a second
        // run, which reads each line end as the input's, breaks it.
        int k;
        while (s->held_count > 0 && s->out_column + (blank ? 1 : 0) + t->width > LINE_WIDTH &&
               (k = held_place_to_break(s, t, blank)) >= 0)
          break_at_held_place(s, k);
      }
      noted_flags = s->place_flags;
      noted_rank = s->place_rank;
      take_place(s, blank);
    }
    // A blank that would end the line, or start the next after the wrap,
    // is left out: the token wraps alone.
    bool fits_with_blank = s->out_column + 1 + t->width <= LINE_WIDTH;
    s->blank_owed = 0;
    // With lines_break_at_blanks_only the layout may hold the line: the
    // token then goes right after it, past column 80 if need be.
    bool keeps_line = false;
    if constexpr (Mode::lines_break_at_blanks_only)
      keeps_line = line_kept_before(s, t, blank, noted_flags, noted_rank);
    // A blank owed at a line start is left out too, as after a wrap: the
    // next run finds the token there either way.
    if (blank && s->out_column > 0) {
      if (input_line_end) {
        wrap_line(s);
      } else if (fits_with_blank) {
        emit_char(s, ' ');
      } else if (s->wrap_off || keeps_line) {
        emit_blank_unwrapped(s);
      } else {
        wrap_line(s);
      }
    }
    if (keeps_line)
      emit_joined(s, t);
    else
      emit_token_text<Mode>(s, t);
  }
  s->written_kind = t->kind;
}

template void emit_token_owing_slow<ModernMode>(WriterState*, const Token*);

void settle_blank(WriterState* s) {
  if (!s->blank_owed) return;
  s->blank_owed = 0;
  if (s->out_column > 0) emit_char(s, ' ');
}

void emit_unwrapped(WriterState* s, const char* text, int width) {
  s->held_count = 0;
  int column = s->out_column;
  if (column == 0) column = write_indentation(s, text, width);
  out_write(&s->output, text, static_cast<size_t>(width));
  s->out_column = cap_int16(column + width);
  apply_level_change(s);
}

void emit_lines_trimmed(WriterState* s, const Token* t, int skip) {
  if (t->flags & TOKEN_VERBATIM) {
    emit_verbatim(s, t, false, true);
    s->written_kind = t->kind;
    return;
  }
  const char* p = t->text + skip;
  const char* end = t->text + t->length;
  const char* lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
  const char* line_end = lf ? lf : end;
  emit_unwrapped(s, p, static_cast<int>(trimmed_length(p, static_cast<size_t>(line_end - p))));
  while (line_end < end) {
    end_text_line(s, line_end, end);
    s->extra_level = 0;
    p = line_end + 1;
    lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    line_end = lf ? lf : end;
    size_t n = trimmed_length(p, static_cast<size_t>(line_end - p));
    out_write(&s->output, p, n);
    s->out_column = cap_int16(static_cast<int>(n));
  }
  s->written_kind = t->kind;
}
