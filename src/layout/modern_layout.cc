// The -m layout's steps around each token's rule: the reading before it,
// and the context's update after it.
#include <cstring>

#include "layout/modern_fast.h"
#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "layout/word_sorts.h"
#include "output/writer.h"


static bool text_is(const Token* t, const char* text) {
  return t->length == static_cast<int32_t>(strlen(text)) && memcmp(t->text, text, strlen(text)) == 0;
}

// A label that goes out of its block's level: case, and default or an
// access keyword before ':'.
static bool is_label(LayoutState* s, Reading* r) {
  if (r->sort == SORT_PREFIX_KEYWORD) return text_is(r->token, "case");
  if (r->sort != SORT_DEFAULT && r->sort != SORT_ACCESS) return false;
  return look_ahead(s, r)->kind == TK_COLON;
}

// A line inside a namespace that holds only a macro's name, as
// FOO_BEGIN_NAMESPACE: it stands at the namespace's level where the input
// has it there.
static bool macro_name_line(LayoutState* s, Reading* r) {
  const Token* t = r->token;
  if (r->sort != SORT_NAME || !is_upper_name(t->text, t->length) || look_ahead(s, r)->kind != TK_NEWLINE)
    return false;
  s->layout.line_at_head = t->start_column <= innermost(&s->layout)->head_column;
  return true;
}

// The first line inside a namespace, a switch or a class shows whether
// the file indents it: while the habit is voted on, it goes as it stands.
static void vote_on_first_line(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  OpenBracket* b = innermost_mutable(c);
  if (!(b->flags & BRACKET_VOTE_PENDING) || !r->code || r->sort == SORT_CLOSE) return;
  // A token after a splice is written right after it, not where the
  // layout puts a line: its input column shows no habit.
  if (s->after_splice) return;
  // A kept line stands where the input has it, not where the output puts
  // it: with the head or this line kept, the body goes by the habit so far.
  bool head_kept = casts_no_vote(c, b->head_line);
  int column = r->token->start_column;
  if (b->role == ROLE_NAMESPACE) {
    // A macro's name alone on the first line (FOO_BEGIN_NAMESPACE) shows
    // nothing of the body: the next line votes.
    if (macro_name_line(s, r)) return;
    if (head_kept) {
      b->flags &= static_cast<uint8_t>(~BRACKET_VOTE_PENDING);
      return;
    }
    note_placed_body(c, b);
    bool indented = column > b->head_column;
    vote(c, HABIT_NAMESPACE_INDENT, indented);
    b->body_level = static_cast<int16_t>(b->statement_level + (indented ? 1 : 0));
    // A statement begun by a macro's line goes on at the body's level.
    if (c->line_restart) c->statement_level = b->body_level;
  } else if (b->role == ROLE_BLOCK) {
    if (!r->label) return;
    if (head_kept) {
      b->flags &= static_cast<uint8_t>(~BRACKET_VOTE_PENDING);
      return;
    }
    note_placed_body(c, b);
    bool indented = column > b->head_column;
    vote(c, HABIT_CASE_INDENT, indented);
    b->body_level = static_cast<int16_t>(b->statement_level + (indented ? 2 : 1));
    if (indented) b->flags |= BRACKET_INDENTED_LABELS;
  } else if (b->role == ROLE_CLASS) {
    if (!r->label) return;
    // A label the output moves (it follows code on its input line, or its
    // head gives no column) votes the form the output gives it, which a
    // second run reads from the columns.
    if (column != s->line_first_column || b->head_column < 0 || head_kept) {
      vote_access(c, (b->flags & BRACKET_HALF)              ? HABIT_ACCESS_HALF
                     : (b->flags & BRACKET_INDENTED_LABELS) ? HABIT_ACCESS_INDENTED
                                                            : HABIT_ACCESS_AT_CLASS,
                  b->head_line);
      b->flags &= static_cast<uint8_t>(~BRACKET_VOTE_PENDING);
      return;
    }
    // Against the output's step at the class's level, which past column 40
    // is narrower than the indent width: a second run reads that step.
    note_placed_body(c, b);
    int in = column - b->head_column;
    int step = level_columns(s, b->statement_level + 1) - level_columns(s, b->statement_level);
    int habit = in <= 0 ? HABIT_ACCESS_AT_CLASS : in < step ? HABIT_ACCESS_HALF : HABIT_ACCESS_INDENTED;
    vote_access(c, habit, b->head_line);
    b->flags &= static_cast<uint8_t>(~(BRACKET_HALF | BRACKET_INDENTED_LABELS));
    if (habit == HABIT_ACCESS_HALF) b->flags |= BRACKET_HALF;
    if (habit == HABIT_ACCESS_INDENTED) b->flags |= BRACKET_INDENTED_LABELS;
    b->body_level = static_cast<int16_t>(b->statement_level + (habit == HABIT_ACCESS_INDENTED ? 2 : 1));
  }
  b->flags &= static_cast<uint8_t>(~BRACKET_VOTE_PENDING);
}

bool head_colon_here(const LayoutContext* c) {
  const OpenBracket* b = innermost(c);
  return b->ternaries == 0 && holds_statements(b->role) &&
         (c->prev == SORT_CLOSE || c->prev == SORT_NAME || c->prev == SORT_TRAILING || c->prev == SORT_CV ||
          c->prev == SORT_TIGHT_KEYWORD);
}

// A constructor's initializer colon or a class's base colon. Inline, its
// sort tested first: most tokens ask it.
static PLIM_INLINE bool is_head_colon(const LayoutContext* c, const Reading* r) {
  return r->sort == SORT_COLON && head_colon_here(c);
}

