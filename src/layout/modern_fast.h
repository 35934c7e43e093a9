// Short ways through the -m layout for the commonest tokens: a line end,
// and a name in the middle of a line where no reading is under way. Each
// does exactly what modern_layout_before and modern_layout_after do for
// such a token, without their dispatch on the token's sort; anything else
// takes the full steps.
#ifndef PLIM_LAYOUT_MODERN_FAST_H
#define PLIM_LAYOUT_MODERN_FAST_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "layout/layout_state.h"
#include "core/modes.h"
#include "layout/modern_layout.h"
#include "layout/word_sorts.h"

// The context's fields from state to after_block_comment, which sit side
// by side with no gap, as one word: one test of it stands for a test of
// each field.
enum { QUIET_WORD_BYTES = 8 };
static_assert(offsetof(LayoutContext, blank_after) - offsetof(LayoutContext, state) == 2 &&
                  offsetof(LayoutContext, operator_stage) - offsetof(LayoutContext, state) == 3 &&
                  offsetof(LayoutContext, after_if) - offsetof(LayoutContext, state) == 4 &&
                  offsetof(LayoutContext, extern_pending) - offsetof(LayoutContext, state) == 5 &&
                  offsetof(LayoutContext, prev_keyword) - offsetof(LayoutContext, state) == 6 &&
                  offsetof(LayoutContext, after_block_comment) - offsetof(LayoutContext, state) == 7,
              "the quiet word's fields must fill its bytes");

PLIM_INLINE uint64_t quiet_word(const LayoutContext* c) {
  uint64_t v;
  memcpy(&v, reinterpret_cast<const unsigned char*>(c) + offsetof(LayoutContext, state), QUIET_WORD_BYTES);
  return v;
}

// The quiet word with only the byte of the field at offset (one of its
// own) set to b.
PLIM_INLINE uint64_t quiet_word_byte(size_t offset, unsigned char b) {
  unsigned char bytes[QUIET_WORD_BYTES] = {};
  bytes[offset - offsetof(LayoutContext, state)] = b;
  uint64_t v;
  memcpy(&v, bytes, QUIET_WORD_BYTES);
  return v;
}

PLIM_INLINE uint64_t quiet_word_with_blank_after(unsigned char b) {
  return quiet_word_byte(offsetof(LayoutContext, blank_after), b);
}

// No state of a reading under way, that the full steps would consult or
// move: an operator's name, a class head, a template head, a requires
// clause, a lambda, if's paren, extern's body, a blank that the token
// before decided, a comment or line end just before. The quiet word holds
// all but the last: state, operator_stage (OPERATOR_NONE), after_if,
// extern_pending, prev_keyword and after_block_comment 0, blank_after
// AFTER_NEXT.
PLIM_INLINE bool layout_is_quiet(const LayoutContext* c) {
  return quiet_word(c) == quiet_word_with_blank_after(AFTER_NEXT) && !c->after_newline;
}

// The macro line's note for a token that began no line, as
// note_macro_line makes it; before the token's bracket opens or closes.
PLIM_INLINE void fast_macro_line(LayoutContext* c, int kind) {
  switch (c->line_macro) {
    case MACRO_NONE:
      return;
    case MACRO_NAME:
      if (kind == '(') {
        c->line_macro = MACRO_ARGUMENTS;
        c->macro_paren_depth = static_cast<uint8_t>(c->depth >= 254 ? 255 : c->depth + 1);
      } else {
        c->line_macro = MACRO_NONE;
      }
      return;
    case MACRO_ARGUMENTS:
    case MACRO_ATTRIBUTE:
      if ((kind == ')' || kind == ']') && c->depth == c->macro_paren_depth) c->line_macro = MACRO_DONE;
      return;
    default:
      c->line_macro = MACRO_NONE;
      return;
  }
}

// A line end: its rule writes it; the layout only notes that it came.
PLIM_INLINE void fast_line_end_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  r->token = s->cur;
  r->code = 0;
  r->sort = SORT_NONE;
  r->role = ROLE_NEUTRAL;
  r->label = 0;
  r->starts_line = 0;
  r->next = nullptr;
  r->gap_after = 0;
  r->gap = GAP_NONE;
  c->reading = r;
  c->line_level_ready = 0;
  c->line_restart = 0;
  s->blank_owed = 0;
  s->strip_blank = 0;
}

