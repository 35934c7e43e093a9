// The look-ahead window: the previous, current and at most one next token,
// held in the run record's three token slots.
#ifndef PLIM_TOKENS_WINDOW_H
#define PLIM_TOKENS_WINDOW_H

#include "core/format_state.h"
#include "core/token.h"

// Readies the three slots for a run, each with its own text buffer.
void window_reset(FormatState* state);

// Returns the storage that texts grew into under -m; for the run's end.
void window_release(FormatState* state);

// A slot that holds none of prev, cur and cur's look-ahead, with no links;
// its other fields are left for the scanner.
Token* new_token(FormatState* state);

// Scans a new token and links it after cur.
Token* scan_next_token(FormatState* state);

// Returns the token after cur, scanning it on first demand. Asking twice
// returns the same token; no token is scanned twice.
inline Token* next_token(FormatState* state) {
  Token* cur = state->cur;
  return cur->next ? cur->next : scan_next_token(state);
}

// Unlinks token from its neighbours; its own links stay. Its slot is free
// from then on.
void release_token(Token* token);

#endif