// A line that a template head or a control statement's brace begins
// shows two habits: whether the declaration after a template head stands a
// level in, and whether a control statement's braces on lines of their own
// stand half a level in. While they are voted on, such a line goes as it
// stands.
static void place_by_habits(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  int column = r->token->start_column;
  // A token after a splice stands where the splice leaves it: no vote.
  bool votes = c->habits_read && !s->after_splice;
  if (c->state & STATE_AFTER_TEMPLATE) {
    bool indented = false;
    if (votes && habit_open(c, HABIT_TEMPLATE_INDENT) && !casts_no_vote(c, c->template_line)) {
      indented = column > c->template_column;
      vote(c, HABIT_TEMPLATE_INDENT, indented);
      note_placed_line(c, &c->template_placed, c->depth, indented);
    } else {
      indented = c->habits_read && habit_of(c, HABIT_TEMPLATE_INDENT) == HABIT_YES;
    }
    // The declaration's lines are placed from the template head's line.
    c->statement_level = static_cast<int16_t>(c->template_line_level + (indented ? 1 : 0));
  }
  // A constructor's initializer colon, or a class's base colon, that
  // begins a line: a level in from its declaration's lines, or at theirs.
  // It votes only where the declaration began its line, whose input column
  // is then where the output puts it.
  c->colon_flush = 0;
  if (is_head_colon(c, r)) {
    bool indented = true;
    if (votes && habit_open(c, HABIT_COLON_INDENT) && c->statement_began_line && c->decl_line_column >= 0 &&
        !casts_no_vote(c, c->decl_line)) {
      indented = column > c->decl_line_column;
      vote(c, HABIT_COLON_INDENT, indented);
      note_placed_line(c, &c->colon_placed, c->depth, indented);
    } else if (c->habits_read) {
      indented = habit_of(c, HABIT_COLON_INDENT) != HABIT_NO;
    }
    c->colon_flush = !indented;
  }
  c->brace_half = 0;
  // Inside a function a block after the head of a statement, as a macro's
  // (FOREACH(x) or __try), is a control statement's too. The head's line is
  // the reference only where the statement began it: after code on that
  // line (as "{ FOO(x)") its input column is not where the output puts it.
  int role = innermost(c)->role;
  // A control's brace, a switch's too, is placed from the control's line
  // (level_of_line), which need not be the statement's first: that line is
  // its reference. Inside a paren or bracket it is placed from the paren's.
  bool placed_by_statements = holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST;
  bool control_brace = r->sort == SORT_OPEN && r->role == ROLE_BLOCK && follows_control(c) && placed_by_statements;
  bool head_brace = r->sort == SORT_OPEN && r->role == ROLE_BLOCK && !control_brace && c->statement_begun &&
                    c->statement_began_line && c->decl_line_column >= 0 &&
                    (role == ROLE_BLOCK || role == ROLE_LAMBDA_BODY);
  if ((control_brace || head_brace) && c->habits_read) {
    if (votes && habit_open(c, HABIT_BRACE_INDENT) &&
        !casts_no_vote(c, control_brace ? c->control_line : c->decl_line)) {
      c->brace_half = column > (control_brace ? c->control_column : c->decl_line_column);
      vote(c, HABIT_BRACE_INDENT, c->brace_half);
      note_placed_line(c, &c->brace_placed, c->depth + 1, c->brace_half);
    } else {
      c->brace_half = habit_of(c, HABIT_BRACE_INDENT) == HABIT_YES;
    }
  }
}

// A literal or block comment with a tab inside; the short ways leave
// such a literal to the full steps (fast_operand_before).
static bool holds_tab(const Token* t) {
  int k = t->kind;
  if (k != TK_STRING && k != TK_CHAR && k != TK_BLOCK_COMMENT && k != TK_UNCLOSED) return false;
  return memchr(t->text, '\t', static_cast<size_t>(t->length)) != nullptr;
}

static bool spans_lines(const Token* t) {
  size_t n = static_cast<size_t>(t->length);
  return memchr(t->text, '\n', n) || memchr(t->text, '\r', n);
}

// A trailing comment keeps the input's gap before it, one blank at least;
// it was aligned with the comment of the line above when both started in
// one input column.
static void read_comment_place(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = r->token;
  const Token* before = s->prev;
  c->comment_inline = 0;
  c->comment_gap = 1;
  // With -b the input's lines are not the output's: no comment is aligned.
  // Nor is one after a block comment that ends on its line: the line above
  // is the block comment's first, whose column the layout may move.
  bool after_lines = before && before->kind == TK_BLOCK_COMMENT && spans_lines(before);
  // Columns past a tab inside a token read otherwise in the output: no
  // alignment is read across one, which a second run would not see.
  bool skewed = s->line_tab_inside || s->prev_line_tab_inside;
  bool may_align = !s->opt_reformat && !after_lines && !skewed;
  c->comment_aligned = may_align && t->start_column == s->prev_comment_start_column;
  // A kept line keeps its comment's input column, which a comment below
  // may come to stand on.
  c->comment_under_kept = may_align && s->prev_comment_start_column > 0 && reference_kept(c, input_line(c, t) - 1);
  if (t->kind == TK_BLOCK_COMMENT && !s->opt_reformat) {
    const Token* n = look_ahead(s, r);
    // A label's word and a directive begin a line of their own: no code
    // follows on this one.
    c->comment_inline = n->kind != TK_NEWLINE && n->kind != TK_EOF && n->kind != TK_LINE_COMMENT &&
                        n->kind != TK_PREPROCESSOR && !label_word(n);
  }
  if (token_gap(t) == GAP_LINE || !before || before->kind == TK_NEWLINE || before->width != before->length) return;
  // A tab inside the token before (a literal's) counts to its tab stop in
  // the input's columns but one in the output's: no gap is read past it.
  if (memchr(before->text, '\t', static_cast<size_t>(before->width))) return;
  int gap = t->start_column - (before->start_column + before->width);
  if (gap > 1) c->comment_gap = static_cast<int16_t>(gap);
}

