// The layout rules, one per kind of token, and the entry that picks one.
// Each rule decides what goes before its own token and what the token
// leaves owed for later tokens; the blank between two tokens is always the
// second token's decision.
#ifndef PLIM_LAYOUT_RULES_H
#define PLIM_LAYOUT_RULES_H

#include <cstdint>

#include "core/modes.h"
#include "layout/layout_state.h"

// Each rule is a template on the mode (DefaultMode or ModernMode), compiled
// for both where it is defined; a rule that differs between the modes asks
// the mode's members (core/modes.h).
#define LAYOUT_FOR_BOTH_MODES(rule)              \
  template void rule<DefaultMode>(LayoutState*); \
  template void rule<ModernMode>(LayoutState*)

// Lays out cur: records the first token of an input line, then
// dispatches on the token's kind.
template <class Mode>
void format_token(LayoutState* state);

// Kinds without a rule of their own (control characters, '$', bytes above
// 127, a NUL byte); a form feed goes to column 0.
template <class Mode>
void default_rule(LayoutState* state);

// braces.cc
template <class Mode>
void open_brace_rule(LayoutState* state);
template <class Mode>
void close_brace_rule(LayoutState* state);

// punctuation.cc
template <class Mode>
void semicolon_rule(LayoutState* state);
template <class Mode>
void comma_rule(LayoutState* state);
template <class Mode>
void open_paren_rule(LayoutState* state);
template <class Mode>
void close_paren_rule(LayoutState* state);
template <class Mode>
void operator_rule(LayoutState* state);
template <class Mode>
void star_rule(LayoutState* state);
template <class Mode>
void incdec_rule(LayoutState* state);
template <class Mode>
void colon_rule(LayoutState* state);
template <class Mode>
void dot_rule(LayoutState* state);  // '.' and '->'
template <class Mode>
void preprocessor_rule(LayoutState* state);

// words.cc
template <class Mode>
void word_rule(LayoutState* state);

// comments.cc
template <class Mode>
void block_comment_rule(LayoutState* state);
template <class Mode>
void line_comment_rule(LayoutState* state);

// lines.cc
template <class Mode>
void newline_rule(LayoutState* state);
// With splices, a backslash that ends a line of code: written as it
// stands, joined to the tokens on both sides. Compiled for ModernMode only.
template <class Mode>
void splice_rule(LayoutState* state);
// The input line ends: the current line's first column and comment column
// become the previous line's. The newline rule and the line comment rule,
// whose line end never arrives as a token, both end a line this way.
void end_input_line(LayoutState* state);
// Ends the run at an input error; the run's caller reports it.
void error_rule(LayoutState* state);

#endif
