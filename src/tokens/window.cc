#include "tokens/window.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "layout/format_state.h"
#include "tokens/scanner.h"

int tokens_alive = 0;
int tokens_alive_peak = 0;

// Storage of released tokens, handed out again before the free store is
// asked: the window cycles through the same few records for a whole run.
enum { SPARE_TOKENS = 4 };
static Token* spare[SPARE_TOKENS];
static int spare_count = 0;

Token* new_token() {
  Token* t = spare_count > 0 ? spare[--spare_count] : new (std::nothrow) Token;
  if (!t) {
    fputs("Out of memory\n", stderr);
    exit(1);
  }
  t->prev = t->next = nullptr;
  if (++tokens_alive > tokens_alive_peak) tokens_alive_peak = tokens_alive;
  return t;
}

void free_token(Token* token) {
  tokens_alive--;
  if (spare_count < SPARE_TOKENS)
    spare[spare_count++] = token;
  else
    delete token;
}

Token* next_token(FormatState* state, InStream* input) {
  Token* cur = state->cur;
  if (cur->next) return cur->next;
  Token* t = new_token();
  cur->next = t;
  t->prev = cur;
  scan_token(t, input);
  return t;
}

void release_token(Token* token, int free_it) {
  if (token->next) token->next->prev = nullptr;
  if (token->prev) token->prev->next = nullptr;
  if (free_it) free_token(token);
}
