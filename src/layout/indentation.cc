// The level of each output line under -m, from the open brackets: the
// statements of a block one level in from the statement that opens it;
// the lines inside a paren, a template list, a braced list or a lambda's
// body one level in from the line where it opens; a statement's later
// lines one level in from its first.
#include "layout/modern_layout.h"
#include "output/writer.h"

// The half level of access labels that stand between a class's level and
// its members'.
static int16_t access_label_level(LayoutState* s, const OpenBracket* b) {
  if (b->flags & BRACKET_INDENTED_LABELS) return static_cast<int16_t>(b->statement_level + 1);
  if (b->flags & BRACKET_HALF) s->layout.line_half = 1;
  return b->statement_level;
}

bool begins_specifier(int sort) {
  switch (sort) {
    case SORT_TYPE_KEYWORD:
    case SORT_CV:
    case SORT_KEYWORD:
    case SORT_TYPENAME:
    case SORT_OPERATOR_KEYWORD:
      return true;
    default:
      return false;
  }
}

bool declarator_may_follow(const LayoutContext* c) {
  int role = innermost(c)->role;
  if ((role != ROLE_NAMESPACE && role != ROLE_CLASS) || c->statement_expr) return false;
  switch (c->prev) {
    case SORT_NAME:
    case SORT_TYPE_KEYWORD:
    case SORT_CV:
    case SORT_KEYWORD:
    case SORT_TIGHT_KEYWORD:
    case SORT_TYPENAME:
    case SORT_DECLARATOR:
    case SORT_SCOPE:
      return true;
    case SORT_CLOSE:
      return c->prev_role == ROLE_TEMPLATE || (c->prev_flags & PREV_TYPE_END);
    default:
      return false;
  }
}

// A line of a declaration at a namespace's or class's level that begins
// its declarator, or more of its specifiers, after a line of specifiers
// (a return type, a macro, a keyword) stands at the declaration's level:
// static void / f(int x), U_CAPI int32_t U_EXPORT2 / u_f(), T / A<T>::g().
static bool begins_declarator(LayoutState* s, Reading* r) {
  if (!r->code || !declarator_may_follow(&s->layout)) return false;
  if (begins_specifier(r->sort)) return true;
  switch (r->sort) {
    case SORT_UNARY:
      return r->token->text[0] == '~';
    case SORT_NAME:
      // A function's name, a qualified or template name, or a type and
      // then its declarator: anything but what binds to the name. What
      // the wrap may part from it (what a blank goes before) reads as the
      // line end a second run would find there, and as the input's end,
      // which the output's last line end stands for.
      switch (look_ahead(s, r)->kind) {
        case ';':
        case ',':
        case ')':
        case ']':
        case '}':
        case '{':
        case '[':
        case TK_DOT:
        case TK_ARROW:
        case TK_INCDEC:
        case TK_BLOCK_COMMENT:
        case TK_LINE_COMMENT:
          return false;
        default:
          return true;
      }
    default:
      return false;
  }
}

bool follows_control(const LayoutContext* c) {
  return (c->prev == SORT_CLOSE && c->prev_role == ROLE_CONTROL) ||
         (c->prev == SORT_BLOCK_KEYWORD);
}

