// Reading each token in its context: what a word, an operator or a bracket
// is, from the tokens before it, the open brackets and one token of
// look-ahead.
#include <cstring>

#include "layout/modern_layout.h"
#include "layout/word_sorts.h"
#include "tokens/window.h"

const OpenBracket* second_innermost(const LayoutContext* c) {
  if (c->depth <= 1) return &c->brackets[LAYOUT_BRACKET_FILE];
  if (c->depth > LAYOUT_STACK_DEPTH + 1) return &c->brackets[LAYOUT_BRACKET_BEYOND];
  return &c->brackets[c->depth - 1];
}

// With -x and without -b the line ends of the comments -x drops stay; a
// second run finds a line end token there, which the token before reads.
// The input's end reads as the line end that ends the output.
static const Token* line_end_seen(const LayoutState* s, const Token* t) {
  static Token line_end = [] {
    Token n{};
    n.kind = TK_NEWLINE;
    n.text = n.own_text;
    n.capacity = TOKEN_TEXT_SIZE;
    return n;
  }();
  if (t->kind == TK_EOF) return &line_end;
  return s->opt_strip && !s->opt_reformat && t->dropped_lines ? &line_end : t;
}

const Token* look_ahead(LayoutState* s, Reading* r) {
  if (!r->next) r->next = line_end_seen(s, next_token<ModernMode>(s));
  return r->next;
}

static bool text_is(const Token* t, const char* text) {
  return t->length == static_cast<int32_t>(strlen(text)) && memcmp(t->text, text, strlen(text)) == 0;
}

// Whether t is a word that a label begins with, whose rule ends the line
// before it (case; default, public, private, protected before ':'): the
// gap before it reads as the line end the output has there, whatever it is.
bool label_word(const Token* t) {
  if (t->kind != TK_WORD) return false;
  int sort = sort_of_word(t->text, t->length);
  return sort == SORT_DEFAULT || sort == SORT_ACCESS || (sort == SORT_PREFIX_KEYWORD && text_is(t, "case"));
}

// Under -x the output keeps almost no blanks, so that a second run would
// read other gaps than the first: the input's gaps are never read there.
static int gap_of(const LayoutState* s, const Token* t) {
  if (s->opt_strip) return GAP_NONE;
  if (t->kind == TK_NEWLINE || t->kind == TK_BLOCK_COMMENT || t->kind == TK_LINE_COMMENT ||
      t->kind == TK_EOF || label_word(t))
    return GAP_LINE;
  return token_gap(t);
}

int gap_after(LayoutState* s, Reading* r) {
  if (!r->gap_after) r->gap_after = static_cast<uint8_t>(gap_of(s, look_ahead(s, r)) + 1);
  return r->gap_after - 1;
}

// Whether the last code token ended an operand, so that an operator after
// it is infix.
static bool operand_ended(const LayoutContext* c) {
  switch (c->prev) {
    case SORT_NAME:
    case SORT_NUMBER:
    case SORT_LITERAL:
    case SORT_POSTFIX:
    case SORT_ELLIPSIS:
      return true;
    case SORT_CLOSE:
      return c->prev_role != ROLE_CONTROL && c->prev_role != ROLE_BLOCK && c->prev_role != ROLE_CLASS &&
             c->prev_role != ROLE_NAMESPACE && c->prev_role != ROLE_ENUM && c->prev_role != ROLE_ATTRIBUTE;
    default:
      return false;
  }
}

// Whether the current statement, at the innermost bracket, reads as an
// expression rather than a declaration: inside a function's body, a
// condition, an initializer or the operand of a keyword.
bool in_expression(const LayoutContext* c) {
  const OpenBracket* b = innermost(c);
  switch (b->role) {
    case ROLE_CONTROL:
      // for (T *p = ...; or for (auto &x : xs) declares first.
      return !(b->flags & BRACKET_FOR) || (b->detail & DETAIL_FOR_BODY);
    case ROLE_GROUP:
    case ROLE_KEYWORD:
    case ROLE_SUBSCRIPT:
    case ROLE_LIST:
      return true;
    case ROLE_CALL: {
      const OpenBracket* outer = second_innermost(c);
      return outer->role == ROLE_BLOCK || outer->role == ROLE_LAMBDA_BODY || !holds_statements(outer->role) ||
             c->statement_expr;
    }
    case ROLE_TEMPLATE:
      // A template parameter's default is an expression: bool = N < M.
      return b->detail & DETAIL_DEFAULT;
    case ROLE_LAMBDA_PARAMS:
      return false;
    default:
      return c->statement_expr;
  }
}

