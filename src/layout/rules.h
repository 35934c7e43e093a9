// The layout rules, one per kind of token, and the entry that picks one.
// Each rule decides what goes before its own token and what the token
// leaves owed for later tokens; the blank between two tokens is always the
// second token's decision.
#ifndef PLIM_LAYOUT_RULES_H
#define PLIM_LAYOUT_RULES_H

#include <cstdint>

#include "core/format_state.h"
#include "core/mode.h"

// Each rule is a template on the mode (DefaultMode or ModernMode), compiled
// for both where it is defined.
#define LAYOUT_FOR_BOTH_MODES(rule)              \
  template void rule<DefaultMode>(FormatState*); \
  template void rule<ModernMode>(FormatState*)

// Lays out state->cur: records the first token of an input line, then
// dispatches on the token's kind.
template <class Mode>
void format_token(FormatState* state);

// Kinds without a rule of their own (control characters, '$', bytes above
// 127, a NUL byte); a form feed goes to column 0.
template <class Mode>
void default_rule(FormatState* state);

// braces.cc
template <class Mode>
void open_brace_rule(FormatState* state);
template <class Mode>
void close_brace_rule(FormatState* state);

// punctuation.cc
template <class Mode>
void semicolon_rule(FormatState* state);
template <class Mode>
void comma_rule(FormatState* state);
template <class Mode>
void open_paren_rule(FormatState* state);
template <class Mode>
void close_paren_rule(FormatState* state);
template <class Mode>
void operator_rule(FormatState* state);
template <class Mode>
void star_rule(FormatState* state);
template <class Mode>
void incdec_rule(FormatState* state);
template <class Mode>
void colon_rule(FormatState* state);
template <class Mode>
void dot_rule(FormatState* state);  // '.' and '->'
template <class Mode>
void preprocessor_rule(FormatState* state);

// words.cc
template <class Mode>
void word_rule(FormatState* state);

// comments.cc
template <class Mode>
void block_comment_rule(FormatState* state);
template <class Mode>
void line_comment_rule(FormatState* state);
void place_comment(FormatState* state, int16_t start, int width);
void write_comment_lines(FormatState* state, const char* text, int length, int16_t start);

// lines.cc
template <class Mode>
void newline_rule(FormatState* state);
// Under -m, a backslash that ends a line of code: written as it stands,
// joined to the tokens on both sides.
template <class Mode>
void splice_rule(FormatState* state);
// The input line ends: the current line's first column and comment column
// become the previous line's. The newline rule and the line comment rule,
// whose line end never arrives as a token, both end a line this way.
void end_input_line(FormatState* state);
// Ends the run at an input error; the run's caller reports it.
void error_rule(FormatState* state);

#endif