PLIM_INLINE void fast_line_end_after(LayoutState* s) {
  LayoutContext* c = &s->layout;
  c->after_newline = 1;
  c->after_block_comment = 0;
}

// The blank before a name after the token before, as blank_before gives
// it in a quiet context; 2 where the full steps must decide.
PLIM_INLINE int name_blank(const LayoutContext* c, const Token* t, bool strip) {
  switch (c->prev) {
    case SORT_NONE:
    case SORT_SCOPE:
    case SORT_MEMBER:
    case SORT_UNARY:
      return 0;
    case SORT_OPEN: {
      int role = c->prev_role;
      if (holds_statements(role) || role == ROLE_ENUM) return 1;
      int habit;
      if (role == ROLE_LIST)
        habit = HABIT_LIST_BLANKS;
      else if (role == ROLE_CALL || role == ROLE_CONTROL || role == ROLE_KEYWORD || role == ROLE_GROUP ||
               role == ROLE_DECLARATOR || role == ROLE_LAMBDA_PARAMS)
        habit = HABIT_PAREN_BLANKS;
      else
        return 0;
      if (!c->habits_read) return 0;
      if (habit_open(c, habit)) return 2;
      return habit_of(c, habit) == HABIT_YES;
    }
    case SORT_CLOSE:
      if (c->prev_role == ROLE_GROUP) return !strip && token_gap(t) != GAP_NONE;
      return 1;
    case SORT_OPERATOR_KEYWORD:
    case SORT_DECLARATOR:
    case SORT_TRAILING_ARROW:
      return 2;
    default:
      return 1;
  }
}

// Words the short way takes: names and the keywords that only part words
// (types, const, static, typename, new, static_cast, override ...) or
// begin an operand (return, throw); and the keywords whose blank before is
// a name's and whose notes fast_word_after makes as modern_layout_after
// does: if, for, while, switch, catch; else, do, try; sizeof, decltype
// and the other tight ones; class, struct, union, enum; template,
// namespace, operator, requires.
PLIM_INLINE bool plain_word(int sort) {
  switch (sort) {
    case SORT_TEMPLATE:
    case SORT_NAMESPACE:
    case SORT_OPERATOR_KEYWORD:
    case SORT_REQUIRES:
    case SORT_CONTROL:
    case SORT_BLOCK_KEYWORD:
    case SORT_TIGHT_KEYWORD:
    case SORT_CLASS_KEY:
    case SORT_TRAILING:
    case SORT_NEW:
    case SORT_DELETE:
    case SORT_CAST:
    case SORT_NAME:
    case SORT_TYPE_KEYWORD:
    case SORT_CV:
    case SORT_KEYWORD:
    case SORT_TYPENAME:
    case SORT_PREFIX_KEYWORD:
      return true;
    default:
      return false;
  }
}

// Whether a line a word begins needs the full steps: a habit's vote on
// the first line of its body, or a namespace's macro line.
PLIM_INLINE bool line_start_is_plain(const LayoutContext* c, const Token* t, int sort) {
  const OpenBracket* b = innermost(c);
  if (c->habits_read && (b->flags & BRACKET_VOTE_PENDING)) return false;
  if (c->habits_read && b->role == ROLE_NAMESPACE && !c->statement_begun && sort == SORT_NAME &&
      is_upper_name(t->text, t->length))
    return false;
  return true;
}

