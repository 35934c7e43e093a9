// Under -m, whether two texts written with nothing between them would read
// as one token, or as other tokens than the two: the test that keeps every
// token of the input whole and apart in the output.
#ifndef PLIM_OUTPUT_SEPARATE_H
#define PLIM_OUTPUT_SEPARATE_H

#include <cstdint>

#include "core/modes.h"
#include "core/token.h"

// last and before_last are the last two characters written, of a text of
// kind last_kind; next is the text to follow. Errs towards true: a blank
// between two tokens never changes the program.
bool texts_join(TokenKind last_kind, int before_last, int last, const char* next);

// A quick filter before texts_join, which the test beside it checks to
// let every join through: the kinds of text before that can join a text
// starting with a given character. Most pairs, such as a name before "("
// or an operator before a name, are told apart by one lookup.
enum : uint8_t {
  JOIN_AFTER_WORD = 1,
  JOIN_AFTER_NUMBER = 2,
  JOIN_AFTER_LITERAL = 4,       // a string or character literal
  JOIN_AFTER_PUNCTUATION = 8,   // an operator, or any other punctuation
  JOIN_AFTER_BACKSLASH = 16,    // a stray backslash, which \u would make a name
};

// The filter class of a text of kind k written last.
PLIM_INLINE uint8_t join_class(TokenKind k) {
  switch (k) {
    case TK_WORD:
      return JOIN_AFTER_WORD;
    case TK_NUMBER:
      return JOIN_AFTER_NUMBER;
    case TK_STRING:
    case TK_CHAR:
      return JOIN_AFTER_LITERAL;
    case TK_BLOCK_COMMENT:
    case TK_LINE_COMMENT:
      return 0;
    case '\\':
      return JOIN_AFTER_BACKSLASH;
    default:
      return JOIN_AFTER_PUNCTUATION;
  }
}

struct JoinTable {
  uint8_t after[256];  // for a text starting with the byte: the classes that may join it
};

constexpr JoinTable make_join_table() {
  JoinTable t{};
  for (int c = 1; c < 256; c++) {
    bool digit = c >= '0' && c <= '9';
    bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || digit || c == '_' ||
                c == '$' || c >= 0x80 || c == '\\';
    // These never join what is before them: the tokens that most often
    // follow with no blank, and the blanks.
    bool apart = false;
    for (const char* p = "();,[]{} \t\n?~"; *p; p++)
      if (c == *p) apart = true;
    if (apart) continue;
    int bits = JOIN_AFTER_BACKSLASH;
    if (name || c == '"' || c == '\'') bits |= JOIN_AFTER_WORD;
    if (name || c == '.' || c == '\'' || c == '+' || c == '-') bits |= JOIN_AFTER_NUMBER;
    if (name && !digit) bits |= JOIN_AFTER_LITERAL;
    // What continues an operator, makes a digraph, a comment or, after a
    // dot, a number.
    for (const char* p = "=+-&|<>:#.*/%"; *p; p++)
      if (c == *p) bits |= JOIN_AFTER_PUNCTUATION;
    if (digit) bits |= JOIN_AFTER_PUNCTUATION;
    t.after[c] = static_cast<uint8_t>(bits);
  }
  return t;
}

inline constexpr JoinTable join_table = make_join_table();

// Whether a text that starts with c can join a text of kind k before it.
PLIM_INLINE bool may_join(TokenKind k, int c) { return (join_table.after[c & 0xFF] & join_class(k)) != 0; }

#endif