// The line that holds only a macro's use: its name at a statement's
// start, then perhaps its arguments; or an attribute.
static void note_macro_line(LayoutContext* c, const Reading* r, bool started_line, bool began_statement) {
  const Token* t = r->token;
  if (started_line && c->line_macro != MACRO_ARGUMENTS) {
    c->line_macro = MACRO_NONE;
    if (!began_statement) return;
    if (r->sort == SORT_NAME) {
      c->line_macro = MACRO_NAME;
      c->line_macro_upper = is_upper_name(t->text, t->length);
    } else if (r->sort == SORT_OPEN && r->role == ROLE_ATTRIBUTE) {
      c->line_macro = MACRO_ATTRIBUTE;
      c->macro_paren_depth = static_cast<uint8_t>(c->depth >= 254 ? 255 : c->depth + 1);
    }
    return;
  }
  // Called before the token's bracket opens or closes: the macro's '('
  // will stand at depth + 1, and its ')' closes from there.
  switch (c->line_macro) {
    case MACRO_NAME:
      if (t->kind == '(') {
        c->line_macro = MACRO_ARGUMENTS;
        c->macro_paren_depth = static_cast<uint8_t>(c->depth >= 254 ? 255 : c->depth + 1);
      } else {
        c->line_macro = MACRO_NONE;
      }
      return;
    case MACRO_ARGUMENTS:
    case MACRO_ATTRIBUTE:
      if ((t->kind == ')' || t->kind == ']') && c->depth == c->macro_paren_depth) c->line_macro = MACRO_DONE;
      return;
    default:
      c->line_macro = MACRO_NONE;
      return;
  }
}

// Whether the current token begins a declaration or statement of its own
// after a line that holds only a macro's use with no ';'. A name alone
// must be of capitals within a function's body, where a lower-case one
// may begin a declaration split over lines.
static bool after_macro_line(const LayoutContext* c, const Reading* r) {
  int kind = r->token->kind;
  bool word = kind == TK_WORD || kind == '~' || r->sort == SORT_OPEN || kind == TK_BLOCK_COMMENT ||
              kind == TK_LINE_COMMENT;
  if (!r->starts_line || !word) return false;
  if (c->line_macro == MACRO_DONE) return true;
  if (c->line_macro != MACRO_NAME) return false;
  int role = innermost(c)->role;
  return c->line_macro_upper || role == ROLE_NAMESPACE || role == ROLE_CLASS;
}

// A template list that meets ';', '{', '}' or a ')' of the bracket
// outside it before it closes was a comparison after all: it is closed,
// and what was written stays.
static void drop_unclosed_template_lists(LayoutContext* c, const Reading* r) {
  int kind = r->token->kind;
  if (kind != ';' && kind != '{' && kind != '}' && kind != ')') return;
  while (c->depth > 0 && innermost(c)->role == ROLE_TEMPLATE) c->depth--;
}

// The level of a line the current token starts, with what it reads
// first: the habit of a head colon that the wrap may put at the line's
// start.
static int16_t line_level_now(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  if (r->code && c->habits_read && !r->starts_line && is_head_colon(c, r))
    c->colon_flush = habit_of(c, HABIT_COLON_INDENT) == HABIT_NO;
  int16_t level = level_of_line(s, r);
  // Its input column is its level's only where the line begins as in the
  // input and stands at its level: the class heads' reference (habit votes).
  c->line_as_input = r->token->start_column == s->line_first_column && !c->line_continues && !c->line_half;
  c->colon_flush = 0;
  c->line_at_head = 0;
  // The reference of the colon's habit: the last input line that began a
  // part of a statement (its first, a declarator's, one after a template
  // head). A comment may come first on the line: its column is the line's,
  // where it stands at the token's level; at another (a continuation's, as
  // an odd blank too) the line shows no column (-1). A label's line, which
  // stands out of the statement's level, is none; nor is a line that a
  // token the output glues to the line before begins in the input.
  if (r->code && (r->starts_line || c->after_newline) && !c->line_continues && r->sort != SORT_CLOSE &&
      !r->label && (r->starts_line || !(r->token->flags & TOKEN_CONTINUES_LINE)) &&
      holds_statements(innermost(c)->role)) {
    c->decl_line_column = r->starts_line || c->written_line_level == level ? s->line_first_column : -1;
    c->decl_line = input_line(c, r->token);
  }
  return level;
}

// The writer asks for the level only when the current token starts a
// line, which most do not: reading it lazily keeps the per-token steps
// short, and gives the level the token's reading gives.
static int16_t lazy_line_level(LayoutState* s) {
  LayoutContext* c = &s->layout;
  return line_level_now(s, c->reading);
}