int16_t level_of_line(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  c->line_half = 0;
  c->line_continues = 0;
  const Token* t = r->token;
  // Directives, form feeds and the comments -c keeps in column 1 stand in
  // column 0.
  if (t->kind == TK_PREPROCESSOR || (t->kind == '\f')) return 0;
  if ((t->kind == TK_BLOCK_COMMENT || t->kind == TK_LINE_COMMENT) && s->opt_keep_col1_comments &&
      t->start_column == 1)
    return 0;
  const OpenBracket* b = innermost(c);
  if (r->code && r->sort == SORT_CLOSE) {
    // A closer goes where its bracket's line, or its block's statement, began.
    if (holds_statements(b->role) || b->role == ROLE_ENUM) {
      if (b->role == ROLE_BLOCK && (b->flags & BRACKET_HALF)) c->line_half = 1;
      return b->statement_level;
    }
    return b->line_level;
  }
  if (!holds_statements(b->role) && b->role != ROLE_ENUM && b->role != ROLE_LIST) {
    // Inside a paren, a bracket or a template list; a template head's own
    // lines deeper than the declaration when that stands a level in.
    int deeper = (b->flags & BRACKET_TEMPLATE_HEAD) && c->habits_read &&
                 habit_of(c, HABIT_TEMPLATE_INDENT) == HABIT_YES;
    return static_cast<int16_t>(b->line_level + 1 + deeper);
  }
  int16_t base = b->body_level;
  if (c->line_at_head) return b->statement_level;
  if (r->label) {
    if (b->role == ROLE_CLASS) return access_label_level(s, b);
    return static_cast<int16_t>(base > b->statement_level ? base - 1 : base);
  }
  // The lines of a statement stand at its level, which a template's
  // habit may have put a level in from the block's.
  int16_t at = c->statement_begun ? c->statement_level : base;
  bool continues = c->statement_begun;
  // A block's own brace begins no continuation line; a list's does.
  if (r->code && r->sort == SORT_OPEN && (holds_statements(r->role) || r->role == ROLE_ENUM)) {
    // A control statement's block stands at the control's line.
    if (r->role == ROLE_BLOCK && follows_control(c)) {
      if (c->brace_half) c->line_half = 1;
      return c->control_line_level;
    }
    if (c->brace_half) c->line_half = 1;
    continues = false;
  }
  if (c->state & (STATE_AFTER_TEMPLATE | STATE_REQUIRES)) continues = false;
  if (c->colon_flush || c->line_restart) continues = false;
  if (continues && begins_declarator(s, r)) continues = false;
  if (!continues) return at;
  c->line_continues = 1;
  // The lines after a constructor's initializer colon that began a line
  // stand half a level in from it, under the first initializer.
  if (c->init_colon) {
    c->line_half = 1;
    return c->init_colon_level;
  }
  // The substatement of a control statement stands a level in from the
  // control's line: if (a) / if (b) / x;
  int16_t next = static_cast<int16_t>(at + 1);
  return c->substatement_level > next ? c->substatement_level : next;
}

int16_t body_level_of(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  switch (r->role) {
    case ROLE_LIST:
    case ROLE_LAMBDA_BODY:
      return static_cast<int16_t>(c->written_line_level + 1);
    case ROLE_NAMESPACE: {
      bool indented = c->habits_read && habit_of(c, HABIT_NAMESPACE_INDENT) == HABIT_YES;
      return static_cast<int16_t>(c->statement_level + (indented ? 1 : 0));
    }
    case ROLE_CLASS: {
      bool indented = c->habits_read && access_habit(c) == HABIT_ACCESS_INDENTED;
      return static_cast<int16_t>(c->statement_level + (indented ? 2 : 1));
    }
    default:
      return static_cast<int16_t>(c->statement_level + 1);
  }
}

int continuation_indentation(LayoutState* s, int16_t* level) {
  LayoutContext* c = &s->layout;
  if (!c->line_level_ready) {
    c->line_level = c->lazy_level(s);
    c->line_level_ready = 1;
  }
  *level = c->line_level;
  int levels = c->line_level < 0 ? 0 : c->line_level;
  int indentation = level_columns(s, levels);
  // Half a level is half the step to the next, which is narrower past 40.
  if (c->line_half) indentation += (level_columns(s, levels + 1) - indentation) / 2;
  return indentation < 0 ? 0 : indentation;
}

int line_indentation_in_context(WriterState* w, const char* text) {
  LayoutState* s = static_cast<LayoutState*>(w);
  LayoutContext* c = &s->layout;
  int16_t level;
  int indentation = continuation_indentation(s, &level);
  c->written_line_level = level;
  c->lines_started++;
  if (text[0] == '\n') indentation = 0;
  return indentation;
}

bool brackets_move_with_line(const WriterState* w, int16_t floor) {
  const LayoutContext* c = &static_cast<const LayoutState*>(w)->layout;
  if (c->depth > LAYOUT_STACK_DEPTH) return false;
  for (int i = floor + 1; i <= c->depth; i++) {
    int role = c->brackets[i].role;
    if (holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST) return false;
  }
  return true;
}

// The brackets opened after the place and still open now stand on the new
// line, as a second run opens them: their levels move with the line's. The
// current token's place and level are read again from them.
int16_t line_begun_at_place(WriterState* w, int16_t level, int16_t floor) {
  LayoutState* s = static_cast<LayoutState*>(w);
  LayoutContext* c = &s->layout;
  int16_t broken = c->written_line_level;
  int delta = level - broken;
  c->written_line_level = level;
  int top = c->depth < int{LAYOUT_STACK_DEPTH} ? c->depth : int{LAYOUT_STACK_DEPTH};
  for (int i = floor + 1; i <= top; i++) c->brackets[i].line_level = static_cast<int16_t>(c->brackets[i].line_level + delta);
  c->line_level_ready = 0;
  if ((s->place_flags & PLACE_HOLDABLE) && s->place_depth > floor)
    s->place_indentation = static_cast<int16_t>(continuation_indentation(s, &s->place_level));
  return broken;
}
