// What the writer keeps between writes: the output line and its
// indentation, what is owed before the next text, and the output stream.
#ifndef PLIM_OUTPUT_WRITER_STATE_H
#define PLIM_OUTPUT_WRITER_STATE_H

#include <cstdint>

#include "core/token.h"
#include "platform/outstream.h"

// How the next token is written where it must continue the output line:
// never wrapped, and with GLUE_INPUT_BLANK after a blank only when the input
// had one (the token after a lone backslash).
enum : int16_t { GLUE_ON = 1, GLUE_INPUT_BLANK = 2 };

struct WriterState {
  int16_t out_column;          // characters on the current output line
  int16_t level;               // block level; may go below 0
  int16_t level_change;        // added to level after the next write
  int16_t extra_level;         // levels added for the current line only
  int16_t at_statement_start;  // 0 while a statement is under way: its lines go a level deeper
  int16_t indent_width;        // columns per level; -1 when stripping
  int16_t tab_width;           // output tab stops; 0 means blanks only
  int16_t input_tab_width;     // input tab stops, by which a written comment's column is read back
  int16_t pending_newlines;    // line breaks owed before the next text
  int16_t blank_owed;          // owes_blanks: a blank goes before the next text on the line
  int16_t after_splice;        // splices: the next token joins the splice before it; 2: after a blank
  int16_t glue;                // continuations_never_begin_lines: GLUE_ bits for the next token
  int16_t wrap_off;            // strip_keeps_line_ends: no line is wrapped in this run
  TokenKind written_kind;      // kind of the token written last, for parts_joining_tokens
  int16_t crlf;                // keeps_crlf: line ends are written as CR LF
  int16_t comment_here;        // places_comments_from_output: a comment was aligned on this line
  int16_t comment_above;       // the same for the output line before
  // spaces_from_context: with -x, the blank the layout chose before the
  // current token, which goes out only where a rule of -x writes one.
  int16_t strip_blank;
  // indents_from_context: the columns of indentation of a line the current
  // token starts, as the layout chose them; null in the default mode.
  int (*line_indentation)(WriterState* w, const char* text);
  // lines_break_at_blanks_only: whether the output line may end before the
  // token, blank telling whether one goes before it; the layout's rule.
  bool (*line_may_end)(const WriterState* w, const Token* token, bool blank);
  OutStream output;            // the writer is the output's only user
};

#endif
