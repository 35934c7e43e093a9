// The look-ahead window: the previous, current and at most one next token,
// held in the run record's three token slots.
#ifndef PLIM_TOKENS_WINDOW_H
#define PLIM_TOKENS_WINDOW_H

#include "core/format_state.h"
#include "core/mode.h"
#include "core/token.h"
#include "tokens/scanner.h"

// Readies the three slots for a run, each with its own text buffer.
void window_reset(FormatState* state);

// Returns the storage that texts grew into under -m; for the run's end.
void window_release(FormatState* state);

// A slot that holds none of prev, cur and the look-ahead; its fields are
// left for the scanner.
PLIM_INLINE Token* new_token(FormatState* state) {
  Token* t = state->next_slot;
  state->next_slot = t == &state->slots[2] ? &state->slots[0] : t + 1;
  return t;
}

// Scans the token after cur into a new slot, by the mode's scan: the
// look-ahead.
template <class Mode>
PLIM_INLINE Token* scan_next_token(FormatState* state) {
  Token* t = new_token(state);
  if constexpr (Mode::modern)
    scan_modern_token(&state->scan, t);
  else
    scan_default_token(&state->scan, t);
  state->next = t;
  return t;
}

// Returns the token after cur, scanning it on first demand. Asking twice
// returns the same token; no token is scanned twice.
template <class Mode>
PLIM_INLINE Token* next_token(FormatState* state) {
  return state->next ? state->next : scan_next_token<Mode>(state);
}

// Moves the window on by one token: cur becomes prev, the token after it
// cur, and no look-ahead is scanned yet.
template <class Mode>
PLIM_INLINE void advance_window(FormatState* state) {
  state->prev = state->cur;
  state->cur = next_token<Mode>(state);
  state->next = nullptr;
}

#endif
