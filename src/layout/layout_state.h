// What the layout rules keep between tokens, and the record they work on:
// the layout's own fields over the token window they read and the writer
// they drive. The rules reach the window's tokens (cur, prev, the
// look-ahead) and the writer's line through it, never the scanner.
#ifndef PLIM_LAYOUT_LAYOUT_STATE_H
#define PLIM_LAYOUT_LAYOUT_STATE_H

#include <cstdint>

#include "core/token.h"
#include "layout/layout_context.h"
#include "output/writer_state.h"
#include "tokens/window.h"

struct LayoutState : Window, WriterState {
  int16_t opt_brace_same_line;     // -l
  int16_t opt_keep_col1_comments;  // -c
  int16_t opt_strip;               // -x
  int16_t opt_reformat;            // -b
  TokenKind prev_kind;         // kind of prev
  TokenKind last_kind;         // last kind that is not a line end or comment
  int16_t paren_depth;         // open '(' and '['; never below 0
  int16_t brace_depth;         // open braces; never below 0
  int16_t after_close_brace;   // a '}' came after the last word, ';', ',' or comment
  int16_t stop;                // set on an input error
  int16_t line_first_column;         // first token's input column, this line
  int16_t prev_line_first_column;    // the same, previous input line
  int16_t comment_start_column;      // a comment's input column, this line
  int16_t prev_comment_start_column; // the same, previous input line
  // A tab inside a token (a literal, a block comment) before a comment on
  // this input line, the previous one: its input column is not the one
  // the output gives it (the tab counts one column there).
  int16_t line_tab_inside;
  int16_t prev_line_tab_inside;
  int16_t last_comment_column; // output column of the last aligned comment
  // module_lines: with -b, the name "import" (1), "module" (2) or "export"
  // (3) began the output line just written to, not as a module line.
  int16_t module_word_line;
  int16_t odd_blanks_line;     // the output line holds only form feeds, vertical tabs and NULs
  int16_t comments_after_code; // continuations_never_begin_lines: the comment written last stayed after code
  // continuations_never_begin_lines: the line end after a '{' waits for the
  // block comments after it on its line, which a token that must continue
  // the line may follow.
  int16_t brace_line_end_owed;
  // continuations_never_begin_lines: the block comment written last stayed
  // for the block comment after it, which then stays too, as on a rerun.
  int16_t comment_keeps_next;
  // layout/input_lines.cc, under -m -b without -x: the run keeps the
  // input's lines where its reader sees them (lines_as_read); LINES_* of
  // what the next token's line may depend on besides its input line's start.
  int16_t lines_as_read;
  int16_t lines_watch;
  int16_t requires_depth;  // LINES_REQUIRES: the layout's bracket depth where the clause began
  // The '{' being laid out keeps the input's line ends inside it: the brace
  // rule's reading, which the layout notes on the brace as it opens.
  int16_t brace_keeps_lines;
  LayoutContext layout;        // spaces_from_context: what the -m layout knows of the code so far
  // -m: the run's step for a token with TOKEN_REGION_STEP, before its rule
  // (the regions left alone); null: none.
  void (*region_token_step)(LayoutState* state);
};

#endif