bool declaration_outside_functions(const LayoutContext* c) {
  if (innermost(c)->role == ROLE_TEMPLATE && !(innermost(c)->detail & DETAIL_DEFAULT)) return true;
  return c->function_depth == 0 && !in_expression(c);
}

// ( : what came before says what it opens.
uint8_t paren_role(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->operator_stage != OPERATOR_NONE) return ROLE_CALL;
  if (c->after_if) return ROLE_CONTROL;
  switch (c->prev) {
    case SORT_NAME: {
      // A declarator's parentheses, R (*f)(int), or a call, g(*p): the
      // input's blank tells them apart.
      const Token* n = look_ahead(s, r);
      bool pointer = n->kind == TK_STAR || text_is(n, "&") || text_is(n, "&&") || text_is(n, "^") ||
                     (r->token->flags & TOKEN_MEMBER_POINTER_AHEAD);
      return pointer && r->gap != GAP_NONE ? ROLE_DECLARATOR : ROLE_CALL;
    }
    case SORT_NUMBER:
    case SORT_LITERAL:
      return ROLE_CALL;
    case SORT_CLOSE:
      switch (c->prev_role) {
        case ROLE_CONTROL:
        case ROLE_BLOCK:
        case ROLE_CLASS:
        case ROLE_NAMESPACE:
        case ROLE_ENUM:
        case ROLE_ATTRIBUTE:
          return ROLE_GROUP;
        case ROLE_LAMBDA:
          return ROLE_LAMBDA_PARAMS;
        case ROLE_TEMPLATE:
          return c->state & STATE_LAMBDA ? ROLE_LAMBDA_PARAMS : ROLE_CALL;
        default:
          return ROLE_CALL;
      }
    case SORT_TIGHT_KEYWORD:
    case SORT_REQUIRES:
    case SORT_ELLIPSIS:
      return ROLE_KEYWORD;
    case SORT_CONTROL:
      return ROLE_CONTROL;
    case SORT_TYPE_KEYWORD:
    case SORT_CV: {
      const Token* n = look_ahead(s, r);
      bool pointer = n->kind == TK_STAR || text_is(n, "&") || text_is(n, "&&") || text_is(n, "^");
      return pointer ? ROLE_DECLARATOR : ROLE_CALL;
    }
    case SORT_PREFIX_KEYWORD:
    case SORT_NEW:
    case SORT_DELETE:
    case SORT_BLOCK_KEYWORD:
    case SORT_TRAILING:
    case SORT_TYPENAME:
    case SORT_EXTERN:
    case SORT_KEYWORD:
    case SORT_CLASS_KEY:
    case SORT_NAMESPACE:
    case SORT_ACCESS:
    case SORT_DEFAULT:
    case SORT_TEMPLATE:
    case SORT_CAST:
      return ROLE_KEYWORD;
    default:
      return ROLE_GROUP;
  }
}

// [ : a subscript after an operand, else a lambda, an attribute or a
// structured binding.
static uint8_t square_role(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (c->operator_stage == OPERATOR_KEYWORD) return ROLE_SUBSCRIPT;
  if (c->prev == SORT_OPEN && c->prev_role == ROLE_ATTRIBUTE) return ROLE_ATTRIBUTE;
  if (look_ahead(s, r)->kind == '[') return ROLE_ATTRIBUTE;
  switch (c->prev) {
    case SORT_NAME:
    case SORT_NUMBER:
    case SORT_LITERAL:
    case SORT_DELETE:
    case SORT_POSTFIX:
      return ROLE_SUBSCRIPT;
    case SORT_NEW:
      return c->operator_stage != OPERATOR_NONE ? ROLE_SUBSCRIPT : ROLE_LAMBDA;
    case SORT_TYPE_KEYWORD:
      return c->prev_flags & PREV_AUTO ? ROLE_BINDING : ROLE_SUBSCRIPT;
    case SORT_DECLARATOR:
      return ROLE_BINDING;
    case SORT_CLOSE:
      return operand_ended(c) ? ROLE_SUBSCRIPT : ROLE_LAMBDA;
    default:
      return ROLE_LAMBDA;
  }
}