void modern_layout_before(LayoutState* s, Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = s->cur;
  r->token = t;
  c->reading = r;
  c->line_level_ready = 0;
  s->blank_owed = 0;
  s->strip_blank = 0;
  // A line end's rule writes it; it only tells the next token it came.
  if (t->kind == TK_NEWLINE) {
    r->code = 0;
    r->starts_line = 0;
    r->lines_before = c->lines_started;
    return;
  }
  r->next = nullptr;
  r->gap_after = 0;
  r->label = 0;
  r->lines_before = c->lines_started;
  if (holds_tab(t)) s->line_tab_inside = 1;
  // With -b a line end after a splice reads as a blank: the token is written
  // after the splice, which holds what parts them, so a second run reads none.
  bool joins_splice = s->after_splice && s->opt_reformat;
  r->gap = static_cast<uint8_t>(s->opt_strip || joins_splice ? int{GAP_NONE}
                                : c->after_newline         ? int{GAP_LINE}
                                                           : int{token_gap(t)});
  // With -b a line end follows a block comment after code, unless what
  // comes next must continue the line: a second run reads one there.
  if (s->opt_reformat && !s->opt_strip && c->after_block_comment && !(t->flags & TOKEN_CONTINUES_LINE))
    r->gap = GAP_LINE;
  drop_unclosed_template_lists(c, r);
  read_token(s, r);
  c->cur_sort = r->sort;
  c->cur_role = r->role;
  r->starts_line = s->out_column == 0 || s->pending_newlines > 0;
  c->line_restart = 0;
  if (r->code) {
    if (r->sort == SORT_PREFIX_KEYWORD || r->sort == SORT_DEFAULT || r->sort == SORT_ACCESS) {
      r->label = is_label(s, r);
      // A label begins its line: its rule ends the line before it.
      if (r->label && !s->opt_strip) r->starts_line = 1;
    }
    if (r->starts_line) {
      // A line after one that holds only a macro's use (FOO_BEGIN,
      // Q_OBJECT, DECLARE(x)) with no ';' begins a declaration or
      // statement of its own, at the macro's level.
      c->line_restart = after_macro_line(c, r);
      if (c->habits_read) {
        vote_on_first_line(s, r);
        if (innermost(c)->role == ROLE_NAMESPACE && !c->statement_begun) macro_name_line(s, r);
      }
    }
    if (!c->statement_begun) {
      const OpenBracket* b = innermost(c);
      c->statement_level = holds_statements(b->role) || b->role == ROLE_ENUM || b->role == ROLE_LIST
                               ? b->body_level
                               : static_cast<int16_t>(b->line_level + 1);
    }
  } else if (r->starts_line) {
    // A comment after a macro's line begins no continuation line either.
    c->line_restart = after_macro_line(c, r);
  }
  if (r->code && r->starts_line) place_by_habits(s, r);
  // The writer asks for the level of a line a token starts; a token after
  // a comment that began its line notes the line's reference now.
  if (r->code && !r->starts_line && c->after_newline) {
    c->line_level = line_level_now(s, r);
    c->line_level_ready = 1;
  }
  // Until a namespace's first line, the line after a template head, or a
  // head colon, has voted on its habit, no line ends there but the input's:
  // a second run would read a wrap's line as that line. The namespace's
  // is read when the writer asks (namespace_vote_pending).
  c->vote_pending = c->habits_read &&
                    (((c->state & STATE_AFTER_TEMPLATE) && habit_open(c, HABIT_TEMPLATE_INDENT)) ||
                     (r->sort == SORT_COLON && habit_open(c, HABIT_COLON_INDENT) && is_head_colon(c, r)));
  bool blank = false;
  if (r->code) {
    blank = blank_before(s, r);
    // Beside a block comment the input's blanks stand.
    if (c->after_block_comment) blank = !s->opt_strip && token_gap(t) != GAP_NONE;
  } else if (t->kind == TK_BLOCK_COMMENT || t->kind == TK_LINE_COMMENT) {
    read_comment_place(s, r);
    blank = c->comment_inline && token_gap(t) != GAP_NONE;
  } else if (t->kind == '\f' || t->kind == '\v' || t->kind == 0) {
    // A form feed, vertical tab or NUL keeps the input's blank before it:
    // the token before read the gap after it (a '<' tight before what
    // follows opens a template list).
    blank = !s->opt_strip && token_gap(t) != GAP_NONE;
  }
  s->strip_blank = s->opt_strip && blank;
  s->blank_owed = !s->opt_strip && blank;
  if constexpr (ModernMode::breaks_where_readers_break) note_break_place(s, r);
}

// A brace's, paren's or bracket's record as it opens.
void open_bracket(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  OpenBracket b;
  memset(&b, 0, sizeof b);
  b.role = r->role;
  b.line_level = c->written_line_level;
  b.statement_level = c->statement_level;
  b.head_column = c->head_line_column;
  b.head_line = c->head_line_line;
  b.open_line = input_line(c, r->token);
  if (r->role == ROLE_CONTROL) {
    if (c->control_kind == CONTROL_FOR) b.flags |= BRACKET_FOR;
    if (c->control_kind == CONTROL_SWITCH) b.detail |= DETAIL_SWITCH;
  }
  if (r->role == ROLE_KEYWORD && c->prev_keyword) b.detail |= DETAIL_TYPE;
  if (r->role == ROLE_TEMPLATE && (c->state & STATE_TEMPLATE)) {
    b.flags |= BRACKET_TEMPLATE_HEAD;
    c->state &= static_cast<uint16_t>(~STATE_TEMPLATE);
  }
  if (r->role == ROLE_BLOCK && follows_control(c)) b.statement_level = c->control_line_level;
  if (r->role == ROLE_BLOCK && c->brace_half) b.flags |= BRACKET_HALF;
  c->brace_half = 0;
  if (r->role == ROLE_BLOCK && c->prev == SORT_LABEL_COLON) {
    // case 1: { ... }: the block's lines are the label's statements.
    b.statement_level = c->written_line_level;
    b.detail |= DETAIL_CASE_BLOCK;
  }
  c->statement_level = b.statement_level;
  b.saved_expression = c->statement_expr;
  b.saved_began_line = c->statement_began_line;
  if (r->token->kind == '{') {
    // A namespace's, class's or switch's body is placed from the line of
    // its keyword, from which the input's indentation of it was read.
    bool switch_block = r->role == ROLE_BLOCK && c->prev == SORT_CLOSE && c->prev_role == ROLE_CONTROL &&
                        (c->prev_flags & PREV_SWITCH);
    if (r->role == ROLE_NAMESPACE || r->role == ROLE_CLASS || switch_block)
      c->statement_level = b.statement_level = c->head_line_level;
    b.body_level = body_level_of(s, r);
    if (switch_block) {
      b.detail |= DETAIL_SWITCH;
      if (c->habits_read && habit_of(c, HABIT_CASE_INDENT) == HABIT_YES) {
        b.body_level++;
        b.flags |= BRACKET_INDENTED_LABELS;
      }
      if (c->habits_read && habit_open(c, HABIT_CASE_INDENT)) b.flags |= BRACKET_VOTE_PENDING;
    }
    if (r->role == ROLE_NAMESPACE && c->habits_read && habit_open(c, HABIT_NAMESPACE_INDENT))
      b.flags |= BRACKET_VOTE_PENDING;
    if (r->role == ROLE_CLASS) {
      int habit = c->habits_read ? access_habit(c) : HABIT_COUNT;
      if (habit == HABIT_ACCESS_HALF) b.flags |= BRACKET_HALF;
      if (habit == HABIT_ACCESS_INDENTED) b.flags |= BRACKET_INDENTED_LABELS;
      if (c->habits_read && habit_open(c, HABIT_ACCESS_AT_CLASS)) b.flags |= BRACKET_VOTE_PENDING;
    }
  } else {
    b.body_level = static_cast<int16_t>(b.line_level + 1);
  }
  if (r->token->kind == '{') {
    if (s->brace_keeps_lines) b.detail |= DETAIL_INPUT_LINES;
    keep_brace_lines(s, s->brace_keeps_lines);
    s->brace_keeps_lines = 0;
  }
  if (b.role == ROLE_BLOCK || b.role == ROLE_LAMBDA_BODY) c->function_depth++;
  if (c->depth < LAYOUT_STACK_DEPTH) {
    c->brackets[c->depth + 1] = b;
  } else {
    // Past the stack's depth the reading is neutral: a bracket of no role,
    // its lines one level in.
    c->brackets[LAYOUT_BRACKET_BEYOND] = b;
    c->brackets[LAYOUT_BRACKET_BEYOND].role = ROLE_NEUTRAL;
  }
  if (c->depth < INT16_MAX) c->depth++;
}