// A word in a quiet context, in the middle of a line or beginning one.
// Returns false, having changed nothing, where the full steps must run.
PLIM_INLINE bool fast_word_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = s->cur;
  bool starts_line = s->out_column == 0 || s->pending_newlines != 0;
  // What layout_is_quiet asks, but a line end before is what begins a line,
  // and the blank the token before decided (blank_after) is taken here.
  if ((quiet_word(c) & ~quiet_word_with_blank_after(0xFF)) != 0 || c->after_newline != starts_line) return false;
  int sort = sort_of_word_inline(t->text, t->length);
  if (!plain_word(sort)) return false;
  if (sort == SORT_PREFIX_KEYWORD && t->text[0] == 'c' && t->text[1] == 'a') return false;  // case
  if (starts_line && !line_start_is_plain(c, t, sort)) return false;
  int gap = s->opt_strip ? int{GAP_NONE} : starts_line ? int{GAP_LINE} : int{token_gap(t)};
  int blank;
  if (c->blank_after != AFTER_NEXT) {
    // As blank_before takes it: before the word's own rule, which for
    // these words decides nothing.
    blank = c->blank_after == AFTER_TIGHT ? 0 : c->blank_after == AFTER_BLANK ? 1 : gap != GAP_NONE;
    c->blank_after = AFTER_NEXT;
  } else {
    blank = name_blank(c, t, s->opt_strip);
    if (blank == 2) return false;
  }
  r->token = t;
  r->code = 1;
  r->sort = static_cast<uint8_t>(sort);
  r->role = ROLE_NEUTRAL;
  r->label = 0;
  r->starts_line = starts_line;
  r->next = nullptr;
  r->gap_after = 0;
  r->gap = static_cast<uint8_t>(gap);
  r->lines_before = c->lines_started;
  c->reading = r;
  c->line_level_ready = 0;
  c->line_restart = 0;
  c->cur_sort = static_cast<uint8_t>(sort);
  const OpenBracket* b = innermost(c);
  if (starts_line) {
    // after_macro_line: a word begins a statement after a macro's line.
    if (c->line_macro == MACRO_DONE)
      c->line_restart = 1;
    else if (c->line_macro == MACRO_NAME)
      c->line_restart = c->line_macro_upper || b->role == ROLE_NAMESPACE || b->role == ROLE_CLASS;
  }
  if (!c->statement_begun)
    c->statement_level = holds_statements(b->role) || b->role == ROLE_ENUM || b->role == ROLE_LIST
                             ? b->body_level
                             : static_cast<int16_t>(b->line_level + 1);
  s->strip_blank = s->opt_strip && blank;
  s->blank_owed = !s->opt_strip && blank;
  if constexpr (ModernMode::breaks_where_readers_break) note_break_place(s, r);
  return true;
}

// After a word the short way took, as modern_layout_after notes it.
PLIM_INLINE void fast_word_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = r->token;
  bool started_line = c->lines_started != r->lines_before;
  bool began = !c->statement_begun || c->line_restart;
  c->line_restart = 0;
  if (began) {
    c->statement_begun = 1;
    c->statement_first = r->sort;
    c->statement_tokens = 1;
    c->statement_began_line = started_line && holds_statements(innermost(c)->role);
  } else if (c->statement_tokens < 3) {
    c->statement_tokens++;
  }
  if (started_line) {
    if (c->line_macro != MACRO_ARGUMENTS) {
      c->line_macro = MACRO_NONE;
      if (began && r->sort == SORT_NAME) {
        c->line_macro = MACRO_NAME;
        c->line_macro_upper = is_upper_name(t->text, t->length);
      }
    }
  } else {
    fast_macro_line(c, TK_WORD);
  }
  uint16_t flags = 0;
  if (r->sort == SORT_NAME && (c->prev == SORT_MEMBER || c->prev == SORT_UNARY || c->prev == SORT_POSTFIX))
    flags = PREV_NOT_TYPE;
  if (r->sort == SORT_TYPE_KEYWORD && t->length == 4 && t->text[0] == 'a' && t->text[1] == 'u') flags = PREV_AUTO;
  if (r->sort == SORT_PREFIX_KEYWORD) {
    int role = innermost(c)->role;
    if (holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST) c->statement_expr = 1;
  }
  switch (r->sort) {
    case SORT_CONTROL:
      note_head_line(s, t, SORT_CONTROL);
      c->after_if = 1;
      break;
    case SORT_BLOCK_KEYWORD:
      note_head_line(s, t, SORT_BLOCK_KEYWORD);
      break;
    case SORT_TIGHT_KEYWORD:
      c->prev_keyword = t->length == 8 && memcmp(t->text, "decltype", 8) == 0;
      break;
    case SORT_TEMPLATE:
    case SORT_NAMESPACE:
      note_head_line(s, t, r->sort);
      break;
    case SORT_OPERATOR_KEYWORD:
      c->operator_stage = OPERATOR_KEYWORD;
      break;
    case SORT_REQUIRES: {
      int role = innermost(c)->role;
      if (holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST) c->statement_expr = 1;
      break;
    }
    case SORT_CLASS_KEY:
      note_head_line(s, t, SORT_CLASS_KEY);
      break;
    default:
      break;
  }
  c->prev = r->sort;
  c->prev_role = ROLE_NEUTRAL;
  c->prev_flags = flags;
  c->after_newline = 0;
}

