// The layout rules, one per kind of token, and the entry that picks one.
// Each rule decides what goes before its own token and what the token
// leaves owed for later tokens; the blank between two tokens is always the
// second token's decision.
#ifndef PLIM_LAYOUT_RULES_H
#define PLIM_LAYOUT_RULES_H

#include <cstdint>

#include "core/format_state.h"

// Lays out state->cur: records the first token of an input line, then
// dispatches on the token's kind.
void format_token(FormatState* state);

// Kinds without a rule of their own (control characters, '$', bytes above
// 127, a NUL byte); a form feed goes to column 0.
void default_rule(FormatState* state);

// braces.cc
void open_brace_rule(FormatState* state);
void close_brace_rule(FormatState* state);

// punctuation.cc
void semicolon_rule(FormatState* state);
void comma_rule(FormatState* state);
void open_paren_rule(FormatState* state);
void close_paren_rule(FormatState* state);
void operator_rule(FormatState* state);
void star_rule(FormatState* state);
void incdec_rule(FormatState* state);
void colon_rule(FormatState* state);
void dot_rule(FormatState* state);  // '.' and '->'
void preprocessor_rule(FormatState* state);

// words.cc
void word_rule(FormatState* state);

// comments.cc
void block_comment_rule(FormatState* state);
void line_comment_rule(FormatState* state);
void place_comment(FormatState* state, int16_t start, int width);
void write_comment_lines(FormatState* state, const char* text, int length, int16_t start);

// lines.cc
void newline_rule(FormatState* state);
// Under -m, a backslash that ends a line of code: written as it stands,
// joined to the tokens on both sides.
void splice_rule(FormatState* state);
// The input line ends: the current line's first column and comment column
// become the previous line's. The newline rule and the line comment rule,
// whose line end never arrives as a token, both end a line this way.
void end_input_line(FormatState* state);
// Ends the run at an input error; the run's caller reports it.
void error_rule(FormatState* state);

#endif
