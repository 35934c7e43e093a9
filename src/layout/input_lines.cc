// Under -m -b, the lines a reader of the input sees, kept where -b's rules
// would otherwise join or part them: an empty line, a comment's place, a
// macro's use on a line of its own, a head colon's line, a short body or a
// braced list as the input wrote it, a template head's line. Each rule reads the line ends
// the scan skipped before a token (Token::after_gap), so it runs once per
// input line, once per brace, or inside a brace that keeps its lines.
#include <cstring>

#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "layout/word_sorts.h"
#include "output/writer.h"
#include "tokens/window.h"

int input_line_ends(const LayoutState* s) {
  // After a splice the line goes on: the splice rule parts what follows.
  if (s->prev_kind == TK_SPLICE) return 0;
  return s->cur->after_gap + (took_line_end(s->prev_kind) ? 1 : 0);
}

bool place_keeps_input_line_end(const LayoutState* s) {
  if (!s->lines_as_read || input_line_ends(s) == 0) return false;
  const LayoutContext* c = &s->layout;
  const Token* t = s->cur;
  // A line begun inside an attribute that began its line would end the
  // attribute's line of its own, which a break the writer holds does not.
  if (c->line_macro == MACRO_ATTRIBUTE) return false;
  // And after a for header's ';'.
  if (c->prev == SORT_SEMICOLON) return c->depth > 0 && (innermost(c)->flags & BRACKET_FOR);
  return inside_statement_place(c, t);
}

// A line end owed before the current token, unless the output stands at a
// line's start, where one more would make an empty line.
static void owe_line_end(LayoutState* s) {
  if (s->out_column > 0 && s->pending_newlines == 0) s->pending_newlines = 1;
}

// Whether the output holds only the input's byte-order mark, which takes
// no column: a line end after it would begin no empty line on a rerun.
static bool only_byte_order_mark_written(const LayoutState* s) {
  const OutStream* out = &s->output;
  return out->base == 0 && out->pos - out->block == 3 && memcmp(out->block, "\xEF\xBB\xBF", 3) == 0;
}

// An empty line of the input (or a run of them) stays one empty line: with
// the line end owed before it, or the one already written.
static void keep_empty_line(LayoutState* s) {
  if (nothing_written(s) || only_byte_order_mark_written(s)) return;
  int16_t want = s->out_column > 0 ? 2 : 1;
  if (s->pending_newlines < want) s->pending_newlines = want;
}

// Inside a brace that keeps the input's lines, a token begins an output
// line exactly where it began an input line, with one line end, as the
// wrap writes one there, which a second run reads so: the line ends the
// rules owe are dropped.
static void keep_brace_line(LayoutState* s, int ends) {
  s->pending_newlines = ends > 0 && s->out_column > 0 ? 1 : 0;
}

// Whether the output line holds only a macro's use with no ';' (Q_OBJECT,
// DISALLOW_COPY_AND_ASSIGN(A)) or an attribute, as the layout reads it to
// begin a declaration of its own after it: a name alone only of capitals,
// or in a class's or namespace's body.
static bool line_holds_macro_use(const LayoutContext* c) {
  if (c->line_macro == MACRO_DONE) return true;
  if (c->line_macro != MACRO_NAME) return false;
  int role = innermost(c)->role;
  return c->line_macro_upper || role == ROLE_NAMESPACE || role == ROLE_CLASS;
}

// Whether t can begin the declaration after a macro's line.
static bool begins_declaration(const Token* t) {
  return t->kind == TK_WORD || t->kind == TK_SCOPE || (t->kind == TK_OPERATOR && t->text[0] == '~');
}

static bool is_word(const Token* t, const char* w, int length) {
  return t->kind == TK_WORD && t->length == length && memcmp(t->text, w, length) == 0;
}

static bool is_comment(const Token* t) { return t->kind == TK_BLOCK_COMMENT || t->kind == TK_LINE_COMMENT; }

// Whether a requires clause may end before the current token: not inside
// a bracket opened in it, nor after a binary operator, where a long line
// is broken and the clause goes on.
static bool requires_clause_may_end(const LayoutState* s) {
  const LayoutContext* c = &s->layout;
  return c->depth <= s->requires_depth && c->prev != SORT_BINARY;
}

