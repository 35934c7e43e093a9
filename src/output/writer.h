// The indented line writer: the only way text reaches the output.
#ifndef PLIM_OUTPUT_WRITER_H
#define PLIM_OUTPUT_WRITER_H

#include <cstdint>
#include <cstring>

#include "core/limits.h"
#include "core/modes.h"
#include "core/token.h"
#include "output/separate.h"
#include "output/writer_state.h"
#include "platform/outstream.h"

// Length of the n characters at p without the blanks and tabs that end them.
inline size_t trimmed_length(const char* p, size_t n) {
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t')) n--;
  return n;
}

// Characters of text before its first line feed or terminator.
inline int text_width(const char* text) {
  const char* p = text;
  while (*p && *p != '\n') p++;
  return static_cast<int>(p - text);
}

// Writes the UTF-8 byte-order mark that opened the input, first and as it
// stands, in no column (keeps_byte_order_mark).
void write_byte_order_mark(WriterState* w);

// Whether the output written so far ends in a backslash and nothing after
// it but form feeds, vertical tabs and the blanks the writer puts between
// them, so that a line end after it would make a splice. Looks back at most
// through the block in hand and the two bytes before it.
bool output_ends_in_backslash(const WriterState* w);

// Whether nothing has been written yet.
inline bool nothing_written(const WriterState* w) {
  const OutStream* out = &w->output;
  return out->pos == out->block && out_last(out, 1) == 0 && out_last(out, 2) == 0;
}

// Writes a line end: CR LF for a file whose lines end so (keeps_crlf).
// What is noted of the comments on the lines around is moved on; the
// default mode notes none.
inline void out_line_end(WriterState* w) {
  if (w->crlf) out_putc(&w->output, '\r');
  out_putc(&w->output, '\n');
  w->comment_above = w->comment_here;
  w->comment_here = 0;
  w->held_count = 0;
}

// breaks_where_readers_break: holds the place before the next token (its
// blank not yet written) on the line.
void hold_place(WriterState* w);

// breaks_where_readers_break: takes in what the layout told of the place
// before the token, which is written next on the line: a barrier drops the
// places held; a place drops those no better held before it, and is held
// itself when the writer may break there later.
PLIM_INLINE void take_place(WriterState* w, bool blank) {
  uint8_t flags = w->place_flags;
  w->place_flags = PLACE_BARRIER;
  if (flags & PLACE_BARRIER) {
    w->held_count = 0;
    return;
  }
  int16_t depth = w->place_depth;
  for (int i = w->held_count - 1; i >= 0 && w->held[i].floor > depth; i--) w->held[i].floor = depth;
  uint16_t rank = w->place_rank;
  if (rank == 0) return;
  while (w->held_count > 0 && w->held[w->held_count - 1].rank >= rank) w->held_count--;
  if ((flags & PLACE_HOLDABLE) && blank) hold_place(w);
}

// Writes text, whose first line is width characters wide, at the current
// output position: wraps before a text that would pass column 80, indents
// a line that starts, then applies level_change.
void emit_measured_text(WriterState* w, const char* text, int width);

// The same for a text that ends at end, which may hold NUL bytes.
void emit_text_range(WriterState* w, const char* text, int width, const char* end);

// Writes the line ends owed in pending_newlines and clears the count.
template <class Mode>
void flush_owed_newlines(WriterState* w);

// Indents a line that starts with a text of this width; returns the column.
int write_indentation(WriterState* w, const char* text, int width);

// Columns of indentation for a number of levels: past 40 columns, the
// levels beyond those that fit in 40 add 2 each; 60 at most.
int level_columns(const WriterState* w, int levels);

// emit_joined for a token of more than one line, a verbatim one, or one
// with no room for it in the block.
void emit_joined_slow(WriterState* w, const Token* token);

// Writes a blank right where the output stands, never wrapped: before a
// token that must continue the line.
inline void emit_blank_unwrapped(WriterState* w) {
  out_putc(&w->output, ' ');
  w->out_column = cap_int16(w->out_column + 1);
}

// Writes the blank owed before a comment (owes_blanks), which is placed
// from the column after it, as the default mode places it.
void settle_blank(WriterState* w);

// Writes text where the output stands (after the indentation at a line
// start) with no wrap: a comment's first line, placed from the output.
void emit_unwrapped(WriterState* w, const char* text, int width);

