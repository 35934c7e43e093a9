// The -m layout: the spacing and indentation of today's C++. The rules of
// rules.h still place line ends and comments; this layer reads each token
// in its context (context.cc), decides the blank before it (spacing.cc)
// and the level of a line it starts (indentation.cc), from conventions,
// from the input where the reading is ambiguous, and from the file's own
// habits (habits.cc).
#ifndef PLIM_LAYOUT_MODERN_LAYOUT_H
#define PLIM_LAYOUT_MODERN_LAYOUT_H

#include <cstdint>

#include "layout/layout_state.h"
#include "layout/layout_context.h"

// The context at the run's start.
void modern_layout_reset(LayoutState* state);

struct Reading;

// Before the current token's rule: reads the token, sets blank_owed to the
// blank before it and the level of a line it would start.
void modern_layout_before(LayoutState* state, Reading* reading);

// After the rule: the context takes the token in (brackets opened and
// closed, the statement's state, the level of the line it went on).
void modern_layout_after(LayoutState* state, const Reading* reading);

// What the current token is, as modern_layout_before read it.
struct Reading {
  const Token* token;
  const Token* next;   // the look-ahead, once a rule asked for it; else null
  uint8_t sort;
  uint8_t role;        // a bracket's role
  uint8_t gap;         // what stood before it in the input: a TokenGap
  uint8_t gap_after;   // before the look-ahead, once read
  uint8_t code;        // a token of the program: not a comment, line end, directive or splice
  uint8_t starts_line; // the output stands at a line's start
  uint8_t label;       // a case, default or access label
  uint32_t lines_before;  // the writer's count of lines begun, before the token's rule
};

// context.cc
// The token after the current one, scanned on demand.
const Token* look_ahead(LayoutState* state, Reading* r);
// Whether t is a word a label begins with, whose rule ends the line before
// it: case, default, public, private, protected.
bool label_word(const Token* t);
// The gap before the look-ahead as the layout reads it.
int gap_after(LayoutState* state, Reading* r);
// Whether a '->' after a closing bracket stands apart from it, as a second
// run reads it: -b ends the line after a '}' (a requirement's { e } -> C).
bool arrow_parted(const LayoutState* state, const Reading* r);
// What a '(' opens, by the token before it (and the one after it).
uint8_t paren_role(LayoutState* state, Reading* r);
// Reads the current token's sort and role from its text and the context.
void read_token(LayoutState* state, Reading* r);
// The innermost open bracket, or a neutral one past the stack's depth or
// when none is open. Inline: most tokens ask it.
PLIM_INLINE const OpenBracket* innermost(const LayoutContext* c) {
  int depth = c->depth;  // never below 0
  return &c->brackets[depth > LAYOUT_BRACKET_BEYOND ? int{LAYOUT_BRACKET_BEYOND} : depth];
}
PLIM_INLINE OpenBracket* innermost_mutable(LayoutContext* c) { return const_cast<OpenBracket*>(innermost(c)); }
// The bracket below the innermost.
const OpenBracket* second_innermost(const LayoutContext* c);
// Whether the statement, at the innermost bracket, reads as an expression
// rather than a declaration.
bool in_expression(const LayoutContext* c);
// Whether the statement is a declaration outside any function's body, or
// the innermost bracket a template's arguments: a '<' after a name, or a
// '&&' after a template list, is no comparison or conjunction there.
bool declaration_outside_functions(const LayoutContext* c);
// Whether a role is one of the braces whose lines are statements.
PLIM_INLINE bool holds_statements(int role) {
  return role == ROLE_BLOCK || role == ROLE_CLASS || role == ROLE_NAMESPACE || role == ROLE_LAMBDA_BODY;
}

// spacing.cc
// Whether a blank goes before the current token.
// The blank before a '(' of the reading's role, where no token before binds it.
bool open_paren_blank(LayoutState* state, Reading* r);
bool blank_before(LayoutState* state, Reading* r);

// modern_layout.cc
// Whether an output line may end before the token, blank telling whether
// one goes before it (the writer's line_may_end). A line breaks only where
// a blank stands, never before a brace or a closer, and never after a
// token whose reading looks at the next one: '(' (a declarator's?), '*'
// and '&' (between two words?) and a block comment (code after it on its
// line?); nor after a line that holds only a macro's use, which tells the
// next line it begins a statement; nor before an attribute's '[' after a
// name, which begins the name's line as a declarator's if it binds to it
// (begins_declarator), as a subscript's '[' does. A second run reads a line end as a
// blank, so it reads every line end as the first run read what stood
// there. With -x, which reads no blanks, any two tokens may be parted.
bool line_may_end_before(const LayoutState* state, const Token* token, bool blank);
// Whether a ':' here would be a constructor's initializer colon or a
// class's base colon: after a closer, a name, a trailing or cv word or a
// tight keyword, with no '?' open, where statements stand.
bool head_colon_here(const LayoutContext* c);
// breaks_where_readers_break: tells the writer, before the current token's
// rule, the place before it (WriterState's place_ fields): its rank, its
// depth, and whether the writer may break there later, with the columns
// of the line the token would then begin. The writer reads
// line_may_end_before from the note where it tells (WriterState's
// line_may_end), so the two agree.
void note_break_place_fully(LayoutState* state, Reading* reading);