// After an outermost template head the declaration begins a line, or a
// requires clause does, whose end the input's line end then marks.
static void template_head_line(LayoutState* s, int ends) {
  const Token* t = s->cur;
  if (is_comment(t)) return;  // a comment after the head keeps its place
  if (s->lines_watch & LINES_AFTER_HEAD) {
    owe_line_end(s);
    bool requires = t->kind == TK_WORD && t->length == 8 && memcmp(t->text, "requires", 8) == 0;
    s->lines_watch = static_cast<int16_t>((s->lines_watch & LINES_KEPT_BRACE) | (requires ? LINES_REQUIRES : 0));
    s->requires_depth = s->layout.depth;
    return;
  }
  if (t->kind == '{' || t->kind == ';') {
    s->lines_watch &= static_cast<int16_t>(~LINES_REQUIRES);
  } else if (ends > 0 && requires_clause_may_end(s)) {
    owe_line_end(s);
    s->lines_watch &= static_cast<int16_t>(~LINES_REQUIRES);
  }
}

// Whether the current token begins a control's substatement without braces
// on a line of its own: after the ')' of if, for, while or switch, or after
// else or do; not a '{', a comment or the 'if' of "else if", nor an empty
// statement's ';', which the ';' rule joins to the head.
static bool substatement_line(const LayoutState* s) {
  if (!follows_control(&s->layout)) return false;
  const Token* t = s->cur;
  if (t->kind == '{' || t->kind == ';' || is_comment(t) || t->kind == TK_PREPROCESSOR) return false;
  return !(is_word(t, "if", 2) && is_word(s->prev, "else", 4));
}

// Whether the current token begins a declaration's declarator, or more of
// its specifiers, on a line of its own after a line of specifiers: a
// return type's line (static int / foo(int x), inline T / A<T>::g()).
static bool declarator_line(const LayoutState* s) {
  if (!declarator_may_follow(&s->layout)) return false;
  const Token* t = s->cur;
  if (t->kind == TK_OPERATOR) return t->length == 1 && t->text[0] == '~';
  if (t->kind != TK_WORD) return false;
  int sort = sort_of_word_inline(t->text, t->length);
  return sort == SORT_NAME || begins_specifier(sort);
}

template <class Mode>
void input_lines_before_token(LayoutState* s) {
  static_assert(Mode::keeps_input_paragraphs && Mode::short_bodies_keep_input_lines &&
                Mode::template_heads_end_lines && Mode::substatements_keep_input_lines &&
                Mode::declarators_keep_input_lines);
  const Token* t = s->cur;
  // After a module word that began its line, the module rule alone
  // decides the line (continuations.cc).
  if (s->module_word_line) return;
  int ends = input_line_ends(s);
  // Most lines begin after a statement's end, where nothing is to do.
  if (s->lines_watch == 0 && ends == 1 && s->layout.line_macro == MACRO_NONE && t->kind != TK_COLON &&
      !follows_control(&s->layout) && !declarator_may_follow(&s->layout))
    return;
  if (s->lines_watch & LINES_KEPT_BRACE) {
    keep_brace_line(s, ends);
  } else if (ends > 0 && begins_declaration(t) && line_holds_macro_use(&s->layout)) {
    owe_line_end(s);
  } else if (ends > 0 && t->kind == TK_COLON && head_colon_here(&s->layout)) {
    // A constructor's initializers or a class's bases from a line of
    // their own, as the input had them.
    owe_line_end(s);
  } else if (ends > 0 && (substatement_line(s) || declarator_line(s))) {
    owe_line_end(s);
  }
  if (s->lines_watch & (LINES_AFTER_HEAD | LINES_REQUIRES)) template_head_line(s, ends);
  if (ends >= 2) keep_empty_line(s);
}

template <class Mode>
bool brace_keeps_input_lines(const LayoutState* s, const Token* next) {
  if (!Mode::short_bodies_keep_input_lines || !s->lines_as_read) return false;
  if (s->layout.cur_role == ROLE_LIST) return true;
  // The body begins on the '{'s line in the input, and a second run must
  // find it there: not after a comment, which ends the line, nor a token
  // that a rule begins a line with, nor at the input's end, which a line
  // end follows in the output; nor a lone backslash, which the output puts
  // on the '{'s line wherever the input had it.
  TokenKind k = next->kind;
  bool begins_line = k == TK_EOF || k == '}' || k == TK_SPLICE || k == TK_PREPROCESSOR || k == TK_ERROR ||
                     k == '\\' || is_comment(next) || label_word(next);
  return next->after_gap == 0 && !begins_line;
}