// Writes a token's lines with the blanks and tabs that end each left out
// (trims_trailing_blanks), the first where the output stands (after the
// indentation at a line start), the later ones as they stand, with no
// wrap: a line comment, a directive or a splice. The first skip
// characters of the text are left out. A verbatim token (TOKEN_VERBATIM)
// is written byte for byte instead.
void emit_lines_trimmed(WriterState* w, const Token* token, int skip = 0);

// Writes a token whose lines stand byte for byte (TOKEN_VERBATIM: a raw
// string's line ends and carriage returns) where the output stands: with
// wraps, it wraps as emit_text_range does; with indents, a line it starts
// is indented (not after a splice, which it joins).
void emit_verbatim(WriterState* w, const Token* token, bool wraps, bool indents);

// Writes a character other than a line feed as emit_measured_text does.
PLIM_INLINE void emit_char(WriterState* w, char c) {
  OutStream* out = &w->output;
  int column = w->out_column;
  unsigned char* to = out->pos;
  // On a begun line with room for it, no level change and room in the
  // block, the measured write would only append the character.
  if (column > 0 && column < LINE_WIDTH && w->level_change == 0 && to != out->end) {
    *to = static_cast<unsigned char>(c);
    out->pos = to + 1;
    w->out_column = static_cast<int16_t>(column + 1);
    return;
  }
  const char text[2] = {c, 0};
  emit_measured_text(w, text, 1);
}

// Copies width characters of a token's text to the block at to, which has
// room for a token and more; returns the end. Short texts move as one
// 16-byte block, which both buffers hold.
PLIM_INLINE unsigned char* copy_text(unsigned char* to, const char* text, int width) {
  if (width <= 16)
    memcpy(to, text, 16);
  else
    memcpy(to, text, static_cast<size_t>(width));
  return to + width;
}

// Writes a token's text as emit_measured_text does, from the length and
// width the scanner recorded. A text of one line that continues a line
// with room for it, or that starts a line, is copied in one move: the
// same bytes and column as the measured write, which would neither wrap
// nor meet a level change there.
template <class Mode>
PLIM_INLINE void emit_token_text(WriterState* w, const Token* token) {
  const char* text = token_text<Mode>(token);
  OutStream* out = &w->output;
  int column = w->out_column;
  int width = token->width;
  // Room for the indentation and the text; only where texts grow may a
  // line be longer than the token's own buffer.
  bool one_line = width == token->length && w->level_change == 0 &&
                  out->end - out->pos >= TOKEN_TEXT_SIZE + 64 &&
                  (!Mode::texts_grow || width < TOKEN_TEXT_SIZE);
  if (one_line && (column == 0 || column + width <= LINE_WIDTH)) {
    if (column == 0) column = write_indentation(w, text, width);
    out->pos = copy_text(out->pos, text, width);
    w->out_column = static_cast<int16_t>(column + width);
    return;
  }
  if (Mode::raw_strings && (token->flags & TOKEN_VERBATIM)) return emit_verbatim(w, token, true, true);
  emit_text_range(w, text, width, text + token->length);
}

// The characters written last on the line read with the token's as one
// token, or as others (parts_joining_tokens).
PLIM_INLINE bool joins_written(const WriterState* w, const Token* token) {
  if (!may_join(w->written_kind, static_cast<unsigned char>(token->text[0]))) return false;
  const OutStream* out = &w->output;
  return texts_join(w->written_kind, out_last(out, 2), out_last(out, 1), token->text);
}

// emit_token_owing where the short ways below do not hold: after a
// splice, where the token must continue the line (glue), or where it wraps
// or is more than a line.
template <class Mode>
void emit_token_owing_slow(WriterState* w, const Token* token);

