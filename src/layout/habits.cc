// The file's habits: for each choice that projects differ on, the first
// uses in the file that show one are written as they stand, and their
// majority sets the form of the rest. A second run sees the same first
// uses, so it finds the same habit.
#include "layout/modern_layout.h"

#include <cstring>

bool habit_open(const LayoutContext* c, int habit) {
  const Habit* h = &c->habits[habit];
  return h->yes + h->no < HABIT_VOTES;
}

HabitState habit_of(const LayoutContext* c, int habit) {
  const Habit* h = &c->habits[habit];
  if (h->yes == h->no) return HABIT_UNKNOWN;
  return h->yes > h->no ? HABIT_YES : HABIT_NO;
}

// A kept line is written as the input has it, by this run and by the next
// whatever the habits, so its uses show nothing of the output: they cast no
// vote, nor do uses read against a line at or before a kept one (a head's
// column), and a second run reads the votes the first read.
bool casts_no_vote(const LayoutContext* c, long reference_line) {
  return c->votes_held || reference_kept(c, reference_line);
}

bool reference_kept(const LayoutContext* c, long line) { return line <= c->last_kept_line; }

long input_line(const LayoutContext* c, const Token* t) {
  return t->flags & TOKEN_REGION_STEP ? t->first_line : c->noted_end_line;
}

static long current_line(const LayoutContext* c) { return input_line(c, c->reading->token); }

void vote(LayoutContext* c, int habit, bool yes) { vote_read_from(c, habit, yes, current_line(c)); }

void vote_read_from(LayoutContext* c, int habit, bool yes, long reference_line) {
  Habit* h = &c->habits[habit];
  if (h->yes + h->no >= HABIT_VOTES || casts_no_vote(c, reference_line)) return;
  if (yes)
    h->yes++;
  else
    h->no++;
  c->cast[c->votes_cast++] = CastVote{current_line(c), static_cast<uint8_t>(habit), yes};
}

static void put_back_placed_bodies(LayoutContext* c, long from_line);
static void put_back_template_level(LayoutContext* c, long from_line);
static void put_back_colon_level(LayoutContext* c, long from_line);
static void put_back_brace_half(LayoutContext* c, long from_line);
static void reread_opened_bodies(LayoutContext* c, long from_line);

void take_back_votes(LayoutContext* c, long from_line) {
  int kept = 0;
  for (int i = 0; i < c->votes_cast; i++) {
    const CastVote* v = &c->cast[i];
    if (v->line < from_line) {
      c->cast[kept++] = *v;
      continue;
    }
    Habit* h = &c->habits[v->habit];
    if (v->yes)
      h->yes--;
    else
      h->no--;
  }
  c->votes_cast = static_cast<uint8_t>(kept);
  put_back_placed_bodies(c, from_line);
  put_back_template_level(c, from_line);
  put_back_colon_level(c, from_line);
  put_back_brace_half(c, from_line);
  reread_opened_bodies(c, from_line);
}

// Moves by delta the levels read from the output lines of input lines
// from from_line on, whose level moved: the brackets they opened, the head
// lines on them, and with statement the statement they began.
static void shift_line_levels(LayoutContext* c, long from_line, int delta, bool statement) {
  if (delta == 0) return;
  int top = c->depth < LAYOUT_STACK_DEPTH ? c->depth : static_cast<int>(LAYOUT_STACK_DEPTH);
  for (int i = 1; i <= top; i++) {
    OpenBracket* b = &c->brackets[i];
    if (b->open_line < from_line) continue;
    // A list's, lambda's or paren's body is read from its line; a block's,
    // class's or namespace's from its statement.
    bool by_line = b->role == ROLE_LIST || b->role == ROLE_LAMBDA_BODY ||
                   !(holds_statements(b->role) || b->role == ROLE_ENUM);
    b->line_level = static_cast<int16_t>(b->line_level + delta);
    if (statement) b->statement_level = static_cast<int16_t>(b->statement_level + delta);
    if (statement || by_line) b->body_level = static_cast<int16_t>(b->body_level + delta);
  }
  c->written_line_level = static_cast<int16_t>(c->written_line_level + delta);
  if (statement) c->statement_level = static_cast<int16_t>(c->statement_level + delta);
  if (c->head_line_line >= from_line) c->head_line_level = static_cast<int16_t>(c->head_line_level + delta);
  if (c->template_line >= from_line) c->template_line_level = static_cast<int16_t>(c->template_line_level + delta);
  if (c->control_line >= from_line) {
    c->control_line_level = static_cast<int16_t>(c->control_line_level + delta);
    if (c->substatement_level) c->substatement_level = static_cast<int16_t>(c->substatement_level + delta);
  }
}

// The bodies those lines placed go back to the habit so far, as a body
// whose first line is kept from the start goes, and so do the levels read
// from their first lines.
static void put_back_placed_bodies(LayoutContext* c, long from_line) {
  while (c->bodies_placed > 0 && c->placed[c->bodies_placed - 1].line >= from_line) {
    const PlacedBody* p = &c->placed[--c->bodies_placed];
    OpenBracket* b = &c->brackets[p->depth];
    if (p->depth > c->depth || b->open_line != p->open_line) continue;
    int delta = p->body_level - b->body_level;
    b->body_level = p->body_level;
    b->flags = static_cast<uint8_t>(p->flags & ~BRACKET_VOTE_PENDING);
    shift_line_levels(c, from_line, delta, true);
  }
}

