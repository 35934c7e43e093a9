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
  if (region_busy(r) || t->dropped_noted != 0 ||
      ((kind == TK_BLOCK_COMMENT || kind == TK_LINE_COMMENT) &&
       region_marker(t->text, t->length, kind) != NOT_A_MARKER))
    return region_step_slow(s);
  if (kind == TK_NEWLINE) return;
  if (t->first_line > r->prev_last_line) region_new_group(s, t);
  if (t->last_line > r->prev_last_line) r->prev_last_line = t->last_line;
  if (t->last_line > r->written_last_line) r->written_last_line = t->last_line;
  r->prev_end = t->in_end;
  r->prev_kind = kind;
}

#endif