// Writes a token in a mode that owes blanks: the blank owed goes out first
// when the token does not wrap; where nothing would part it from the text
// before and the two would read as one token, a blank does. Most tokens
// start a line, or are one line that fits, blank and all, on a line
// already begun: they go out here, as emit_token_text and emit_char would
// write them.
template <class Mode>
PLIM_INLINE void emit_token_owing(WriterState* w, const Token* token) {
  static_assert(Mode::owes_blanks && Mode::drops_blank_at_line_start);
  OutStream* out = &w->output;
  int column = w->out_column;
  int width = token->width;
  if (Mode::splices && (w->after_splice | w->glue)) return emit_token_owing_slow<Mode>(w, token);
  // At a line start the blank owed is dropped: the next run finds the
  // token there either way.
  if (column == 0) {
    w->blank_owed = 0;
    emit_token_text<Mode>(w, token);
    w->written_kind = token->kind;
    return;
  }
  if (width != token->length || w->level_change != 0 || column + 1 + width > LINE_WIDTH ||
      out->end - out->pos < TOKEN_TEXT_SIZE + 64 || (w->place_flags & PLACE_INPUT_LINE_END))
    return emit_token_owing_slow<Mode>(w, token);
  bool blank = w->blank_owed || (Mode::parts_joining_tokens && joins_written(w, token));
  if constexpr (Mode::breaks_where_readers_break) take_place(w, blank);
  unsigned char* to = out->pos;
  if (blank) {
    *to++ = ' ';
    column++;
  }
  w->blank_owed = 0;
  out->pos = copy_text(to, token->text, width);
  w->out_column = static_cast<int16_t>(column + width);
  w->written_kind = token->kind;
}

// Writes a token: its text, and where blanks are owed what must part it
// from the text before.
template <class Mode>
PLIM_INLINE void emit_token(WriterState* w, const Token* token) {
  if constexpr (Mode::owes_blanks)
    emit_token_owing<Mode>(w, token);
  else
    emit_token_text<Mode>(w, token);
}

// Adds level_change to level after a write. Only a real change is clamped:
// a level lowered for one write must come back exactly.
PLIM_INLINE void apply_level_change(WriterState* w) {
  if (w->level_change != 0) w->level = add_to_level(w->level, w->level_change);
  w->level_change = 0;
}

// Writes text right where the output stands, with no wrap and no
// indentation: the token that a splice joins to the one before, or one
// that must continue a line. A text of one line with room for it in the
// block goes in one move: the bytes and column emit_joined_slow gives it.
PLIM_INLINE void emit_joined(WriterState* w, const Token* t) {
  OutStream* out = &w->output;
  if (!(t->flags & TOKEN_VERBATIM) && t->width == t->length && t->width < TOKEN_TEXT_SIZE &&
      out->end - out->pos >= TOKEN_TEXT_SIZE + 64) {
    out->pos = copy_text(out->pos, t->text, t->width);
    w->out_column = cap_int16(w->out_column + t->width);
    apply_level_change(w);
    return;
  }
  emit_joined_slow(w, t);
}

// The levels write_at_column_0 lowers the block level by; LEVEL_LIMIT
// keeps room for them.
enum { UNINDENTED_LEVELS = 100 };

// Makes one write with the block level lowered by 100, so that a line it
// starts is not indented (at a block level below 100, where the levels
// left add none); then puts the level back.
template <class Write>
PLIM_INLINE void write_at_column_0(WriterState* w, Write write) {
  w->level -= UNINDENTED_LEVELS;
  write();
  w->level += UNINDENTED_LEVELS;
}

// Writes a line feed as emit_measured_text does: a line already past
// column 80 is first wrapped, and the empty line is not indented. With
// no_empty_line_after_long_line the line just ends (an empty line after
// each long one would grow by one a run). A blank owed would end the
// line, so it is dropped.
template <class Mode>
inline void emit_line_end(WriterState* w) {
  if (w->out_column > LINE_WIDTH && !Mode::no_empty_line_after_long_line) out_line_end(w);
  out_line_end(w);
  w->extra_level = 0;
  w->out_column = 0;
  w->blank_owed = 0;
  w->after_splice = 0;
  apply_level_change(w);
}

// The blank a rule writes before its token. With owes_blanks it is owed
// until the token comes, so that two rules' blanks make one and none ends
// a line.
// With spaces_from_context the layout decided the blank before each token
// already (blank_owed); with -x a blank stands only where -x's rules keep
// one and the layout's rules put one (strip_blank).
template <class Mode>
PLIM_INLINE void emit_blank(WriterState* w) {
  if constexpr (Mode::spaces_from_context)
    w->blank_owed = static_cast<int16_t>(w->blank_owed | w->strip_blank);
  else if constexpr (Mode::owes_blanks)
    w->blank_owed = 1;
  else
    emit_char(w, ' ');
}

template <class Mode>
PLIM_INLINE void flush_newlines(WriterState* w) {
  if (w->pending_newlines != 0) flush_owed_newlines<Mode>(w);
}

#endif
