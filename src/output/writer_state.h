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

// breaks_where_readers_break: the precedence of the operator a place
// follows (or, for a shift, leads), from the lowest: where a reader breaks
// a long line first, at one bracket depth.
enum : uint8_t {
  PLACE_STATEMENT,  // after ';', a block's braces, before an initializers' ':'
  PLACE_COMMA,
  PLACE_ASSIGNMENT,
  PLACE_CONDITIONAL,
  PLACE_OR,
  PLACE_AND,
  PLACE_BIT_OR,
  PLACE_BIT_XOR,
  PLACE_BIT_AND,
  PLACE_EQUALITY,
  PLACE_RELATION,
  PLACE_SHIFT,
  PLACE_ADD,
  PLACE_MULTIPLY,
  PLACE_MEMBER_POINTER,
  PLACE_PRECEDENCES,
  PLACE_DEPTHS = 64,  // depths counted apart; deeper ones rank as the deepest
};

// Places held at most: more than a line of 80 columns has of ranks that
// rise from its start.
enum { HELD_PLACES = 32 };

// What the layout tells of the place before the current token.
enum : uint8_t {
  PLACE_HOLDABLE = 1,  // the line may end there (the layout's rule) once a later token passes column 80
  PLACE_BARRIER = 2,   // no line may be broken there, nor at a place held before it
  PLACE_LINE_LEVEL = 4,  // its level is its bracket's line's plus a constant (a paren's, a template list's)
  PLACE_INPUT_LINE_END = 8,  // places_keep_input_line_ends: the line ends there if it may
};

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
  // token, blank telling whether one goes before it; the layout's rule. As
  // the place noted before the token tells: true after a blank at a
  // PLACE_HOLDABLE place, false at a place of rank 0 but with -x.
  bool (*line_may_end)(const WriterState* w, const Token* token, bool blank);
  // The layout's: line_may_end is false wherever no blank goes before the
  // token, so that the writer need not ask there.
  int16_t line_end_needs_blank;
  // breaks_where_readers_break: the place before the current token, as the
  // layout read it: its rank (0: no reader breaks there; else the lower the
  // better), its bracket depth, PLACE_ flags, and the level and columns of
  // the line the token would begin.
  uint16_t place_rank;
  int16_t place_depth;
  uint8_t place_flags;
  int16_t place_level;
  int16_t place_indentation;
  // The places held on the output line, from the best: each is the last of
  // the best after the one below it, so that a line broken at one holds
  // those above it. Each has the offset of its blank in the output block,
  // its column, rank, level and columns, and the lowest depth of it and
  // the tokens after it, and its own depth; a bit for each place held
  // before it whose line its bracket opened on after it, and PLACE_ flags.
  struct HeldPlace {
    int32_t at;
    int16_t column;
    uint16_t rank;
    int16_t level;
    int16_t indentation;
    int16_t floor;
    int16_t depth;
    uint32_t opened_after;
    uint8_t flags;
  } held[HELD_PLACES];
  int16_t held_count;
  // The layout's: a line began at the held place, at this level; the
  // brackets deeper than floor opened after the place. Returns the level
  // of the line broken.
  int16_t (*line_begun_at_place)(WriterState* w, int16_t level, int16_t floor);
  // The layout's: whether the brackets deeper than floor, opened after a
  // held place, each take their level from their line alone (parens,
  // brackets and template lists in the layout's stack), so that a break at
  // the place may move them.
  bool (*brackets_move_with_line)(const WriterState* w, int16_t floor);
  OutStream output;            // the writer is the output's only user
};

#endif