// The reading's fields for a token the short ways take, and the
// context's notes that the full steps make before the rule, but the
// current token's role, which only the brace rules read: no short way
// takes a brace.
PLIM_INLINE void fast_reading(LayoutState* s, Reading* r, uint8_t sort, uint8_t role) {
  LayoutContext* c = &s->layout;
  const Token* t = s->cur;
  r->token = t;
  r->code = 1;
  r->sort = sort;
  r->role = role;
  r->label = 0;
  r->starts_line = 0;
  r->next = nullptr;
  r->gap_after = 0;
  r->gap = static_cast<uint8_t>(s->opt_strip ? int{GAP_NONE} : int{token_gap(t)});
  r->lines_before = c->lines_started;
  c->reading = r;
  c->line_level_ready = 0;
  c->line_restart = 0;
  c->cur_sort = sort;
  if constexpr (ModernMode::breaks_where_readers_break) note_break_place(s, r);
}

PLIM_INLINE void fast_blank(LayoutState* s, int blank) {
  s->strip_blank = s->opt_strip && blank;
  s->blank_owed = !s->opt_strip && blank;
}

// Where the short ways may run for a token other than a name: in the
// middle of a line, a statement under way, no reading under way.
PLIM_INLINE bool fast_place(const LayoutState* s) {
  const LayoutContext* c = &s->layout;
  return s->out_column != 0 && s->pending_newlines == 0 && c->statement_begun && layout_is_quiet(c);
}

// A namespace's first line not yet come: the writer must not wrap. Read
// when the writer asks rather than noted per token: only the steps after a
// token's rule open or close brackets and only the reading before it votes,
// so the innermost bracket is the one the token's reading saw.
PLIM_INLINE bool namespace_vote_pending(const LayoutContext* c) {
  const OpenBracket* b = innermost(c);
  return c->habits_read && b->role == ROLE_NAMESPACE && (b->flags & BRACKET_VOTE_PENDING);
}

// The notes every code token leaves, as modern_layout_after makes them
// for a token that opened no line, in a quiet context.
PLIM_INLINE void fast_took(LayoutContext* c, uint8_t sort, uint8_t role, uint16_t flags) {
  if (c->statement_tokens < 3) c->statement_tokens++;
  if (sort != SORT_CLOSE) fast_macro_line(c, 0);  // a ')' notes it before it closes
  c->prev = sort;
  c->prev_role = role;
  c->prev_flags = flags;
}

// ',' and ';': tight after what does not bind them otherwise.
PLIM_INLINE bool fast_separator_before(LayoutState* s, Reading* r, uint8_t sort) {
  LayoutContext* c = &s->layout;
  if (!fast_place(s) || c->prev == SORT_OPEN) return false;
  if (s->cur->kind == ';' && innermost(c)->role == ROLE_TEMPLATE) return false;  // an unclosed list
  fast_reading(s, r, sort, ROLE_NEUTRAL);
  fast_blank(s, 0);
  return true;
}

PLIM_INLINE bool fast_comma_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->lines_started != r->lines_before) return false;
  OpenBracket* b = innermost_mutable(c);
  if (b->role == ROLE_TEMPLATE) b->detail &= static_cast<uint8_t>(~DETAIL_DEFAULT);
  if (b->role == ROLE_LIST || b->role == ROLE_ENUM) c->statement_begun = 0;
  fast_took(c, SORT_COMMA, ROLE_NEUTRAL, 0);
  return true;
}

// A ';' leaves the full steps' end of a statement to them.
PLIM_INLINE bool fast_semicolon_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->lines_started != r->lines_before) return false;
  OpenBracket* b = innermost_mutable(c);
  int role = b->role;
  if (holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST) return false;
  if (role == ROLE_CONTROL) b->detail |= DETAIL_FOR_BODY;
  fast_took(c, SORT_SEMICOLON, ROLE_NEUTRAL, 0);
  return true;
}

