// Under -m, whether two texts written with nothing between them would read
// as one token, or as other tokens than the two: the test that keeps every
// token of the input whole and apart in the output.
#ifndef PLIM_OUTPUT_SEPARATE_H
#define PLIM_OUTPUT_SEPARATE_H

#include "core/token.h"

// last and before_last are the last two characters written, of a text of
// kind last_kind; next is the text to follow. Errs towards true: a blank
// between two tokens never changes the program.
bool texts_join(TokenKind last_kind, int before_last, int last, const char* next);

// Whether a text that starts with c can join the text before it at all:
// most tokens written with no blank before them, such as ( ) ; , [ ] { },
// never do, and need no closer look.
inline bool may_join(int c) {
  switch (c) {
    case '(': case ')': case ';': case ',': case '[': case ']': case '{': case '}':
    case ' ': case '\t': case '\n': case '?': case '~':
      return false;
    default:
      return true;
  }
}

#endif
