// The indented line writer: the only way text reaches standard output.
#ifndef PLIM_OUTPUT_WRITER_H
#define PLIM_OUTPUT_WRITER_H

#include <cstdint>
#include <cstring>

#include "core/format_state.h"
#include "core/limits.h"
#include "core/mode.h"
#include "output/separate.h"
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

// Writes a line end: CR LF under -m for a file whose lines end so. What
// -m notes of the comments on the lines around is moved on; the default
// mode notes none.
inline void out_line_end(FormatState* state) {
  if (state->crlf) out_putc(&state->output, '\r');
  out_putc(&state->output, '\n');
  state->comment_above = state->comment_here;
  state->comment_here = 0;
}

// Writes text, whose first line is width characters wide, at the current
// output position: wraps before a text that would pass column 80, indents
// a line that starts, then applies level_change.
void emit_measured_text(FormatState* state, const char* text, int width);

// The same for a text that ends at end, which may hold NUL bytes.
void emit_text_range(FormatState* state, const char* text, int width, const char* end);

// Writes the line ends owed in pending_newlines and clears the count.
void flush_owed_newlines(FormatState* state);

// Writes text as emit_measured_text does, measuring it first.
inline void emit_text(FormatState* state, const char* text) {
  emit_measured_text(state, text, text_width(text));
}

// Indents a line that starts with a text of this width; returns the column.
int write_indentation(FormatState* state, const char* text, int width);

// Writes text right where the output stands, with no wrap and no
// indentation: under -m, the token that a splice joins to the one before.
void emit_joined(FormatState* state, const Token* token);


// Under -m, writes the blank owed before a comment, which is placed from
// the column after it, as the default mode places it.
void settle_blank(FormatState* state);

// Writes text where the output stands (after the indentation at a line
// start) with no wrap: under -m, a comment's first line.
void emit_unwrapped(FormatState* state, const char* text, int width);

// Writes a token's lines with the blanks and tabs that end each left out,
// the first where the output stands (after the indentation at a line
// start), the later ones as they stand, with no wrap: under -m, a line
// comment, a directive or a splice, whose trailing blanks mean nothing.
// The first skip characters of the text are left out.
void emit_lines_trimmed(FormatState* state, const Token* token, int skip = 0);

// Writes a character other than a line feed as emit_text does.
PLIM_INLINE void emit_char(FormatState* state, char c) {
  OutStream* out = &state->output;
  int column = state->out_column;
  unsigned char* to = out->pos;
  if (column > 0 && column < LINE_WIDTH && state->level_change == 0 && to != out->end) {
    *to = static_cast<unsigned char>(c);
    out->pos = to + 1;
    state->out_column = static_cast<int16_t>(column + 1);
    return;
  }
  const char text[2] = {c, 0};
  emit_measured_text(state, text, 1);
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

// Writes a token's text as emit_text does, from the length and width the
// tokenizer recorded. A text of one line that continues a line with room
// for it, or that starts a line, is copied in one move.
template <class Mode>
PLIM_INLINE void emit_token_text(FormatState* state, const Token* token) {
  const char* text = token_text<Mode>(token);
  OutStream* out = &state->output;
  int column = state->out_column;
  int width = token->width;
  // Room for the indentation and the text; only under -m may a line be
  // longer than the token's own buffer.
  bool one_line = width == token->length && state->level_change == 0 &&
                  out->end - out->pos >= TOKEN_TEXT_SIZE + 64 &&
                  (!Mode::modern || width < TOKEN_TEXT_SIZE);
  if (one_line && (column == 0 || column + width <= LINE_WIDTH)) {
    if (column == 0) column = write_indentation(state, text, width);
    out->pos = copy_text(out->pos, text, width);
    state->out_column = static_cast<int16_t>(column + width);
    return;
  }
  emit_text_range(state, text, width, text + token->length);
}

// The characters written last on the line read with the token's as one
// token, or as others.
PLIM_INLINE bool joins_written(const FormatState* state, const Token* token) {
  if (!may_join(state->written_kind, static_cast<unsigned char>(token->text[0]))) return false;
  const OutStream* out = &state->output;
  return texts_join(state->written_kind, out_last(out, 2), out_last(out, 1), token->text);
}

// emit_token under -m where the short ways below do not hold: after a
// splice, or where the token wraps or is more than a line.
void emit_token_modern_slow(FormatState* state, const Token* token);

// emit_token under -m: the blank owed goes out first when the token does
// not wrap; where nothing would part it from the text before and the two
// would read as one token, a blank does. Most tokens start a line, or are
// one line that fits, blank and all, on a line already begun: they go out
// here, as emit_token_text and emit_char would write them.
PLIM_INLINE void emit_token_modern(FormatState* state, const Token* token) {
  OutStream* out = &state->output;
  int column = state->out_column;
  int width = token->width;
  if (state->after_splice) return emit_token_modern_slow(state, token);
  // At a line start the blank owed is dropped: the next run finds the
  // token there either way.
  if (column == 0) {
    state->blank_owed = 0;
    emit_token_text<ModernMode>(state, token);
    state->written_kind = token->kind;
    return;
  }
  if (width != token->length || state->level_change != 0 || column + 1 + width > LINE_WIDTH ||
      out->end - out->pos < TOKEN_TEXT_SIZE + 64)
    return emit_token_modern_slow(state, token);
  unsigned char* to = out->pos;
  if (state->blank_owed || joins_written(state, token)) {
    *to++ = ' ';
    column++;
  }
  state->blank_owed = 0;
  out->pos = copy_text(to, token->text, width);
  state->out_column = static_cast<int16_t>(column + width);
  state->written_kind = token->kind;
}

// Writes a token: its text, and under -m what must part it from the text
// before.
template <class Mode>
PLIM_INLINE void emit_token(FormatState* state, const Token* token) {
  if constexpr (Mode::modern)
    emit_token_modern(state, token);
  else
    emit_token_text<Mode>(state, token);
}


// Adds level_change to level after a write. Only a real change is clamped:
// a level lowered by 100 for one write must come back exactly.
PLIM_INLINE void apply_level_change(FormatState* state) {
  if (state->level_change != 0) state->level = add_to_level(state->level, state->level_change);
  state->level_change = 0;
}

// Writes a line feed as emit_text does: a line already past column 80 is
// first wrapped, and the empty line is not indented. Under -m the line
// just ends (an empty line after each long one would grow by one a run),
// and a blank owed would end the line, so it is dropped.
inline void emit_line_end(FormatState* state) {
  if (state->out_column > LINE_WIDTH && !state->opt_modern) out_line_end(state);
  out_line_end(state);
  state->extra_level = 0;
  state->out_column = 0;
  state->blank_owed = 0;
  state->after_splice = 0;
  apply_level_change(state);
}

// The blank a rule writes before its token. Under -m it is owed until the
// token comes, so that two rules' blanks make one and none ends a line.
template <class Mode>
PLIM_INLINE void emit_blank(FormatState* state) {
  if constexpr (Mode::modern)
    state->blank_owed = 1;
  else
    emit_char(state, ' ');
}

PLIM_INLINE void flush_newlines(FormatState* state) {
  if (state->pending_newlines != 0) flush_owed_newlines(state);
}

#endif