// ')' of a paren whose closer no habit's vote waits on; ']' of a
// subscript; either past the stack's depth, where the bracket is neutral
// (tight, no habit) unless the record there is a template head's, whose
// close begins the declaration after it.
PLIM_INLINE bool fast_close_paren_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (!fast_place(s)) return false;
  const OpenBracket* b = innermost(c);
  int role = b->role;
  bool paren = role == ROLE_CALL || role == ROLE_CONTROL || role == ROLE_KEYWORD || role == ROLE_GROUP ||
               role == ROLE_DECLARATOR || role == ROLE_LAMBDA_PARAMS;
  if (role == ROLE_NEUTRAL) {
    if (b->flags & BRACKET_TEMPLATE_HEAD) return false;
  } else if (s->cur->kind == ')' ? !paren : role != ROLE_SUBSCRIPT) {
    return false;
  }
  int blank = 0;
  bool binds = c->prev == SORT_NONE || c->prev == SORT_SCOPE || c->prev == SORT_MEMBER || c->prev == SORT_UNARY;
  if (paren && s->cur->kind == ')' && c->prev != SORT_OPEN && !binds && c->habits_read) {
    if (b->flags & BRACKET_AS_IT_STANDS) return false;
    blank = habit_of(c, HABIT_PAREN_BLANKS) == HABIT_YES;
  }
  fast_reading(s, r, SORT_CLOSE, static_cast<uint8_t>(role));
  fast_blank(s, blank);
  return true;
}

PLIM_INLINE bool fast_close_paren_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->lines_started != r->lines_before) return false;
  const OpenBracket* b = innermost(c);
  uint16_t flags = 0;
  int role = r->role;
  if (role == ROLE_KEYWORD && (b->detail & DETAIL_TYPE)) flags |= PREV_TYPE_END;
  if (role == ROLE_CONTROL) {
    if (b->detail & DETAIL_SWITCH) flags |= PREV_SWITCH;
    c->substatement_level = static_cast<int16_t>(c->control_line_level + 1);
  }
  fast_macro_line(c, r->token->kind);
  if (c->depth > 0) c->depth--;  // a paren or bracket: no function body closes
  if (role == ROLE_CALL) {
    int outer = innermost(c)->role;
    if (holds_statements(outer) || outer == ROLE_ENUM || outer == ROLE_LIST) c->statement_declarator = 1;
  }
  fast_took(c, SORT_CLOSE, static_cast<uint8_t>(role), flags);
  return true;
}

// '::' after a name, a template list or decltype(): tight on both sides.
PLIM_INLINE bool fast_scope_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (!fast_place(s)) return false;
  bool after_name = c->prev == SORT_NAME || (c->prev == SORT_CLOSE && c->prev_role == ROLE_TEMPLATE) ||
                    (c->prev_flags & PREV_TYPE_END);
  if (!after_name) return false;
  fast_reading(s, r, SORT_SCOPE, ROLE_NEUTRAL);
  fast_blank(s, 0);
  return true;
}

// '.' and '.*': a member's, tight on both sides.
PLIM_INLINE bool fast_dot_before(LayoutState* s, Reading* r) {
  // '...' has rules of its own; '.x' in a list, the list's habit.
  if (s->cur->length == 3 || !fast_place(s) || s->layout.prev == SORT_OPEN) return false;
  fast_reading(s, r, SORT_MEMBER, ROLE_NEUTRAL);
  fast_blank(s, 0);
  return true;
}

// '->' and '->*' where arrow_sort reads a member's: tight on both sides,
// as '.' is. After a closer only where that is plain without the gap.
PLIM_INLINE bool fast_arrow_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (!fast_place(s) || c->prev == SORT_OPEN) return false;
  if (s->cur->length == 2) {
    switch (c->prev) {
      case SORT_CV:
      case SORT_TRAILING:
      case SORT_TIGHT_KEYWORD:
        return false;
      case SORT_CLOSE:
        if (c->prev_role == ROLE_LAMBDA_PARAMS) return false;
        if (c->prev_role != ROLE_SUBSCRIPT && c->prev_role != ROLE_TEMPLATE && c->prev_role != ROLE_LIST &&
            !in_expression(c))
          return false;
        break;
      default:
        break;
    }
  }
  fast_reading(s, r, SORT_MEMBER, ROLE_NEUTRAL);
  fast_blank(s, 0);
  return true;
}

// The short ways' notes after a token that changes nothing but the
// token before: '::', '.', a number, a literal.
PLIM_INLINE bool fast_plain_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->lines_started != r->lines_before) return false;
  fast_took(c, r->sort, ROLE_NEUTRAL, 0);
  return true;
}