// Whether the innermost bracket is a paren, a bracket or a template list,
// where no body opens.
static bool in_brackets(const LayoutContext* c) {
  int role = innermost(c)->role;
  return !holds_statements(role) && role != ROLE_ENUM && role != ROLE_LIST;
}

// { : a braced list or a block, by what came before it.
static uint8_t brace_role(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if ((c->state & STATE_NAMESPACE) || c->extern_pending == 2) return ROLE_NAMESPACE;
  if ((c->state & STATE_CLASS_HEAD) && c->depth == c->head_depth)
    return c->head_is_enum ? ROLE_ENUM : ROLE_CLASS;
  bool lambda = c->state & STATE_LAMBDA;
  bool tight = r->gap == GAP_NONE;
  if (c->state & STATE_TRAILING_RETURN) return lambda ? ROLE_LAMBDA_BODY : ROLE_BLOCK;
  switch (c->prev) {
    case SORT_CLOSE:
      switch (c->prev_role) {
        case ROLE_LAMBDA_PARAMS:
        case ROLE_LAMBDA:
          return ROLE_LAMBDA_BODY;
        case ROLE_SUBSCRIPT:
        case ROLE_BINDING:
          return ROLE_LIST;
        case ROLE_TEMPLATE:
          return tight ? ROLE_LIST : ROLE_BLOCK;
        case ROLE_LIST:
        case ROLE_LAMBDA_BODY:
          return innermost(c)->role == ROLE_LIST ? ROLE_LIST : ROLE_BLOCK;
        default:
          return lambda ? ROLE_LAMBDA_BODY : ROLE_BLOCK;
      }
    case SORT_NAME:
      // After a function's declarator, void f() FOO_NOEXCEPT {, a name is
      // a macro's: the body follows, however the input spaced it. Not in
      // the parentheses of a call after it, as in f()(T{}).
      if (c->statement_declarator && !c->statement_expr && !c->after_head_colon && !in_brackets(c))
        return ROLE_BLOCK;
      if (lambda && !tight) return ROLE_LAMBDA_BODY;
      return tight ? ROLE_LIST : ROLE_BLOCK;
    case SORT_TYPE_KEYWORD:
      if (lambda && !tight) return ROLE_LAMBDA_BODY;
      return tight ? ROLE_LIST : ROLE_BLOCK;
    case SORT_CV:  // void f() const {
      return lambda ? ROLE_LAMBDA_BODY : ROLE_BLOCK;
    case SORT_TRAILING:
    case SORT_TIGHT_KEYWORD:
    case SORT_BLOCK_KEYWORD:
    case SORT_KEYWORD:
    case SORT_REQUIRES:
      return lambda ? ROLE_LAMBDA_BODY : ROLE_BLOCK;
    case SORT_PREFIX_KEYWORD:
    case SORT_BINARY:
    case SORT_COMMA:
    case SORT_QUESTION:
    case SORT_ELLIPSIS:
    case SORT_UNARY:
    case SORT_DECLARATOR:
      return ROLE_LIST;
    case SORT_OPEN:
      return holds_statements(c->prev_role) || c->prev_role == ROLE_ENUM ? ROLE_BLOCK : ROLE_LIST;
    case SORT_COLON:
      return innermost(c)->flags & BRACKET_FOR ? ROLE_LIST : ROLE_BLOCK;
    default:
      return ROLE_BLOCK;
  }
}