// Returns whether it closed a template head.
static bool close_bracket(LayoutContext* c, const Reading* r) {
  const OpenBracket* b = innermost(c);
  if ((b->role == ROLE_BLOCK || b->role == ROLE_LAMBDA_BODY) && c->function_depth > 0) c->function_depth--;
  bool head = b->flags & BRACKET_TEMPLATE_HEAD;
  bool two = r->role == ROLE_TEMPLATE && r->token->length == 2;
  if (c->depth > 0) c->depth--;
  if (two && c->depth > 0 && innermost(c)->role == ROLE_TEMPLATE) {
    head = innermost(c)->flags & BRACKET_TEMPLATE_HEAD;
    c->depth--;
  }
  if (head) c->state |= STATE_AFTER_TEMPLATE;
  return head;
}

// Whether the innermost bracket is one whose lines are statements or
// items: a ';' or ',' there ends one.
static bool at_statement_level(const LayoutContext* c) {
  int role = innermost(c)->role;
  return holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST;
}

// The states of a statement that last a token: template's '<' opens its
// head, and the bracket reads the state as it opens; a template head's '>'
// lets the next line begin the declaration, and the token after it ends
// that unless a requires clause follows, which ends with its line.
static void note_states(LayoutContext* c, const Reading* r, bool started_line) {
  uint16_t keep = c->state & (STATE_CLASS_HEAD | STATE_NAMESPACE | STATE_LAMBDA | STATE_TRAILING_RETURN |
                              STATE_CASE | STATE_REQUIRES);
  if (r->sort == SORT_OPEN && r->role == ROLE_TEMPLATE) keep |= c->state & STATE_TEMPLATE;
  if ((c->state & STATE_AFTER_TEMPLATE) && !(r->sort == SORT_CLOSE && r->role == ROLE_TEMPLATE)) {
    if (r->sort == SORT_REQUIRES) keep |= STATE_REQUIRES;
  } else if (c->state & STATE_AFTER_TEMPLATE) {
    keep |= STATE_AFTER_TEMPLATE;
  }
  if ((c->state & STATE_REQUIRES) && started_line && r->sort != SORT_REQUIRES) {
    keep &= static_cast<uint16_t>(~STATE_REQUIRES);
    c->statement_expr = 0;
  }
  c->state = keep;
}

// What a statement's end clears.
static void end_statement(LayoutContext* c) {
  c->statement_begun = 0;
  c->statement_declarator = 0;
  c->after_head_colon = 0;
  c->substatement_level = 0;
  c->statement_expr = 0;
  c->init_colon = 0;
  c->operator_stage = OPERATOR_NONE;
  c->state &= static_cast<uint16_t>(~(STATE_CLASS_HEAD | STATE_NAMESPACE | STATE_TRAILING_RETURN | STATE_LAMBDA |
                                      STATE_CASE | STATE_REQUIRES | STATE_AFTER_TEMPLATE | STATE_TEMPLATE));
}

// The stages of an operator function's name.
static void note_operator_name(LayoutContext* c, const Reading* r) {
  int kind = r->token->kind;
  switch (c->operator_stage) {
    case OPERATOR_KEYWORD:
      c->operator_stage = kind == '(' || kind == '[' ? OPERATOR_INSIDE : OPERATOR_NAMED;
      return;
    case OPERATOR_INSIDE:
      if (kind == ')' || kind == ']') c->operator_stage = OPERATOR_NAMED;
      return;
    case OPERATOR_NAMED:
      if (kind == '[')
        c->operator_stage = OPERATOR_INSIDE;
      else if (kind == '(' || kind == ';' || kind == '{' || kind == ',' || kind == ')')
        c->operator_stage = OPERATOR_NONE;
      return;
    default:
      return;
  }
}