// A number or literal: parted from the token before as a name is.
PLIM_INLINE bool fast_operand_before(LayoutState* s, Reading* r, uint8_t sort) {
  LayoutContext* c = &s->layout;
  if (!fast_place(s)) return false;
  if (sort == SORT_LITERAL && c->prev == SORT_OPERATOR_KEYWORD) return false;
  // The full steps note a tab inside a literal (holds_tab).
  if (sort == SORT_LITERAL && memchr(s->cur->text, '\t', static_cast<size_t>(s->cur->length))) return false;
  int blank = name_blank(c, s->cur, s->opt_strip);
  if (blank == 2) return false;
  fast_reading(s, r, sort, ROLE_NEUTRAL);
  fast_blank(s, blank);
  return true;
}

// The sort read_operator gives an operator whose text alone decides it, in
// a quiet context: SORT_BINARY or SORT_UNARY; SORT_NONE for the texts it
// reads by their context ('<', '>', '&', '?', digraphs ...) and for '+' and
// '-' after anything but an operand's end.
PLIM_INLINE int plain_operator_sort(const LayoutContext* c, const Token* t) {
  char a = t->text[0];
  if (t->length == 1) {
    switch (a) {
      case '=':
      case '|':
      case '^':
      case '%':
      case '/':
        return SORT_BINARY;
      case '!':
      case '~':
        return SORT_UNARY;
      case '+':
      case '-':
        return c->prev == SORT_NAME || c->prev == SORT_NUMBER || c->prev == SORT_LITERAL ? SORT_BINARY
                                                                                           : SORT_NONE;
      default:
        return SORT_NONE;
    }
  }
  if (t->length == 2) {
    char b = t->text[1];
    if (b == '=' || (a == '|' && b == '|') || (a == '<' && b == '<')) return SORT_BINARY;
  }
  return SORT_NONE;
}

// '<' and '>' as read_operator reads them in a quiet context: a template
// list's after a name written tight to it or to what follows, outside
// functions, or after a cast; its close where the innermost bracket is a
// template list. SORT_NONE where the full steps must read them; else
// SORT_BINARY.
PLIM_INLINE int angle_sort(LayoutState* s, Reading* r, const Token* t) {
  LayoutContext* c = &s->layout;
  if (t->text[0] == '<') {
    if (c->prev == SORT_CAST) return SORT_OPEN;
    if (c->prev == SORT_CLOSE && c->prev_role == ROLE_LAMBDA) return SORT_NONE;
    if (c->prev != SORT_NAME) return SORT_BINARY;
    if (r->gap == GAP_NONE || gap_after(s, r) == GAP_NONE || declaration_outside_functions(c)) return SORT_OPEN;
    return SORT_BINARY;
  }
  return innermost(c)->role == ROLE_TEMPLATE ? int{SORT_CLOSE} : int{SORT_BINARY};
}

// An operator of plain_operator_sort, or a '<' or '>' of angle_sort: tight
// after what binds the next operand (SORT_NONE, SORT_SCOPE, SORT_MEMBER,
// SORT_UNARY), and a template list's brackets tight, else a blank, as
// blank_before gives it. Not after '(' or an operator keyword, nor after a
// cast's or group's ')', where the input's blanks may stand.
PLIM_INLINE bool fast_operator_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (!fast_place(s)) return false;
  int prev = c->prev;
  if (prev == SORT_OPEN || prev == SORT_OPERATOR_KEYWORD || (prev == SORT_CLOSE && c->prev_role == ROLE_GROUP))
    return false;
  const Token* t = s->cur;
  bool angle = t->length == 1 && (t->text[0] == '<' || t->text[0] == '>');
  int sort = angle ? SORT_BINARY : plain_operator_sort(c, t);
  if (sort == SORT_NONE) return false;
  fast_reading(s, r, static_cast<uint8_t>(sort), ROLE_NEUTRAL);
  if (angle) {
    sort = angle_sort(s, r, t);
    if (sort == SORT_NONE) return false;  // nothing but the reading's fields set, which the full steps set again
    r->sort = static_cast<uint8_t>(sort);
    if (sort != SORT_BINARY) r->role = ROLE_TEMPLATE;
    // A comparison's '<' after a name keeps the blank after it, as
    // current_spacing decides it, before a ';' or closer too.
    if (sort == SORT_BINARY && prev == SORT_NAME && t->text[0] == '<') c->blank_after = AFTER_BLANK;
  }
  bool binds = prev == SORT_NONE || prev == SORT_SCOPE || prev == SORT_MEMBER || prev == SORT_UNARY;
  fast_blank(s, !binds && (sort == SORT_BINARY || sort == SORT_UNARY));
  return true;
}

