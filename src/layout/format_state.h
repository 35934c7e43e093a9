// The one record of a formatting run: options, streams and layout state.
#ifndef PLIM_LAYOUT_FORMAT_STATE_H
#define PLIM_LAYOUT_FORMAT_STATE_H

#include <cstdint>

#include "platform/instream.h"
#include "platform/outstream.h"
#include "tokens/token.h"

struct FormatState {
  InStream* input;
  OutStream* output;
  Token* cur;                  // the token being laid out
  int16_t out_column;          // characters on the current output line
  int16_t level;               // block level; may go below 0
  int16_t level_change;        // added to level after the next write
  int16_t indent_width;        // columns per level; -1 when stripping
  int16_t tab_width;           // output tab stops; 0 means blanks only
  int16_t opt_brace_same_line;     // -l
  int16_t opt_keep_col1_comments;  // -c
  int16_t extra_level;         // levels added for the current line only
  int16_t at_statement_start;  // 0 while a statement is under way
  int16_t opt_strip;           // -x
  int16_t opt_reformat;        // -b
  int16_t pending_newlines;    // line breaks owed before the next text
  Token* prev;                 // the token laid out before cur
  Token* next;                 // the look-ahead token, once asked for
  TokenKind next_kind;
  TokenKind prev_kind;         // TK_NEWLINE when the output stood at a line start
  TokenKind last_kind;         // last kind that is not a line end or comment
  int16_t comment_column;      // column chosen for a comment
  int16_t paren_depth;         // open '(' and '['; never below 0
  int16_t stop;                // set on an input error
  int16_t brace_depth;         // open braces; never below 0
  int16_t after_close_brace;   // a '}' came after the last word, ';', ',' or comment
  int16_t line_first_column;         // first token's input column, this line
  int16_t prev_line_first_column;    // the same, previous input line
  int16_t comment_start_column;      // a comment's input column, this line
  int16_t prev_comment_start_column; // the same, previous input line
  int16_t last_comment_column; // output column of the last aligned comment
  OutStream* errors;           // where input errors are reported (stderr)
};

// Saturating 16-bit arithmetic for counts that input can drive without
// bound (braces, parentheses): they stop at the limit instead of wrapping.
inline int16_t add_saturated(int16_t a, int b) {
  int v = a + b;
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// Block levels stay this far inside the 16-bit range, so that lowering
// level by 100 for one write and raising it again always returns it exactly.
constexpr int LEVEL_LIMIT = 32000;

inline int16_t add_to_level(int16_t level, int b) {
  int v = level + b;
  if (v > LEVEL_LIMIT) v = LEVEL_LIMIT;
  if (v < -LEVEL_LIMIT) v = -LEVEL_LIMIT;
  return static_cast<int16_t>(v);
}

#endif