// * & && : a declarator's, an infix operator or a prefix one. Between two
// words, or after a template list, the input's spacing is read.
static uint8_t star_sort(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  c->star_read_alone = 1;
  if (c->operator_stage == OPERATOR_KEYWORD) return SORT_BINARY;
  switch (c->prev) {
    case SORT_TYPE_KEYWORD:
    case SORT_CV:
      return SORT_DECLARATOR;
    case SORT_DECLARATOR:
    case SORT_SCOPE:
      return SORT_DECLARATOR;
    case SORT_NAME:
    case SORT_CLOSE:
      if (c->prev_flags & PREV_NOT_TYPE) return SORT_BINARY;
      if (c->prev == SORT_CLOSE && c->prev_role != ROLE_TEMPLATE && !(c->prev_flags & PREV_TYPE_END)) {
        if (c->prev_role == ROLE_GROUP) {
          c->star_read_alone = 0;  // the gap after it decides
          return gap_after(s, r) == GAP_NONE ? SORT_UNARY : SORT_BINARY;
        }
        return operand_ended(c) ? SORT_BINARY : SORT_UNARY;
      }
      if (c->operator_stage == OPERATOR_NAMED) return SORT_DECLARATOR;
      {
        c->star_read_alone = 0;
        const Token* n = look_ahead(s, r);
        switch (n->kind) {
          case TK_WORD:
          case TK_DOT:  // ... of a pack: Args&&... args
          // What follows a line end is not known; the wrap never breaks
          // after a '*' or '&', so a line end there is the input's.
          case TK_NEWLINE:
          case TK_BLOCK_COMMENT:
          case TK_LINE_COMMENT:
            return SORT_DECLARATOR;
          case ')':
          case ']':
          case ',':
          case TK_STAR:
          case '>':
            return SORT_DECLARATOR;
          case TK_OPERATOR:
            return text_is(n, "&") || text_is(n, "&&") || text_is(n, ">") || text_is(n, ">>") ||
                           text_is(n, "=") || text_is(n, ">=")
                       ? SORT_DECLARATOR
                       : SORT_BINARY;
          default:
            return SORT_BINARY;
        }
      }
    default:
      return operand_ended(c) ? SORT_BINARY : SORT_UNARY;
  }
}

// ':' : a label's, the colon of ?:, of an attribute's using, or one parted
// on both sides.
static uint8_t colon_sort(const LayoutContext* c) {
  const OpenBracket* b = innermost(c);
  if (b->ternaries > 0) return SORT_COLON;
  if (c->state & STATE_CASE) return SORT_LABEL_COLON;
  if (b->role == ROLE_ATTRIBUTE) return SORT_ATTRIBUTE_COLON;
  if (c->prev == SORT_ACCESS || c->prev == SORT_DEFAULT) return SORT_LABEL_COLON;
  // A name that is all its statement holds, or that follows an access
  // keyword (public Q_SLOTS:), labels what follows.
  bool label_place = holds_statements(b->role) && c->prev == SORT_NAME;
  if (label_place && (c->statement_tokens == 1 || (c->statement_tokens == 2 && c->statement_first == SORT_ACCESS)))
    return SORT_LABEL_COLON;
  return SORT_COLON;
}

// <, >, >> and the other operators' texts.
static void read_operator(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = r->token;
  r->sort = SORT_BINARY;
  if (c->operator_stage == OPERATOR_KEYWORD) return;  // the operator function's symbol
  char a = t->text[0];
  char b = t->length > 1 ? t->text[1] : 0;
  if (t->length == 1) {
    switch (a) {
      case '<':
        if (c->state & STATE_TEMPLATE || c->prev == SORT_CAST ||
            (c->prev == SORT_CLOSE && c->prev_role == ROLE_LAMBDA)) {
          r->sort = SORT_OPEN;
          r->role = ROLE_TEMPLATE;
        } else if (c->prev == SORT_NAME) {
          // Tight after the name, or tight before what follows: a template
          // list; blanks on both sides: a comparison, where an expression
          // can stand. Outside functions, in a declaration or a template's
          // arguments, it is a template list all the same.
          if (r->gap == GAP_NONE || gap_after(s, r) == GAP_NONE || declaration_outside_functions(c)) {
            r->sort = SORT_OPEN;
            r->role = ROLE_TEMPLATE;
          }
        }
        return;
      case '>':
        if (innermost(c)->role == ROLE_TEMPLATE) {
          r->sort = SORT_CLOSE;
          r->role = ROLE_TEMPLATE;
        }
        return;
      case '&':
        r->sort = star_sort(s, r);
        return;
      case '+':
      case '-':
        if (c->prev == SORT_CLOSE && c->prev_role == ROLE_GROUP) {
          // A '}' that closed the group ends its line under -b: a second run
          // reads a line end before the operator.
          bool parted = r->gap != GAP_NONE || (s->opt_reformat && !s->opt_strip && s->prev_kind == '}');
          r->sort = gap_after(s, r) == GAP_NONE && parted ? SORT_UNARY : SORT_BINARY;
        } else {
          r->sort = operand_ended(c) ? SORT_BINARY : SORT_UNARY;
        }
        return;
      case '!':
      case '~':
        r->sort = SORT_UNARY;
        return;
      case '?':
        r->sort = SORT_QUESTION;
        return;
      case '#':
        r->sort = SORT_OTHER;
        return;
      default:
        return;
    }
  }
  if (t->length == 2) {
    if (a == '>' && b == '>' && innermost(c)->role == ROLE_TEMPLATE) {
      r->sort = SORT_CLOSE;
      r->role = ROLE_TEMPLATE;
    } else if (a == '&' && b == '&') {
      r->sort = star_sort(s, r);
    } else if ((a == '<' && (b == ':' || b == '%')) || (a == '%' && (b == '>' || b == ':')) ||
               (a == ':' && b == '>') || (a == '#' && b == '#')) {
      r->sort = SORT_OTHER;  // digraphs and ##: no rule of their own
    }
    return;
  }
  if (a == '%' && b == ':') r->sort = SORT_OTHER;
}

