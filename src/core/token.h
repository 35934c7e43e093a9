// The token record and the token kinds.
#ifndef PLIM_CORE_TOKEN_H
#define PLIM_CORE_TOKEN_H

#include <cstdint>

#include "core/modes.h"

// A 16-bit signed code: a character stands for itself; a class of tokens
// has a lower-case letter, which no single-character token can carry.
typedef int16_t TokenKind;

constexpr TokenKind TK_EOF = -1;
constexpr TokenKind TK_NEWLINE = '\n';
constexpr TokenKind TK_WORD = 'a';
constexpr TokenKind TK_NUMBER = '0';
constexpr TokenKind TK_STRING = '"';
constexpr TokenKind TK_CHAR = '\'';
constexpr TokenKind TK_OPERATOR = '+';
constexpr TokenKind TK_STAR = '*';
constexpr TokenKind TK_INCDEC = 'f';
constexpr TokenKind TK_SCOPE = 'e';
constexpr TokenKind TK_ARROW = 'g';
constexpr TokenKind TK_COLON = ':';
constexpr TokenKind TK_DOT = '.';
constexpr TokenKind TK_BLOCK_COMMENT = 'c';
constexpr TokenKind TK_LINE_COMMENT = 'd';
constexpr TokenKind TK_PREPROCESSOR = '#';
constexpr TokenKind TK_ERROR = 'z';

constexpr TokenKind TK_SPLICE = 's';  // -m: a backslash that ends a line of code
// -m: a quote left open, to its line end (unclosed_quotes_end_at_line_end).
constexpr TokenKind TK_UNCLOSED = 'q';

// What -m's scan notes of a token beside its kind, in Token::flags.
enum : int16_t {
  TOKEN_AFTER_BLANK = 1,     // a blank or tab stood right before it in the input
  TOKEN_CONTINUES_LINE = 2,  // it must not begin an output line (continuations_never_begin_lines)
  TOKEN_VERBATIM = 4,        // its line ends are written byte for byte: a raw string's
  TOKEN_AFTER_CODE = 8,      // a block comment after code on its line
  // A '(' after a blank before a member pointer's declarator, as in
  // R (C::*pm)(int): the layout reads the '(' as a declarator's.
  TOKEN_MEMBER_POINTER_AHEAD = 16,
  // Its lines and input offsets are noted for the region step: it begins a
  // line of input, spans lines, is a comment, carries dropped comments, or
  // a marker came before it (note_region_token).
  TOKEN_REGION_STEP = 32,
  TOKEN_MARKER_OFF = 64,  // with TOKEN_REGION_STEP: a comment `// plim off` (region_marker)
  TOKEN_MARKER_ON = 128,  // ... or `// plim on`
};

// Under -m, what stood between a token and the one before it in the
// input; the layout reads it where the input decides a blank.
enum TokenGap : int16_t {
  GAP_NONE = 0,   // nothing: the two were written together
  GAP_BLANK = 1,  // blanks or tabs
  GAP_LINE = 2,   // a line end or a comment that -b or -x read as blanks
};

// A token's own text buffer; under -m a longer token moves to storage of
// its own, up to TOKEN_TEXT_LIMIT.
enum { TOKEN_TEXT_SIZE = 800 };
constexpr int32_t TOKEN_TEXT_LIMIT = 64 << 20;

// -m -x: a comment the scan dropped before a token that a region needs to
// know of: a marker, or one over lines, which joins them.
struct DroppedComment {
  long first_line;
  long last_line;
  long long in_begin;
  long long in_end;
  int16_t marker;  // region_marker's value
};
enum { DROPPED_COMMENTS_NOTED = 16 };

struct Token {
  TokenKind kind;
  int16_t start_column;        // input column of the first character
  int32_t length;              // characters of text
  int32_t width;               // characters before the first line feed
  // -m: a line end or comment read as blanks came right before it; with
  // -b the line ends skipped, 2 for an empty line or more.
  int16_t after_gap;
  int16_t taken_as_prefix;     // the layout took this operator as prefix; 0 as scanned
  int16_t flags;               // -m: TOKEN_ bits, as scanned
  int16_t dropped_lines;       // -m -x: line ends of the comments dropped right before it
  char* text;                  // terminated: own_text, or grown storage under -m
  int32_t capacity;            // bytes text holds, the terminator's included
  char own_text[TOKEN_TEXT_SIZE];  // at most 799 characters
  // -m: the input lines of its first and last byte (a line end that ends
  // it aside, a splice's, which joins the next line, included), and the
  // input offsets of its first byte and of the byte after it; the last two
  // only with TOKEN_REGION_STEP.
  long first_line;
  long last_line;
  long long in_begin;
  long long in_end;
  int16_t dropped_noted;       // -m -x, with regions kept: the comments in dropped, until the region step read them
  DroppedComment dropped[DROPPED_COMMENTS_NOTED];
};

// A token whose text is its own buffer, with no grown storage.
inline void token_init(Token* t) {
  t->text = t->own_text;
  t->capacity = TOKEN_TEXT_SIZE;
  t->dropped_noted = 0;
}

// A token's text as the mode reads it: where texts never grow it never
// leaves the token's own buffer, which is found without a load.
template <class Mode>
PLIM_INLINE const char* token_text(const Token* t) {
  if constexpr (Mode::texts_grow)
    return t->text;
  else
    return t->own_text;
}

// The gap before a token, from what -m's scan noted of it.
PLIM_INLINE int token_gap(const Token* t) {
  return t->after_gap ? GAP_LINE : (t->flags & TOKEN_AFTER_BLANK) ? GAP_BLANK : GAP_NONE;
}

// Returns grown storage, keeping the token's own buffer.
void token_release_text(Token* t);

#endif
