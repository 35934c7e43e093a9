// The region step of the run loop, for every token under -m: its short
// way, which the compiler keeps inline, for a token that is no marker,
// with no region near and no comment -x dropped before it. It does what
// region_step_slow does for such a token (a comment that is no marker
// steps there as any other token does).
#ifndef PLIM_RUN_REGION_STEP_H
#define PLIM_RUN_REGION_STEP_H

#include <cstdint>
#include <cstring>

#include "run/run.h"
#include "tokens/region_marker.h"

// Whether any of the busy states holds. A speed trick: the four flags read
// as one word are nonzero exactly when one of them is true.
PLIM_INLINE bool region_busy(const RegionState* r) {
  static_assert(sizeof(RegionBusy) == sizeof(uint32_t), "four flags, no padding");
  uint32_t word;
  memcpy(&word, &r->busy, sizeof word);
  return word != 0;
}

PLIM_INLINE void region_step(FormatState* s) {
  RegionState* r = &s->regions;
  const Token* t = s->cur;
  TokenKind kind = t->kind;
  if (region_busy(r) || t->dropped_noted != 0 || (t->flags & (TOKEN_MARKER_OFF | TOKEN_MARKER_ON)))
    return region_step_slow(s);
  if (kind == TK_NEWLINE) return;
  if (t->first_line > r->prev_last_line) {
    // start_group's steps for a group with no input kept before it.
    if (r->tap.over || !r->tap.kept.empty()) {
      region_new_group(s, t);
    } else {
      r->group_from = r->prev_end;
      r->group_first = t->in_begin;
      r->group_start = -1;
      r->group_line = t->first_line;
      r->group_written_line = r->written_last_line;
      r->first_written_line = t->first_line;
      r->group_lost = false;
      r->tap.keep_from = r->group_from;
      s->output.hold = s->output.pos;
      s->output.hold_over = 0;
    }
  }
  if (t->last_line > r->prev_last_line) r->prev_last_line = t->last_line;
  if (t->last_line > r->written_last_line) r->written_last_line = t->last_line;
  r->prev_end = t->in_end;
  r->prev_kind = kind;
}

#endif
