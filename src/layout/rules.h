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

// input_lines.cc: under -m -b without -x (lines_as_read).
// Whether a token of this kind takes its line end with it: a line
// comment, a directive, a quote left open.
PLIM_INLINE bool took_line_end(TokenKind k) {
  return k == TK_LINE_COMMENT || k == TK_PREPROCESSOR || k == TK_UNCLOSED;
}
// The input's line ends right before cur, the one a line comment or a
// quote left open took included: 2 for an empty line or more.
int input_line_ends(const LayoutState* state);
// Whether the input's line end before cur falls at a place inside a
// statement where a long line may be broken (places_keep_input_line_ends).
bool place_keeps_input_line_end(const LayoutState* state);
// Before cur's rule, where cur begins an input line, inside a brace that
// keeps the input's lines, or after a template head: the line ends owed
// as the input's reader sees them. Compiled for ModernMode only.
template <class Mode>
void input_lines_before_token(LayoutState* state);
// Whether the '{' being laid out keeps the input's line ends inside it:
// a braced list's, or one the input goes on after on its line.
template <class Mode>
bool brace_keeps_input_lines(const LayoutState* state, const Token* next);
// Whether a comment after the '{' on its input line ends the brace's line.
template <class Mode>
bool comment_ends_brace_line(const LayoutState* state, const Token* next);
// Before a comment that need not stay on its line: one that began an
// input line begins an output line; one after code stays after it, and
// the line ends owed before it are returned, to go after it.
template <class Mode>
int comment_keeps_input_place(LayoutState* state);
// Whether the '}' keeps the next token on its line (under -l): else,
// catch, the while of a do.
template <class Mode>
bool brace_joins_next(const LayoutState* state, const Token* next);
// Whether the '}' of a class's or enum's body keeps the declarator after it
// on its line: `} Name;` of a typedef, `} u;` of a member union.
template <class Mode>
bool brace_keeps_declarator(const LayoutState* state, const Token* next);
// Whether the '}' of a compound requirement keeps the '->' or noexcept
// after it on its line.
template <class Mode>
bool requirement_keeps_its_line(const LayoutState* state, const Token* next);
// Whether a label's ':' keeps the '{' after it on its line (under -l).
template <class Mode>
bool label_keeps_brace(const LayoutState* state, const Token* next);
// Notes whether the innermost open brace keeps the input's lines; after a
// '}', from the brace now innermost.
void keep_brace_lines(LayoutState* state, bool keeps);
void note_enclosing_brace_lines(LayoutState* state);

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

// lines.cc (newline_rule is in lines.h)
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