template <class Mode>
bool comment_ends_brace_line(const LayoutState* s, const Token* next) {
  return Mode::keeps_input_paragraphs && s->lines_as_read && is_comment(next) && next->after_gap == 0;
}

template <class Mode>
int comment_keeps_input_place(LayoutState* s) {
  if (input_line_ends(s) > 0) {
    flush_newlines<Mode>(s);
    if (s->out_column > 0) emit_line_end<Mode>(s);
    return 0;
  }
  int16_t owed = s->pending_newlines;
  s->pending_newlines = 0;
  return owed;
}

template <class Mode>
bool brace_joins_next(const LayoutState*, const Token* next) {
  if (!Mode::else_joins_close_brace) return false;
  if (next->kind != TK_WORD) return false;
  const char* w = next->text;
  if (next->length == 4 && memcmp(w, "else", 4) == 0) return true;
  if (next->length == 5 && memcmp(w, "catch", 5) == 0) return true;
  // A while after a '}' on its input line closes a do's body.
  return next->length == 5 && memcmp(w, "while", 5) == 0 && next->after_gap == 0;
}

// A name after a class's body is what the declaration declares, as a
// typedef's or a member union's.
template <class Mode>
bool brace_keeps_declarator(const LayoutState* s, const Token* next) {
  if (!Mode::class_brace_keeps_declarators || !s->lines_as_read) return false;
  int role = s->layout.cur_role;
  return (role == ROLE_CLASS || role == ROLE_ENUM) && next->kind == TK_WORD;
}

template <class Mode>
bool requirement_keeps_its_line(const LayoutState* s, const Token* next) {
  if (!Mode::requirement_brace_keeps_its_line || !s->lines_as_read || s->layout.cur_role != ROLE_BLOCK) return false;
  // Only a compound requirement's '}' has a '->' or noexcept after it.
  return next->kind == TK_ARROW || (next->kind == TK_WORD && next->length == 8 && memcmp(next->text, "noexcept", 8) == 0);
}

template <class Mode>
bool label_keeps_brace(const LayoutState* s, const Token* next) {
  return Mode::label_brace_stays_on_line && s->lines_as_read && s->opt_brace_same_line && next->kind == '{';
}

void keep_brace_lines(LayoutState* s, bool keeps) {
  if (keeps)
    s->lines_watch |= LINES_KEPT_BRACE;
  else
    s->lines_watch &= static_cast<int16_t>(~LINES_KEPT_BRACE);
}

void note_enclosing_brace_lines(LayoutState* s) {
  const LayoutContext* c = &s->layout;
  keep_brace_lines(s, false);
  if (c->depth > LAYOUT_STACK_DEPTH) return;
  // The braces' roles come last.
  for (int i = c->depth - 1; i >= 0; i--) {
    const OpenBracket* b = &c->brackets[i + 1];
    if (b->role >= ROLE_BLOCK) {
      keep_brace_lines(s, (b->detail & DETAIL_INPUT_LINES) != 0);
      return;
    }
  }
}

template void input_lines_before_token<ModernMode>(LayoutState*);
template bool brace_keeps_input_lines<DefaultMode>(const LayoutState*, const Token*);
template bool brace_keeps_input_lines<ModernMode>(const LayoutState*, const Token*);
template bool comment_ends_brace_line<DefaultMode>(const LayoutState*, const Token*);
template bool comment_ends_brace_line<ModernMode>(const LayoutState*, const Token*);
template int comment_keeps_input_place<ModernMode>(LayoutState*);
template bool brace_joins_next<ModernMode>(const LayoutState*, const Token*);
template bool brace_keeps_declarator<ModernMode>(const LayoutState*, const Token*);
template bool requirement_keeps_its_line<ModernMode>(const LayoutState*, const Token*);
template bool label_keeps_brace<ModernMode>(const LayoutState*, const Token*);
