// The region step of the run loop, for every token under -m: its short
// way, which the compiler keeps inline, for a token that is no comment,
// with no region near and no comment -x dropped before it. It does what
// region_step_slow does for such a token.
#ifndef PLIM_RUN_REGION_STEP_H
#define PLIM_RUN_REGION_STEP_H

#include "run/run.h"

PLIM_INLINE void region_step(FormatState* s) {
  RegionState* r = &s->regions;
  const Token* t = s->cur;
  if ((r->open | r->begin_pending | r->post_pending | r->mid_line_run) || t->dropped_noted != 0 ||
      t->kind == TK_BLOCK_COMMENT || t->kind == TK_LINE_COMMENT)
    return region_step_slow(s);
  if (t->kind == TK_NEWLINE) return;
  if (t->first_line > r->prev_last_line) region_new_group(s, t);
  if (t->last_line > r->prev_last_line) r->prev_last_line = t->last_line;
  if (t->last_line > r->written_last_line) r->written_last_line = t->last_line;
  r->prev_end = t->in_end;
  r->prev_splice = t->kind == TK_SPLICE;
}

#endif