// The sorts of token that pass under a held place whatever their role, and
// those a place follows.
constexpr bool place_sort(int sort, bool after) {
  switch (sort) {
    case SORT_COMMA:
    case SORT_SEMICOLON:
    case SORT_QUESTION:
      return true;
    case SORT_BINARY:
    case SORT_OPEN:
    case SORT_CLOSE:
      return after;
    case SORT_NAME:
    case SORT_NUMBER:
    case SORT_LITERAL:
    case SORT_TYPE_KEYWORD:
    case SORT_CV:
    case SORT_TIGHT_KEYWORD:
    case SORT_CAST:
    case SORT_UNARY:
    case SORT_POSTFIX:
    case SORT_DECLARATOR:
    case SORT_SCOPE:
    case SORT_MEMBER:
    case SORT_ELLIPSIS:
    case SORT_TYPENAME:
    case SORT_NEW:
    case SORT_DELETE:
      return !after;
    default:
      return false;
  }
}

struct PlaceSorts {
  bool plain[256];  // passes under a held place, and is no place before itself
  bool after[256];  // a place may follow it
};

constexpr PlaceSorts make_place_sorts() {
  PlaceSorts t{};
  for (int i = 0; i < 256; i++) {
    t.plain[i] = place_sort(i, false) || i == SORT_COMMA || i == SORT_SEMICOLON;
    t.after[i] = place_sort(i, true);
  }
  return t;
}

inline constexpr PlaceSorts place_sorts = make_place_sorts();

// note_break_place_fully for the most tokens, which follow no place and
// stand in a plain statement: no place before them, and no barrier; the
// same fields.
PLIM_INLINE void note_break_place(LayoutState* s, Reading* r) {
  const LayoutContext* c = &s->layout;
  if (s->opt_strip) {
    s->place_depth = c->depth;
    s->place_flags = PLACE_BARRIER;
    return;
  }
  // Parentheses, brackets and template lists pass, and no place follows
  // their openers or closers; braces go the full way.
  bool plain = place_sorts.plain[r->sort] ||
               ((r->sort == SORT_OPEN || r->sort == SORT_CLOSE) && r->role <= ROLE_TEMPLATE && r->role != ROLE_LAMBDA);
  bool after = place_sorts.after[c->prev] &&
               !((c->prev == SORT_OPEN || c->prev == SORT_CLOSE) && c->prev_role <= ROLE_TEMPLATE);
  if (plain && !after && r->code && !r->label && (c->state | c->operator_stage) == 0) {
    s->place_depth = c->depth;
    s->place_rank = 0;
    s->place_flags = 0;
    return;
  }
  note_break_place_fully(s, r);
}
// The record of the bracket the current token opens, pushed.
void open_bracket(LayoutState* state, const Reading* r);

// indentation.cc
// The writer's line_indentation: the columns of a line the current token
// starts, at the level the layout chose and perhaps half a level more; the
// line is noted as begun at that level.
int line_indentation_in_context(WriterState* writer, const char* text);
// The columns of a line the current token would start, and its level, as
// line_indentation_in_context gives them, noting nothing of a begun line.
int continuation_indentation(LayoutState* state, int16_t* level);
// The writer's line_begun_at_place: it began a line at a held place, at
// this level, before the tokens it holds.
int16_t line_begun_at_place(WriterState* writer, int16_t level, int16_t floor);
bool brackets_move_with_line(const WriterState* writer, int16_t floor);
// The level of a line the current token would start; sets line_half too.
int16_t level_of_line(LayoutState* state, Reading* r);
// Whether a declaration's declarator, or more of its specifiers, may begin
// after the last code token: a type, a name, a keyword or a template
// list's '>' of a declaration at a namespace's or class's level.
bool declarator_may_follow(const LayoutContext* c);
// Whether a word of the sort, where a declarator may follow, is more of the
// declaration: a type, cv, operator or other keyword, or typename.
bool begins_specifier(int sort);