// A template head's declaration goes a level in by the habit so far.
static void put_back_template_level(LayoutContext* c, long from_line) {
  PlacedLine* p = &c->template_placed;
  if (p->line < from_line) return;
  p->line = 0;
  bool indented = habit_of(c, HABIT_TEMPLATE_INDENT) == HABIT_YES;
  shift_line_levels(c, from_line, indented - p->yes, true);
}

// A head colon's line goes a level in from its declaration's by the habit
// so far: the initializers after it are read from that line.
static void put_back_colon_level(LayoutContext* c, long from_line) {
  PlacedLine* p = &c->colon_placed;
  if (p->line < from_line) return;
  p->line = 0;
  int delta = (habit_of(c, HABIT_COLON_INDENT) != HABIT_NO) - p->yes;
  if (c->init_colon) c->init_colon_level = static_cast<int16_t>(c->init_colon_level + delta);
  shift_line_levels(c, from_line, delta, false);
}

// A control's brace stands half a level in by the habit so far.
static void put_back_brace_half(LayoutContext* c, long from_line) {
  PlacedLine* p = &c->brace_placed;
  if (p->line < from_line) return;
  long line = p->line;
  p->line = 0;
  OpenBracket* b = &c->brackets[p->depth];
  if (p->depth > c->depth || p->depth > LAYOUT_STACK_DEPTH || b->open_line != line || b->role != ROLE_BLOCK) return;
  b->flags &= static_cast<uint8_t>(~BRACKET_HALF);
  if (habit_of(c, HABIT_BRACE_INDENT) == HABIT_YES) b->flags |= BRACKET_HALF;
}

// A namespace's, class's or switch's body opened on those lines read the
// habit with their votes: it reads the habit so far.
static void reread_opened_bodies(LayoutContext* c, long from_line) {
  if (!c->habits_read) return;
  int top = c->depth < LAYOUT_STACK_DEPTH ? c->depth : static_cast<int>(LAYOUT_STACK_DEPTH);
  for (int i = 1; i <= top; i++) {
    OpenBracket* b = &c->brackets[i];
    if (b->open_line < from_line) continue;
    if (b->role == ROLE_NAMESPACE) {
      bool indented = habit_of(c, HABIT_NAMESPACE_INDENT) == HABIT_YES;
      b->body_level = static_cast<int16_t>(b->statement_level + (indented ? 1 : 0));
    } else if (b->role == ROLE_CLASS) {
      int habit = access_habit(c);
      b->flags &= static_cast<uint8_t>(~(BRACKET_HALF | BRACKET_INDENTED_LABELS));
      if (habit == HABIT_ACCESS_HALF) b->flags |= BRACKET_HALF;
      if (habit == HABIT_ACCESS_INDENTED) b->flags |= BRACKET_INDENTED_LABELS;
      b->body_level = static_cast<int16_t>(b->statement_level + (habit == HABIT_ACCESS_INDENTED ? 2 : 1));
    } else if (b->role == ROLE_BLOCK && (b->detail & DETAIL_SWITCH)) {
      bool indented = habit_of(c, HABIT_CASE_INDENT) == HABIT_YES;
      b->flags &= static_cast<uint8_t>(~BRACKET_INDENTED_LABELS);
      if (indented) b->flags |= BRACKET_INDENTED_LABELS;
      b->body_level = static_cast<int16_t>(b->statement_level + (indented ? 2 : 1));
    }
  }
}

void note_placed_line(LayoutContext* c, PlacedLine* p, int depth, bool yes) {
  *p = PlacedLine{current_line(c), static_cast<int16_t>(depth), yes};
}

void note_placed_body(LayoutContext* c, const OpenBracket* b) {
  if (c->depth > LAYOUT_STACK_DEPTH) return;  // past the stack: no bracket to put back
  if (c->bodies_placed == PLACED_BODIES) {
    memmove(c->placed, c->placed + 1, sizeof c->placed - sizeof c->placed[0]);
    c->bodies_placed--;
  }
  c->placed[c->bodies_placed++] =
      PlacedBody{current_line(c), b->open_line, c->depth, b->body_level, b->flags};
}

// The access labels' three forms are one habit each; a use votes yes for
// its own form and no for the others.
int access_habit(const LayoutContext* c) {
  int best = HABIT_COUNT;
  int votes = 0;
  for (int h = HABIT_ACCESS_AT_CLASS; h <= HABIT_ACCESS_INDENTED; h++) {
    int v = c->habits[h].yes;
    if (v > votes) {
      best = h;
      votes = v;
    } else if (v == votes) {
      best = HABIT_COUNT;  // a tie: no habit
    }
  }
  return best;
}

void vote_access(LayoutContext* c, int habit, long reference_line) {
  for (int h = HABIT_ACCESS_AT_CLASS; h <= HABIT_ACCESS_INDENTED; h++) vote_read_from(c, h, h == habit, reference_line);
}