void modern_layout_after(LayoutState* s, const Reading* r) {
  LayoutContext* c = &s->layout;
  const Token* t = r->token;
  c->vote_pending = 0;  // the token is written: the short ways, which note none, find it clear
  if (!r->code) {
    if (t->kind == TK_NEWLINE || t->kind == TK_LINE_COMMENT || t->kind == TK_PREPROCESSOR)
      c->after_newline = 1;
    // A directive took its line's end: the next token begins an input line,
    // whose first column the habits' votes read.
    if (t->kind == TK_PREPROCESSOR) end_input_line(s);
    c->after_block_comment = t->kind == TK_BLOCK_COMMENT && !c->after_newline;
    return;
  }
  bool started_line = c->lines_started != r->lines_before;
  bool began_statement = !c->statement_begun || c->line_restart;
  c->line_restart = 0;
  // The declaration's own line after a template head begins a macro's
  // line as a statement's first does.
  bool decl_start = began_statement || (c->state & STATE_AFTER_TEMPLATE);
  if (began_statement) {
    c->statement_begun = 1;
    c->statement_first = r->sort;
    c->statement_tokens = 1;
    // The reference line of the habits' votes: never a closer's or a
    // label's, nor one inside a paren or bracket (after a quote left open
    // there), which set no declaration's column (line_level_now).
    c->statement_began_line =
        started_line && r->sort != SORT_CLOSE && !r->label && holds_statements(innermost(c)->role);
  } else if (c->statement_tokens < 3) {
    c->statement_tokens++;
  }
  if (started_line || c->line_macro != MACRO_NONE) note_macro_line(c, r, started_line, decl_start);
  if (c->operator_stage != OPERATOR_NONE) note_operator_name(c, r);
  if (c->state) note_states(c, r, started_line);
  uint16_t flags = 0;
  switch (r->sort) {
    case SORT_OPEN:
      if (r->role == ROLE_TEMPLATE || r->token->kind == '(' || r->token->kind == '[') {
        open_bracket(s, r);
      } else {
        open_bracket(s, r);
        c->statement_begun = 0;
        c->substatement_level = 0;
        if (r->role != ROLE_LIST) {
          c->statement_declarator = 0;
          c->after_head_colon = 0;
        }
        c->state &= static_cast<uint16_t>(~(STATE_CLASS_HEAD | STATE_NAMESPACE | STATE_LAMBDA |
                                            STATE_TRAILING_RETURN | STATE_CASE | STATE_REQUIRES));
        c->init_colon = 0;
        c->statement_expr = 0;
      }
      if (r->token->kind == '(' && (c->state & STATE_CLASS_HEAD) && c->depth - 1 == c->head_depth)
        c->state &= static_cast<uint16_t>(~STATE_CLASS_HEAD);
      break;
    case SORT_CLOSE: {
      const OpenBracket* b = innermost(c);
      bool type_end = r->role == ROLE_KEYWORD && (b->detail & DETAIL_TYPE);
      if (r->role == ROLE_CONTROL && (b->detail & DETAIL_SWITCH)) flags |= PREV_SWITCH;
      if (r->role == ROLE_CONTROL) c->substatement_level = static_cast<int16_t>(c->control_line_level + 1);
      int16_t statement_level = b->statement_level;
      uint8_t expression = b->saved_expression;
      uint8_t began_line = b->saved_began_line;
      // A stray ')' or ']' may close a brace too: the lines it kept end.
      bool closes_brace = b->role >= ROLE_BLOCK;
      bool head = close_bracket(c, r);
      // The outermost head ends its line (template_heads_end_lines), not
      // one of a template template parameter.
      bool outermost = innermost(c)->role != ROLE_TEMPLATE;
      if (ModernMode::template_heads_end_lines && head && s->lines_as_read && !(s->lines_watch & LINES_KEPT_BRACE) && outermost)
        s->lines_watch |= LINES_AFTER_HEAD;
      if ((t->kind == '}' || closes_brace) && s->lines_as_read) note_enclosing_brace_lines(s);
      if (r->role == ROLE_CALL && at_statement_level(c)) c->statement_declarator = 1;
      if (type_end) flags |= PREV_TYPE_END;
      if (r->role == ROLE_LAMBDA) c->state |= STATE_LAMBDA;
      if (r->role == ROLE_LIST || r->role == ROLE_LAMBDA_BODY) {
        // The statement the list or lambda stands in goes on, whatever
        // closer ends it: a stray ']' too, which must not leave the list's
        // item as the statement.
        c->statement_begun = 1;
        c->statement_level = statement_level;
        c->statement_expr = expression;
        c->statement_began_line = began_line;
      } else if (r->token->kind == '}') {
        end_statement(c);
      }
      break;
    }
    case SORT_SEMICOLON:
      if (at_statement_level(c)) end_statement(c);
      if (innermost(c)->role == ROLE_CONTROL) innermost_mutable(c)->detail |= DETAIL_FOR_BODY;
      break;
    case SORT_COMMA: {
      if (innermost(c)->role == ROLE_TEMPLATE)
        innermost_mutable(c)->detail &= static_cast<uint8_t>(~DETAIL_DEFAULT);
      // A list's items begin lines of their own; a declaration's or an
      // initializer list's later parts continue it.
      int role = innermost(c)->role;
      if (role == ROLE_LIST || role == ROLE_ENUM) c->statement_begun = 0;
      c->state &= static_cast<uint16_t>(~STATE_LAMBDA);
      break;
    }
    case SORT_LABEL_COLON:
      c->statement_begun = 0;
      c->state &= static_cast<uint16_t>(~STATE_CASE);
      break;
    case SORT_QUESTION: {
      OpenBracket* b = innermost_mutable(c);
      if (b->ternaries < 255) b->ternaries++;
      if (at_statement_level(c)) c->statement_expr = 1;
      break;
    }
    case SORT_COLON: {
      OpenBracket* b = innermost_mutable(c);
      if (b->role == ROLE_CONTROL) b->detail |= DETAIL_FOR_BODY;
      if (b->ternaries == 0 && holds_statements(b->role)) c->after_head_colon = 1;
      if (b->ternaries > 0) {
        b->ternaries--;
      } else if (started_line && holds_statements(b->role)) {
        c->init_colon = 1;  // a constructor's initializers, from a line of their own
        c->init_colon_level = c->written_line_level;
      }
      break;
    }
    case SORT_BINARY:
      if ((t->kind == TK_STAR || (t->kind == TK_OPERATOR && t->text[0] == '&')) && c->star_read_alone)
        flags |= PREV_FIRM_BINARY;
      if (innermost(c)->role == ROLE_TEMPLATE && t->length == 1 && t->text[0] == '=')
        innermost_mutable(c)->detail |= DETAIL_DEFAULT;
      if (at_statement_level(c)) {
        c->statement_expr = 1;
        if (t->text[0] == '=' && t->length == 1)
          c->state &= static_cast<uint16_t>(~(STATE_CLASS_HEAD | STATE_NAMESPACE | STATE_LAMBDA |
                                              STATE_TRAILING_RETURN));
      }
      break;
    case SORT_REQUIRES:
      if (at_statement_level(c)) c->statement_expr = 1;  // a requires clause is an expression
      break;
    case SORT_PREFIX_KEYWORD:
      if (at_statement_level(c)) c->statement_expr = 1;
      if (text_is(t, "case")) c->state |= STATE_CASE;
      break;
    case SORT_CONTROL:
    case SORT_CLASS_KEY:
    case SORT_NAMESPACE:
    case SORT_EXTERN:
    case SORT_TEMPLATE:
    case SORT_BLOCK_KEYWORD:
      note_head_line(s, t, r->sort);
      break;
    case SORT_OPERATOR_KEYWORD:
      c->operator_stage = OPERATOR_KEYWORD;
      break;
    case SORT_TRAILING_ARROW:
      if (arrow_parted(s, r) || (c->prev == SORT_CLOSE && c->prev_role == ROLE_LAMBDA_PARAMS))
        c->state |= STATE_TRAILING_RETURN;
      break;
    case SORT_NAME:
      if (c->prev == SORT_MEMBER || c->prev == SORT_UNARY || c->prev == SORT_POSTFIX) flags |= PREV_NOT_TYPE;
      break;
    case SORT_TYPE_KEYWORD:
      if (text_is(t, "auto")) flags |= PREV_AUTO;
      break;
    default:
      break;
  }
  // if constexpr ( and if !consteval: the paren is the control's.
  if (r->sort == SORT_CONTROL)
    c->after_if = 1;
  else if (c->after_if && !(text_is(t, "constexpr") || text_is(t, "consteval") || text_is(t, "!")))
    c->after_if = 0;
  if (c->extern_pending || r->sort == SORT_EXTERN)
    c->extern_pending = r->sort == SORT_EXTERN ? 1 : c->extern_pending == 1 && r->sort == SORT_LITERAL ? 2 : 0;
  // A quote left open ends its line, and the statement with it: what
  // follows continues neither.
  if (t->kind == TK_UNCLOSED) end_statement(c);
  c->prev_keyword = r->sort == SORT_TIGHT_KEYWORD && text_is(t, "decltype");
  c->prev = r->sort;
  c->prev_role = r->role;
  c->prev_flags = flags;
  c->after_newline = 0;
  c->after_block_comment = 0;
}

