// The look-ahead window: the previous, current and at most one next token.
#ifndef PLIM_TOKENS_WINDOW_H
#define PLIM_TOKENS_WINDOW_H

#include "layout/format_state.h"
#include "platform/instream.h"
#include "tokens/token.h"

// Token records are reused, and counted only when made. Since a record is
// made only when every one made before is alive, the records made since the
// counts were reset are the most tokens alive at once: the window never
// needs more than three.
int tokens_made();
// Tokens alive now: the records made, less those waiting for reuse.
int tokens_alive();
// Returns the records waiting for reuse and starts the counts again; for
// when no token is alive.
void reset_token_counts();

// Makes a token with no links; its other fields are left for the scanner.
// Ends the process with a message when no storage is left.
Token* new_token();

// Returns a token's storage.
void free_token(Token* token);

// Scans a new token from input and links it after cur.
Token* scan_next_token(Token* cur, InStream* input);

// Returns the token after cur, scanning it from input on first demand.
// Asking twice returns the same token; no token is scanned twice.
inline Token* next_token(FormatState* state, InStream* input) {
  Token* cur = state->cur;
  return cur->next ? cur->next : scan_next_token(cur, input);
}

// Unlinks token from its neighbours (its own links stay) and, when free_it
// is nonzero, returns its storage.
void release_token(Token* token, int free_it);

#endif
