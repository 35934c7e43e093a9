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

// continuations.cc: under -m, before cur's own rule, when cur must
// continue its line (TOKEN_CONTINUES_LINE: the line ends owed are dropped
// and the writer glues it to the output), when -x dropped comments before
// it whose line ends stay (strip_keeps_line_ends), and after a module word
// that began the output line, which a line end then parts from what would
// make it a module line. Compiled for ModernMode only.
template <class Mode>
void before_token_rule(LayoutState* state);

// Whether t must continue the output line it follows.
template <class Mode>
PLIM_INLINE bool continues_line(const Token* t) {
  return Mode::continuations_never_begin_lines && (t->flags & TOKEN_CONTINUES_LINE);
}

// Whether a rule may end the output line before cur: not before a token
// glued to the output.
template <class Mode>
PLIM_INLINE bool may_break_before(const LayoutState* s) {
  return !Mode::continuations_never_begin_lines || !s->glue;
}

// Whether a line end written after t would make it a splice: t ends in a
// backslash, blanks, tabs, form feeds and vertical tabs after it aside, as
// only a token at the input's end can (no_line_end_after_final_backslash).
template <class Mode>
PLIM_INLINE bool ends_in_backslash(const Token* t) {
  if (!Mode::no_line_end_after_final_backslash) return false;
  int n = t->length;
  while (n > 0 && (t->text[n - 1] == '\f' || t->text[n - 1] == '\v' || t->text[n - 1] == ' ' ||
                   t->text[n - 1] == '\t'))
    n--;
  return n > 0 && t->text[n - 1] == '\\';
}

// Kinds without a rule of their own (control characters, '$', bytes above
// 127, a NUL byte, a lone backslash); a form feed goes to column 0.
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
// With unclosed_quotes_end_at_line_end, a quote left open: laid out as a
// word, and its line ends after it. Compiled for ModernMode only.
template <class Mode>
void unclosed_literal_rule(LayoutState* state);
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