static bool line_may_end_at_place(const LayoutState* s, const Token* t);

// The precedence of the binary operator written last, by its last three
// characters: the lower, the better a place after it is to break.
static int written_operator_precedence(const OutStream* out) {
  int a = out_last(out, 1), b = out_last(out, 2);
  // The third back, which the stream keeps across a flush no longer: '<<='
  // right after a flush ranks as '<='.
  int z = out->pos - out->block >= 3 ? out->pos[-3] : 0;
  if (a == '=') {
    if (b == '=' || b == '!') return PLACE_EQUALITY;
    if ((b == '<' || b == '>') && z != b) return PLACE_RELATION;
    return PLACE_ASSIGNMENT;
  }
  if (a == '>' && b == '=' && z == '<') return PLACE_RELATION;
  switch (a) {
    case '|':
      return b == '|' ? PLACE_OR : PLACE_BIT_OR;
    case '&':
      return b == '&' ? PLACE_AND : PLACE_BIT_AND;
    case '^':
      return PLACE_BIT_XOR;
    case '<':
    case '>':
      return PLACE_RELATION;
    case '*':
      return b == '.' || b == '>' ? PLACE_MEMBER_POINTER : PLACE_MULTIPLY;
    case '/':
    case '%':
      return PLACE_MULTIPLY;
    default:
      return PLACE_ADD;
  }
}

// Whether the token is a shift operator, "<<" or ">>".
static bool is_shift(const Token* t) {
  return t->text[0] == t->text[1] && (t->text[0] == '<' || t->text[0] == '>') && t->text[2] == 0;
}

bool inside_statement_place(const LayoutContext* c, const Token* t) {
  switch (c->prev) {
    case SORT_COMMA:
    case SORT_BINARY:
    case SORT_QUESTION:
      return true;
    default:
      break;
  }
  if (c->cur_sort == SORT_COLON) return innermost(c)->ternaries > 0;
  return c->cur_sort == SORT_BINARY && is_shift(t);
}

// The rank of the place before the token where a reader breaks a long
// line, 0 where none does: after a ',', a ';', a binary operator (but
// before a shift operator, which leads its operand in a chain) or '?',
// after a braced list's or block's '{' or a block's '}'; before the ':' of
// initializers and bases. Never between two words, next to '::', '.' or
// '->', after a prefix operator, nor before a name's '(', '[' or '<' or a
// ';' or ','. The lower the rank the better: a shallower place first, then
// one after a lower precedence; inside a template list last of all.
static int reader_place_rank(const LayoutState* s, const Token* t) {
  const LayoutContext* c = &s->layout;
  int cur = c->cur_sort;
  if (cur == SORT_SEMICOLON || cur == SORT_COMMA) return 0;
  int precedence = 0;
  if (cur == SORT_COLON) {
    precedence = innermost(c)->ternaries > 0 ? PLACE_CONDITIONAL : PLACE_STATEMENT;
  } else if (cur == SORT_BINARY && is_shift(t)) {
    precedence = PLACE_SHIFT;
  } else {
    switch (c->prev) {
      case SORT_COMMA:
        precedence = PLACE_COMMA;
        break;
      case SORT_SEMICOLON:
        precedence = PLACE_STATEMENT;
        break;
      case SORT_QUESTION:
        precedence = PLACE_CONDITIONAL;
        break;
      case SORT_BINARY: {
        const OutStream* out = &s->output;
        int last = out_last(out, 1);
        if (last == out_last(out, 2) && (last == '<' || last == '>')) return 0;
        precedence = written_operator_precedence(out);
        break;
      }
      case SORT_OPEN:
        if (c->prev_role != ROLE_LIST && c->prev_role != ROLE_ENUM && !holds_statements(c->prev_role)) return 0;
        precedence = PLACE_STATEMENT;
        break;
      case SORT_CLOSE:
        if (!holds_statements(c->prev_role) || t->kind == ';') return 0;
        precedence = PLACE_STATEMENT;
        break;
      default:
        return 0;
    }
  }
  int depth = c->depth < PLACE_DEPTHS - 1 ? c->depth : PLACE_DEPTHS - 1;
  int in_template = innermost(c)->role == ROLE_TEMPLATE;
  return (in_template * PLACE_DEPTHS + depth) * PLACE_PRECEDENCES + precedence + 1;
}

// Whether a line the writer breaks later, before the token, would read the
// same on a second run, where the token begins the line: a place inside a
// statement under way, with no state that a line start would change (a
// macro's line, a habit's vote, a head or template under way, a colon's
// line), and a reading that needs no look at the next token. Inside a
// macro's arguments a line start changes nothing of the macro's line.
// Past the bracket stack none: the brackets there share one record, whose
// level a break would not move as a second run's line start does.
static bool place_holds(const LayoutState* s, const Reading* r) {
  const LayoutContext* c = &s->layout;
  if (c->depth > LAYOUT_STACK_DEPTH) return false;
  if (!inside_statement_place(c, r->token)) return false;
  return r->code && !r->label && c->statement_begun && c->state == 0 &&
         (c->line_macro == MACRO_NONE || c->line_macro == MACRO_ARGUMENTS || c->line_macro == MACRO_ATTRIBUTE) &&
         !c->vote_pending && !c->colon_flush && !c->line_restart && c->operator_stage == OPERATOR_NONE &&
         !c->after_block_comment && !c->after_newline && !(innermost(c)->flags & BRACKET_VOTE_PENDING) &&
         !(s->after_splice | s->glue);
}

