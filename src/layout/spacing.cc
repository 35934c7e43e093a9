// The blank between two tokens under -m. Three kinds of rule decide it:
// conventions that today's C++ shares, where the input's spacing plays no
// part; readings plim cannot tell apart, where the input's spacing
// decides, so that good code stays as its author wrote it; and choices
// projects differ on, where the file's own habit decides (habits.cc).
#include "layout/modern_layout.h"

namespace {

enum Space { TIGHT, BLANK, INPUT };

bool is_paren_role(int role) {
  return role == ROLE_CALL || role == ROLE_CONTROL || role == ROLE_KEYWORD || role == ROLE_GROUP ||
         role == ROLE_DECLARATOR || role == ROLE_LAMBDA_PARAMS;
}

bool is_brace_role(int role) {
  return holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST;
}

// Blanks just inside a pair of brackets whose habit the file sets: ( ) of
// any kind, or the braces of a list. While the habit is voted on, each use
// goes as the input had it, and one whose two sides agree is a vote.
Space inside_opener(LayoutContext* c, const Reading* r, int habit) {
  if (!c->habits_read) return TIGHT;
  if (habit_open(c, habit)) {
    OpenBracket* b = innermost_mutable(c);
    b->flags |= BRACKET_AS_IT_STANDS | (r->gap == GAP_NONE ? BRACKET_OPEN_TIGHT : BRACKET_OPEN_BLANK);
    return INPUT;
  }
  return habit_of(c, habit) == HABIT_YES ? BLANK : TIGHT;
}

Space inside_closer(LayoutContext* c, const Reading* r, int habit, bool votes) {
  if (!c->habits_read) return TIGHT;
  const OpenBracket* b = innermost(c);
  if (b->flags & BRACKET_AS_IT_STANDS) {
    // A closer at a line's start shows no choice: the wrap may put one there.
    bool open_blank = b->flags & BRACKET_OPEN_BLANK;
    if (votes && r->gap != GAP_LINE && (open_blank == (r->gap == GAP_BLANK)) && habit_open(c, habit))
      vote_read_from(c, habit, open_blank, b->open_line);
    return INPUT;
  }
  return habit_of(c, habit) == HABIT_YES ? BLANK : TIGHT;
}

// {} or { }: the file's habit, else tight.
Space empty_braces(LayoutContext* c, const Reading* r, bool votes) {
  if (!c->habits_read) return TIGHT;
  if (habit_open(c, HABIT_EMPTY_BLANK)) {
    if (votes && r->gap != GAP_LINE) vote(c, HABIT_EMPTY_BLANK, r->gap == GAP_BLANK);
    return INPUT;
  }
  return habit_of(c, HABIT_EMPTY_BLANK) == HABIT_YES ? BLANK : TIGHT;
}

// template <  or template<: the file's habit, else a blank.
Space after_template_keyword(LayoutContext* c, const Reading* r) {
  if (!c->habits_read) return BLANK;
  if (habit_open(c, HABIT_TEMPLATE_BLANK)) {
    vote(c, HABIT_TEMPLATE_BLANK, r->gap != GAP_NONE);
    return INPUT;
  }
  return habit_of(c, HABIT_TEMPLATE_BLANK) == HABIT_NO ? TIGHT : BLANK;
}

// After the token before, where the current one has no rule of its own:
// tight after what binds to the next operand, else a blank.
Space after_previous(const LayoutContext* c) {
  switch (c->prev) {
    case SORT_NONE:
    case SORT_SCOPE:
    case SORT_MEMBER:
    case SORT_UNARY:
      return TIGHT;
    case SORT_OPEN:
      return holds_statements(c->prev_role) || c->prev_role == ROLE_ENUM ? BLANK : TIGHT;
    case SORT_CLOSE:
      return c->prev_role == ROLE_GROUP ? INPUT : BLANK;
    default:
      return BLANK;
  }
}

// Whether a token can follow a declarator's * or & with nothing between:
// a closer, a separator, another * or &, a pack's ...
bool binds_to_declarator(const Token* n) {
  switch (n->kind) {
    case ')':
    case ']':
    case ',':
    case ';':
    case TK_STAR:
    case TK_DOT:
      return true;
    case TK_OPERATOR:
      return n->text[0] == '&' || n->text[0] == '>';
    default:
      return false;
  }
}

// The * & && of a declaration. The side the input wrote tight stays
// tight; blanks on both sides or on neither take the file's habit, and
// without one the left side after a type keyword, else the binary reading.
// Decides the blank after the operator too, in blank_after.
Space declarator_spacing(LayoutState* s, Reading* r, bool votes) {
  LayoutContext* c = &s->layout;
  const Token* n = look_ahead(s, r);
  // A chain: T** p, T*& r, C::*pm. The blank before the word that ends it
  // is the one the chain's first operator chose.
  if (c->prev == SORT_DECLARATOR || c->prev == SORT_SCOPE) {
    if (c->prev == SORT_SCOPE) c->declarator_after = AFTER_TIGHT;
    c->blank_after = binds_to_declarator(n) ? static_cast<uint8_t>(AFTER_TIGHT) : c->declarator_after;
    return TIGHT;
  }
  bool typed = c->prev == SORT_TYPE_KEYWORD || c->prev == SORT_CV;
  bool after_template = c->prev == SORT_CLOSE && c->prev_role == ROLE_TEMPLATE;
  int habit = c->habits_read ? habit_of(c, HABIT_POINTER_RIGHT) : HABIT_UNKNOWN;
  // A declarator with nothing after it, as in T*) or vector<T&>.
  bool word_after = n->kind == TK_WORD || n->kind == TK_NEWLINE || n->kind == TK_BLOCK_COMMENT ||
                    n->kind == TK_LINE_COMMENT;
  if (!word_after) {
    // operator T*(): the parameters' paren follows the name.
    bool operator_name = c->operator_stage != OPERATOR_NONE && n->kind == '(';
    c->blank_after = binds_to_declarator(n) || operator_name ? AFTER_TIGHT : AFTER_BLANK;
    Space left = habit == HABIT_YES ? BLANK : habit == HABIT_NO ? TIGHT : INPUT;
    // A pack's ... after it takes the side the operator is on: Args&&... a
    // or Args &&...a.
    bool left_blank = left == BLANK || (left == INPUT && r->gap != GAP_NONE);
    c->declarator_after = left_blank ? AFTER_TIGHT : AFTER_BLANK;
    return left;
  }
  bool left_tight = r->gap == GAP_NONE;
  bool right_tight = gap_after(s, r) == GAP_NONE;
  bool declaration = typed || !in_expression(c);
  if (left_tight != right_tight) {
    if (votes && c->habits_read && declaration && habit_open(c, HABIT_POINTER_RIGHT))
      vote(c, HABIT_POINTER_RIGHT, right_tight);
    c->declarator_after = c->blank_after = AFTER_INPUT;
    return INPUT;
  }
  // C<T> && D<T>: a conjunction, but in a declaration outside functions.
  if (after_template && !left_tight && !(declaration && declaration_outside_functions(c))) {
    c->declarator_after = c->blank_after = AFTER_BLANK;
    return BLANK;
  }
  if (declaration && (habit != HABIT_UNKNOWN || typed)) {
    bool right = habit == HABIT_YES;
    // Written with a side, the use shows a choice to the next run: it is
    // counted as one here too, so that both runs count the same uses.
    if (votes && c->habits_read && habit_open(c, HABIT_POINTER_RIGHT)) vote(c, HABIT_POINTER_RIGHT, right);
    c->declarator_after = c->blank_after = right ? AFTER_TIGHT : AFTER_BLANK;
    return right ? BLANK : TIGHT;
  }
  c->declarator_after = c->blank_after = AFTER_BLANK;
  return BLANK;
}

// ( : tight after a name and what ends one, a blank after most keywords;
// the input's blank before a declarator's ( after a name.
Space open_paren_spacing(const LayoutContext* c, const Reading* r) {
  if (c->operator_stage != OPERATOR_NONE) return TIGHT;
  switch (r->role) {
    case ROLE_CALL:
    case ROLE_LAMBDA_PARAMS:
      return TIGHT;
    case ROLE_DECLARATOR:
      return c->prev == SORT_NAME ? INPUT : BLANK;
    case ROLE_KEYWORD:
      return c->prev == SORT_TIGHT_KEYWORD || c->prev == SORT_REQUIRES || c->prev == SORT_ELLIPSIS ? TIGHT
                                                                                                  : BLANK;
    case ROLE_CONTROL:
      return BLANK;
    default:
      return after_previous(c);
  }
}

// { : a list is tight after a name or type written tight before it; a
// block, and a list after an operator, get a blank.
Space open_brace_spacing(const LayoutContext* c, const Reading* r) {
  if (r->role != ROLE_LIST) return BLANK;
  switch (c->prev) {
    case SORT_NAME:
    case SORT_TYPE_KEYWORD:
    case SORT_CV:
    case SORT_CLOSE:
      return c->prev_role == ROLE_GROUP ? BLANK : TIGHT;
    default:
      return after_previous(c);
  }
}

// The current token's own rule, where it has one.
Space current_spacing(LayoutState* s, Reading* r, bool votes) {
  LayoutContext* c = &s->layout;
  switch (r->sort) {
    case SORT_CLOSE:
      if (c->prev == SORT_OPEN)
        return is_brace_role(r->role) ? empty_braces(c, r, votes) : TIGHT;
      if (is_paren_role(r->role) && r->token->kind == ')') return inside_closer(c, r, HABIT_PAREN_BLANKS, votes);
      if (r->role == ROLE_LIST && r->token->kind == '}') return inside_closer(c, r, HABIT_LIST_BLANKS, votes);
      if (holds_statements(r->role) || r->role == ROLE_ENUM) return BLANK;
      return TIGHT;
    case SORT_COMMA:
    case SORT_SEMICOLON:
    case SORT_LABEL_COLON:
    case SORT_ATTRIBUTE_COLON:
    case SORT_POSTFIX:
      return TIGHT;
    case SORT_MEMBER:
      // After a ',' only a designator's '.' can stand: {.a = 1, .b = 2}.
      return c->prev == SORT_COMMA ? BLANK : TIGHT;
    case SORT_ELLIPSIS:
      if (c->prev == SORT_DECLARATOR && look_ahead(s, r)->kind == TK_WORD) c->blank_after = c->declarator_after;
      return c->prev == SORT_COMMA || c->prev == SORT_BINARY ? BLANK : TIGHT;
    case SORT_TRAILING_ARROW:
      c->blank_after = c->prev == SORT_CLOSE && c->prev_role == ROLE_LAMBDA_PARAMS ? AFTER_BLANK : AFTER_INPUT;
      return c->blank_after == AFTER_BLANK ? BLANK : INPUT;
    case SORT_SCOPE:
      if (c->prev == SORT_NAME || (c->prev == SORT_CLOSE && c->prev_role == ROLE_TEMPLATE) ||
          (c->prev_flags & PREV_TYPE_END))
        return TIGHT;
      return after_previous(c);
    case SORT_OPEN:
      switch (r->token->kind) {
        case '(':
          return open_paren_spacing(c, r);
        case '[':
          return r->role == ROLE_SUBSCRIPT ? TIGHT : after_previous(c);
        case '{':
          return open_brace_spacing(c, r);
        default:  // a template list's <
          if (c->prev == SORT_TEMPLATE) return after_template_keyword(c, r);
          return TIGHT;
      }
    case SORT_BINARY:
    case SORT_UNARY:
      // After the ) of a cast or a parenthesised operand, -x, *p and &x
      // read either way: the input's blanks stand, on both sides.
      if (c->prev == SORT_CLOSE && c->prev_role == ROLE_GROUP) {
        char first = r->token->text[0];
        if (first == '-' || first == '*' || first == '&' || first == '+') {
          c->blank_after = AFTER_INPUT;
          return INPUT;
        }
      }
      if (r->sort == SORT_UNARY) return after_previous(c);
      // A '<' after a name is a comparison for its blanks on both sides
      // (read_operator): the blank after it stands, before a ';' or ')'
      // too, so that a second run reads it the same.
      if (c->prev == SORT_NAME && r->token->length == 1 && r->token->text[0] == '<') c->blank_after = AFTER_BLANK;
      return BLANK;
    case SORT_DECLARATOR:
      return declarator_spacing(s, r, votes);
    case SORT_QUESTION:
    case SORT_COLON:
    case SORT_OTHER:
      return BLANK;
    default:
      return after_previous(c);
  }
}

// Where the token before binds the next one to it, or decided the blank
// after itself.
bool previous_decides(const LayoutContext* c, const Reading* r, uint8_t decided, Space* space) {
  if (decided != AFTER_NEXT) {
    *space = decided == AFTER_TIGHT ? TIGHT : decided == AFTER_BLANK ? BLANK : INPUT;
    return true;
  }
  switch (c->prev) {
    case SORT_NONE:
    case SORT_SCOPE:
    case SORT_MEMBER:
    case SORT_UNARY:
      *space = TIGHT;
      return true;
    case SORT_OPERATOR_KEYWORD:
      // operator==, operator(), operator<: tight; operator new, operator
      // bool: parted as words are; operator""_x as the input has it.
      *space = r->sort == SORT_LITERAL ? INPUT : r->token->kind == TK_WORD ? BLANK : TIGHT;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool open_paren_blank(LayoutState* s, Reading* r) {
  const LayoutContext* c = &s->layout;
  Space space = open_paren_spacing(c, r);
  if (space == INPUT) return r->gap != GAP_NONE;
  return space == BLANK;
}

bool blank_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  uint8_t decided = c->blank_after;
  c->blank_after = AFTER_NEXT;
  Space space;
  bool before_decides = previous_decides(c, r, decided, &space);
  // The current token's rule runs in any case: it may decide the blank
  // after itself. A habit's vote is only cast where the blank goes as the
  // input had it.
  Space own;
  if (c->prev == SORT_OPEN && r->sort != SORT_CLOSE) {
    if (before_decides)
      own = TIGHT;
    else if (is_paren_role(c->prev_role))
      own = inside_opener(c, r, HABIT_PAREN_BLANKS);
    else if (c->prev_role == ROLE_LIST)
      own = inside_opener(c, r, HABIT_LIST_BLANKS);
    else
      own = holds_statements(c->prev_role) || c->prev_role == ROLE_ENUM ? BLANK : TIGHT;
    if (r->sort == SORT_DECLARATOR || r->sort == SORT_TRAILING_ARROW) current_spacing(s, r, false);
  } else {
    own = current_spacing(s, r, !before_decides);
  }
  if (!before_decides) space = own;
  if (space == INPUT) return r->gap != GAP_NONE;
  return space == BLANK;
}
