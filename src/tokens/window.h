// The look-ahead window: the previous, current and at most one next token,
// held in three token slots, and the scanner that fills them.
#ifndef PLIM_TOKENS_WINDOW_H
#define PLIM_TOKENS_WINDOW_H

#include "core/modes.h"
#include "core/token.h"
#include "tokens/scan_state.h"
#include "tokens/scanner.h"

struct Window {
  Token* cur;        // the token being laid out
  Token* prev;       // the token laid out before cur
  Token* next;       // the look-ahead token once scanned; null before
  Token* next_slot;  // the slot the next token is scanned into
  ScanState scan;    // the window is the scanner's only caller
  // prev, cur and one look-ahead are all a run ever holds, so three
  // records serve it from start to end.
  Token slots[3];
};

// Readies the three slots for a run, each with its own text buffer.
void window_reset(Window* window);

// Returns the storage that texts grew into under -m; for the run's end.
void window_release(Window* window);

// A slot that holds none of prev, cur and the look-ahead; its fields are
// left for the scanner.
PLIM_INLINE Token* new_token(Window* w) {
  Token* t = w->next_slot;
  w->next_slot = t == &w->slots[2] ? &w->slots[0] : t + 1;
  return t;
}

// Scans the token after cur into a new slot, by the mode's scan: the
// look-ahead.
template <class Mode>
PLIM_INLINE Token* scan_next_token(Window* w) {
  Token* t = new_token(w);
  t->taken_as_prefix = 0;  // the layout has not seen it yet
  scan_token<Mode>(&w->scan, t);
  w->next = t;
  return t;
}

// Returns the token after cur, scanning it on first demand. Asking twice
// returns the same token; no token is scanned twice.
template <class Mode>
PLIM_INLINE Token* next_token(Window* w) {
  return w->next ? w->next : scan_next_token<Mode>(w);
}

// Moves the window on by one token: cur becomes prev, the token after it
// cur, and no look-ahead is scanned yet.
template <class Mode>
PLIM_INLINE void advance_window(Window* w) {
  w->prev = w->cur;
  w->cur = next_token<Mode>(w);
  w->next = nullptr;
}

#endif
