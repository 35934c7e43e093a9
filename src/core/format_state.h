// The one record of a formatting run: options, streams, the tokenizer's
// state, the token window and the layout state. Every subsystem works on
// it through a pointer; nothing of a run lives anywhere else.
#ifndef PLIM_CORE_FORMAT_STATE_H
#define PLIM_CORE_FORMAT_STATE_H

#include <cstdint>

#include "core/limits.h"
#include "core/token.h"
#include "platform/instream.h"
#include "platform/outstream.h"

// What the tokenizer keeps between tokens. Columns are not counted per
// character: the column after the byte at pos - 1 is pos - column_base, so
// a character that advances the column by one needs no step. Only the slow
// reads (tabs, line ends, carriage returns, refills) move column_base.
struct ScanState {
  uintptr_t column_base;
  const unsigned char* slow_pos;  // pos after the last slow read
  int column_before_slow;         // the column before that read
  int comment_continues;          // a preprocessor line ended inside "/*"
  int16_t input_tab_width;        // input tab stops; 0: a tab counts one column
  int16_t modern;                 // -m: the tokens of today's C++
  int16_t skip_line_ends;         // -m with -b or -x: line ends are blanks
  int16_t skip_comments;          // -m with -x: comments are blanks
  int line_has_code;              // -m: a token other than a comment is on this line
  long line;                      // input line of the character read last, from 1
  int too_long;                   // a token passed TOKEN_TEXT_LIMIT
  int out_of_memory;              // a token's text could not grow
  InStream input;                 // the scanner is the input's only reader
};

struct FormatState {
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
  int16_t opt_modern;          // -m
  int16_t crlf;                // -m: line ends are written as CR LF
  int16_t blank_owed;          // -m: a blank goes before the next text on the line
  int16_t after_splice;        // -m: the next token joins the splice before it; 2: after a blank
  TokenKind written_kind;      // -m: kind of the token written last
  int16_t comment_here;        // -m: a comment was aligned on this output line
  int16_t comment_above;       // -m: the same for the output line before
  long error_line;             // where the token of an input error starts
  int error_column;
  int16_t pending_newlines;    // line breaks owed before the next text
  Token* prev;                 // the token laid out before cur
  Token* next;                 // the look-ahead token once scanned; null before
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
  ScanState scan;
  // The window's storage: prev, cur and one look-ahead are all a run ever
  // holds, so three records serve it from start to end.
  Token slots[3];
  Token* next_slot;            // the slot the next token is scanned into
  OutStream output;            // the writer is the output's only user

};

#endif
