// The file's habits: for each choice that projects differ on, the first
// uses in the file that show one are written as they stand, and their
// majority sets the form of the rest. A second run sees the same first
// uses, so it finds the same habit.
#include "layout/modern_layout.h"

bool habit_open(const LayoutContext* c, int habit) {
  const Habit* h = &c->habits[habit];
  return h->yes + h->no < HABIT_VOTES;
}

HabitState habit_of(const LayoutContext* c, int habit) {
  const Habit* h = &c->habits[habit];
  if (h->yes == h->no) return HABIT_UNKNOWN;
  return h->yes > h->no ? HABIT_YES : HABIT_NO;
}

void vote(LayoutContext* c, int habit, bool yes) {
  Habit* h = &c->habits[habit];
  if (h->yes + h->no >= HABIT_VOTES) return;
  if (yes)
    h->yes++;
  else
    h->no++;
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

void vote_access(LayoutContext* c, int habit) {
  for (int h = HABIT_ACCESS_AT_CLASS; h <= HABIT_ACCESS_INDENTED; h++) vote(c, h, h == habit);
}