// Whether a long line may break before the current token inside a
// statement, by the tokens' kinds: after ',', '?' or a binary operator,
// before a shift operator or a conditional's ':'.
bool inside_statement_place(const LayoutContext* c, const Token* t);
// Whether the last code token ends a control statement's head: the ) of
// if, for, while, switch or catch, or else, do, try.
bool follows_control(const LayoutContext* c);
// The level of the lines inside a brace that the current token opens.
int16_t body_level_of(LayoutState* state, const Reading* r);

// habits.cc
enum HabitState { HABIT_UNKNOWN, HABIT_NO, HABIT_YES };
// Whether the first uses are still being voted on: they go as they stand.
bool habit_open(const LayoutContext* c, int habit);
// The file's choice so far: the majority of the votes, or unknown.
HabitState habit_of(const LayoutContext* c, int habit);
// A use that shows a choice; counts among the first HABIT_VOTES, but for
// one on a kept line.
void vote(LayoutContext* c, int habit, bool yes);
// The same for a use read against an earlier input line's column.
void vote_read_from(LayoutContext* c, int habit, bool yes, long reference_line);
bool casts_no_vote(const LayoutContext* c, long reference_line);
// The input line a token begins on, as the region step reads it: its own
// when the scanner noted it, else the line the last noted token ended on.
long input_line(const LayoutContext* c, const Token* t);
// Whether an earlier input line, whose column a use is read against, is at
// or before the last kept line: it gives no column then.
bool reference_kept(const LayoutContext* c, long line);
// Takes back the votes cast from input line from_line on, and puts back the
// bodies those lines placed (note_placed_body): they turned out to be kept.
void take_back_votes(LayoutContext* c, long from_line);
// Notes b's body before its first line's column places it, for
// take_back_votes.
void note_placed_body(LayoutContext* c, const OpenBracket* b);
// Notes in p the line whose column's vote placed it, at the stack's depth,
// and the form it showed, for take_back_votes.
void note_placed_line(LayoutContext* c, PlacedLine* p, int depth, bool yes);
// The access labels' habit: one of HABIT_ACCESS_*, or HABIT_COUNT for none.
int access_habit(const LayoutContext* c);
void vote_access(LayoutContext* c, int habit, long reference_line);

// The line a head keyword stands on, which the habits and the levels of
// its body read later: a control's or block keyword's, a switch's, a
// template's, a namespace's or extern's, a class's. The full steps and the
// short ways both note it here.
PLIM_INLINE void note_head_line(LayoutState* s, const Token* t, int sort) {
  LayoutContext* c = &s->layout;
  switch (sort) {
    case SORT_CONTROL:
      c->control_kind = t->text[0] == 'f' ? CONTROL_FOR : t->text[0] == 's' ? CONTROL_SWITCH : CONTROL_OTHER;
      c->control_column = s->line_first_column;
      c->control_line_level = c->written_line_level;
      c->control_line = input_line(c, t);
      if (c->control_kind == CONTROL_SWITCH) {
        c->head_line_column = s->line_first_column;
        c->head_line_level = c->written_line_level;
        c->head_line_line = input_line(c, t);
      }
      break;
    case SORT_BLOCK_KEYWORD:
      c->control_column = s->line_first_column;
      c->control_line_level = c->written_line_level;
      c->control_line = input_line(c, t);
      if (t->text[0] != 't') c->substatement_level = static_cast<int16_t>(c->written_line_level + 1);
      break;
    case SORT_TEMPLATE:
      c->state |= STATE_TEMPLATE;
      c->template_column = s->line_first_column;
      c->template_line_level = c->written_line_level;
      c->template_line = input_line(c, t);
      break;
    case SORT_NAMESPACE:
    case SORT_EXTERN:
      if (sort == SORT_NAMESPACE) c->state |= STATE_NAMESPACE;
      c->head_line_column = s->line_first_column;
      c->head_line_level = c->written_line_level;
      c->head_line_line = input_line(c, t);
      break;
    case SORT_CLASS_KEY: {
      int role = innermost(c)->role;
      bool at_statement_level = holds_statements(role) || role == ROLE_ENUM || role == ROLE_LIST;
      if (at_statement_level && !(c->prev == SORT_CLASS_KEY && c->head_is_enum)) {
        c->state |= STATE_CLASS_HEAD;
        c->head_depth = c->depth;
        c->head_is_enum = t->text[0] == 'e';
        // A head the output moves off its input line, or writes as a
        // continuation, gives its labels no input column to be read from.
        c->head_line_column = c->line_as_input ? s->line_first_column : -1;
        c->head_line_level = c->written_line_level;
        c->head_line_line = input_line(c, t);
      }
      break;
    }
    default:
      break;
  }
}

#endif