// After such an operator, as modern_layout_after notes it.
PLIM_INLINE bool fast_operator_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->lines_started != r->lines_before) return false;
  if (r->sort == SORT_OPEN) {
    if (c->statement_tokens < 3) c->statement_tokens++;
    fast_macro_line(c, 0);
    open_bracket(s, r);
    c->prev = SORT_OPEN;
    c->prev_role = ROLE_TEMPLATE;
    c->prev_flags = 0;
    return true;
  }
  if (r->sort == SORT_CLOSE) {
    // Its close pops the list; a template head's lets the declaration
    // after it begin its own line, as close_bracket notes.
    bool head = innermost(c)->flags & BRACKET_TEMPLATE_HEAD;
    // Under -m -b the full steps also note that the head ends its line.
    if (head && s->lines_as_read) return false;
    if (c->statement_tokens < 3) c->statement_tokens++;
    fast_macro_line(c, 0);
    if (c->depth > 0) c->depth--;
    if (head) c->state |= STATE_AFTER_TEMPLATE;
    c->prev = SORT_CLOSE;
    c->prev_role = ROLE_TEMPLATE;
    c->prev_flags = 0;
    return true;
  }
  if (r->sort == SORT_BINARY) {
    const Token* t = r->token;
    OpenBracket* b = innermost_mutable(c);
    int role = b->role;
    if (role == ROLE_TEMPLATE && t->length == 1 && t->text[0] == '=') b->detail |= DETAIL_DEFAULT;
    if (holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST) c->statement_expr = 1;
  }
  fast_took(c, r->sort, ROLE_NEUTRAL, 0);
  return true;
}

// '(' after a name or a call's ')': a call's, tight; after a name, a
// declarator's where a pointer follows and a blank stands before it, as
// paren_role reads it, with the input's blank.
PLIM_INLINE bool fast_open_paren_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (!fast_place(s)) return false;
  int prev = c->prev;
  if (prev == SORT_CLOSE) {
    switch (c->prev_role) {
      case ROLE_CALL:
      case ROLE_SUBSCRIPT:
      case ROLE_KEYWORD:
        break;
      default:
        return false;
    }
  } else if (prev != SORT_NAME) {
    return false;
  }
  fast_reading(s, r, SORT_OPEN, ROLE_CALL);
  // Written tight to the name it is a call's whatever follows, as
  // paren_role reads it: no look at the next token.
  if (prev == SORT_NAME && r->gap != GAP_NONE) {
    const Token* n = look_ahead(s, r);
    bool pointer = n->kind == TK_STAR || (n->length == 1 && (n->text[0] == '&' || n->text[0] == '^')) ||
                   (n->length == 2 && n->text[0] == '&' && n->text[1] == '&') ||
                   (s->cur->flags & TOKEN_MEMBER_POINTER_AHEAD);
    if (pointer) r->role = ROLE_DECLARATOR;
  }
  fast_blank(s, r->role == ROLE_DECLARATOR && r->gap != GAP_NONE);
  return true;
}

// After such a '(': its bracket opens, the macro line noted first.
PLIM_INLINE bool fast_open_paren_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->lines_started != r->lines_before) return false;
  if (c->statement_tokens < 3) c->statement_tokens++;
  fast_macro_line(c, '(');
  open_bracket(s, r);
  c->prev = SORT_OPEN;
  c->prev_role = r->role;
  c->prev_flags = 0;
  return true;
}

// The control paren right after if, for, while, switch or catch, the
// context quiet but for after_if: a blank before it, as open_paren_spacing
// gives a control paren.
PLIM_INLINE bool fast_control_paren_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  uint64_t expected = quiet_word_with_blank_after(AFTER_NEXT) | quiet_word_byte(offsetof(LayoutContext, after_if), 1);
  if (s->out_column == 0 || s->pending_newlines != 0 || !c->statement_begun || c->prev != SORT_CONTROL ||
      quiet_word(c) != expected || c->after_newline)
    return false;
  fast_reading(s, r, SORT_OPEN, ROLE_CONTROL);
  fast_blank(s, 1);
  return true;
}

// After it: its bracket opens as a call's does, and if's wait ends.
PLIM_INLINE bool fast_control_paren_after(LayoutState* s, const Reading* r) {
  if (!fast_open_paren_after(s, r)) return false;
  s->layout.after_if = 0;
  return true;
}

#endif