bool arrow_parted(const LayoutState* s, const Reading* r) {
  return r->gap != GAP_NONE || (s->opt_reformat && !s->opt_strip && s->prev_kind == '}');
}

// -> : a member access, or a trailing return type's arrow.
static uint8_t arrow_sort(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = r->token;
  if (t->length != 2 || c->operator_stage == OPERATOR_KEYWORD) return SORT_MEMBER;
  switch (c->prev) {
    case SORT_CLOSE:
      if (c->prev_role == ROLE_LAMBDA_PARAMS) return SORT_TRAILING_ARROW;
      if (c->prev_role == ROLE_SUBSCRIPT || c->prev_role == ROLE_TEMPLATE || c->prev_role == ROLE_LIST)
        return SORT_MEMBER;
      if (in_expression(c)) return SORT_MEMBER;
      return arrow_parted(s, r) ? SORT_TRAILING_ARROW : SORT_MEMBER;
    case SORT_CV:
    case SORT_TRAILING:
    case SORT_TIGHT_KEYWORD:
      return SORT_TRAILING_ARROW;
    default:
      return SORT_MEMBER;
  }
}

void read_token(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = r->token;
  r->code = 1;
  r->role = ROLE_NEUTRAL;
  switch (t->kind) {
    case TK_WORD:
      r->sort = sort_of_word_inline(t->text, t->length);
      if (c->operator_stage == OPERATOR_KEYWORD && r->sort != SORT_NEW && r->sort != SORT_DELETE)
        r->sort = r->sort == SORT_TYPE_KEYWORD || r->sort == SORT_CV ? r->sort : static_cast<uint8_t>(SORT_NAME);
      return;
    case TK_NUMBER:
      r->sort = SORT_NUMBER;
      return;
    case TK_STRING:
    case TK_CHAR:
    case TK_UNCLOSED:
      r->sort = SORT_LITERAL;
      return;
    case '(':
      r->sort = SORT_OPEN;
      r->role = paren_role(s, r);
      return;
    case '[':
      r->sort = SORT_OPEN;
      r->role = square_role(s, r);
      return;
    case '{':
      r->sort = SORT_OPEN;
      r->role = brace_role(s, r);
      return;
    case ')':
    case ']':
    case '}':
      r->sort = SORT_CLOSE;
      r->role = innermost(c)->role;
      return;
    case ';':
      r->sort = SORT_SEMICOLON;
      return;
    case ',':
      r->sort = SORT_COMMA;
      return;
    case TK_COLON:
      r->sort = colon_sort(c);
      return;
    case TK_SCOPE:
      r->sort = SORT_SCOPE;
      return;
    case TK_DOT:
      r->sort = t->length == 3 ? SORT_ELLIPSIS : SORT_MEMBER;
      return;
    case TK_ARROW:
      r->sort = arrow_sort(s, r);
      return;
    case TK_STAR:
      r->sort = star_sort(s, r);
      return;
    case TK_INCDEC:
      r->sort = c->operator_stage == OPERATOR_KEYWORD ? SORT_BINARY
                : operand_ended(c)                     ? SORT_POSTFIX
                                                       : SORT_UNARY;
      return;
    case TK_OPERATOR:
      read_operator(s, r);
      return;
    case TK_NEWLINE:
    case TK_BLOCK_COMMENT:
    case TK_LINE_COMMENT:
    case TK_PREPROCESSOR:
    case TK_SPLICE:
    case TK_EOF:
    case TK_ERROR:
    // Compilers read a form feed, a vertical tab and a NUL as blanks.
    case '\f':
    case '\v':
    case 0:
      r->code = 0;
      r->sort = SORT_NONE;
      return;
    default:
      r->sort = SORT_OTHER;
      return;
  }
}
