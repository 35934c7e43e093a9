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
  // The bodies those lines placed go back to the habit so far, as a body
  // whose first line is kept from the start goes.
  while (c->bodies_placed > 0 && c->placed[c->bodies_placed - 1].line >= from_line) {
    const PlacedBody* p = &c->placed[--c->bodies_placed];
    OpenBracket* b = &c->brackets[p->depth];
    if (p->depth > c->depth || b->open_line != p->open_line) continue;
    b->body_level = p->body_level;
    b->flags = static_cast<uint8_t>(p->flags & ~BRACKET_VOTE_PENDING);
  }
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