// Whether a token's reading may pass under a held place: one that notes
// nothing of the line it stands on (no control, head or template keyword,
// colon but a conditional's, label or comment), in a statement with no
// state under way.
static bool passes_held_place(const LayoutContext* c, const Reading* r) {
  if (!r->code || r->label || c->state != 0 || c->operator_stage != OPERATOR_NONE) return false;
  switch (r->sort) {
    case SORT_OPEN:
    case SORT_CLOSE:
      return !holds_statements(r->role) && r->role != ROLE_ENUM && r->role != ROLE_LAMBDA;
    case SORT_COLON:
      return innermost(c)->ternaries > 0;  // a conditional's, which notes nothing of its line
    default:
      return place_sort(r->sort, false) || place_sort(r->sort, true);
  }
}

void note_break_place_fully(LayoutState* s, Reading* r) {
  const LayoutContext* c = &s->layout;
  s->place_depth = c->depth;
  // Where the writer may end the line, the input's line end ends it.
  uint8_t kept = 0;
  if constexpr (ModernMode::places_keep_input_line_ends)
    if (r->code && place_keeps_input_line_end(s)) kept = PLACE_INPUT_LINE_END;
  if (s->opt_strip || !passes_held_place(c, r)) {
    s->place_flags = PLACE_BARRIER | kept;
    return;
  }
  s->place_rank = static_cast<uint16_t>(reader_place_rank(s, r->token));
  s->place_flags = kept;
  if (s->place_rank != 0 && place_holds(s, r) && line_may_end_at_place(s, r->token)) {
    s->place_flags = PLACE_HOLDABLE | kept;
    s->place_indentation = static_cast<int16_t>(continuation_indentation(s, &s->place_level));
    // Inside a paren, a bracket or a template list the line's level is the
    // bracket's line's plus one (level_of_line).
    int role = innermost(c)->role;
    if (c->depth > 0 && c->depth <= LAYOUT_STACK_DEPTH && !holds_statements(role) && role != ROLE_ENUM &&
        role != ROLE_LIST)
      s->place_flags |= PLACE_LINE_LEVEL;
  }
}

// Whether t is "import", "module" or "export", which at a line's start may
// begin a module line with what follows it: a line end the input had not
// before it would change the program.
static bool module_word_token(const Token* t) {
  if (t->kind != TK_WORD || t->length != 6) return false;
  return memcmp(t->text, "import", 6) == 0 || memcmp(t->text, "module", 6) == 0 || memcmp(t->text, "export", 6) == 0;
}

// line_may_end_before at a place of a reader's, with a blank before the
// token.
static bool line_may_end_at_place(const LayoutState* s, const Token* t) {
  int last = out_last(&s->output, 1);
  TokenKind k = s->written_kind;
  const LayoutContext* c = &s->layout;
  // A '*' or '&' read by the token after it would read otherwise before a
  // line end; a binary one read without it reads the same.
  bool star = k == TK_STAR || (k == TK_OPERATOR && last == '&');
  bool firm_binary = c->prev == SORT_BINARY && (c->prev_flags & PREV_FIRM_BINARY);
  bool looks_ahead = k == '(' || k == TK_BLOCK_COMMENT || (star && !firm_binary);
  bool macro_line = c->line_macro == MACRO_NAME || c->line_macro == MACRO_DONE || c->vote_pending;
  char first = t->text[0];
  bool attribute_after_name = first == '[' && c->prev == SORT_NAME;
  // Nor right after a '{' whose body keeps the input's lines: a second run
  // would read the body as begun on the next line.
  bool body_kept = k == '{' && (s->lines_watch & LINES_KEPT_BRACE);
  // Nor between default or an access keyword and the ':' after it: only a
  // ':' on its line makes it a label, which begins its line.
  bool label_colon = first == ':' && (c->prev == SORT_DEFAULT || c->prev == SORT_ACCESS);
  return !looks_ahead && !macro_line && !attribute_after_name && !body_kept && !label_colon &&
         !namespace_vote_pending(c) && first != ')' && first != ']' && first != '}' && first != '{' &&
         !module_word_token(t);
}

bool line_may_end_before(const LayoutState* s, const Token* t, bool blank) {
  if (module_word_token(t)) return false;
  if (s->opt_strip) return true;
  if (!blank) return false;
  if constexpr (ModernMode::breaks_where_readers_break)
    if (reader_place_rank(s, t) == 0) return false;
  return line_may_end_at_place(s, t);
}

static bool writer_line_may_end(const WriterState* w, const Token* t, bool blank) {
  return line_may_end_before(static_cast<const LayoutState*>(w), t, blank);
}

void modern_layout_reset(LayoutState* s) {
  LayoutContext* c = &s->layout;
  memset(c, 0, sizeof *c);
  c->brackets[LAYOUT_BRACKET_FILE].role = ROLE_NAMESPACE;
  c->blank_after = AFTER_NEXT;
  c->declarator_after = AFTER_BLANK;
  c->brackets[LAYOUT_BRACKET_BEYOND].role = ROLE_NEUTRAL;
  c->lazy_level = lazy_line_level;
  // The habits are read off the input's spacing and lines; -b and -x
  // rebuild both, so they take the default forms.
  c->habits_read = !s->opt_reformat && !s->opt_strip;
  s->lines_as_read = s->opt_reformat && !s->opt_strip;
  if (ModernMode::indents_from_context) s->line_indentation = line_indentation_in_context;
  if (ModernMode::lines_break_at_blanks_only) {
    s->line_may_end = writer_line_may_end;
    // line_may_end_before: only -x, which reads no blanks, ends a line
    // where none stands.
    s->line_end_needs_blank = !s->opt_strip;
  }
  if (ModernMode::breaks_where_readers_break) {
    s->line_begun_at_place = line_begun_at_place;
    s->brackets_move_with_line = brackets_move_with_line;
  }
}
