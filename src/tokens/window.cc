#include "tokens/window.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "layout/format_state.h"
#include "tokens/scanner.h"

int tokens_alive = 0;
int tokens_alive_peak = 0;

// Released tokens, linked through next and handed out again before the
// free store is asked: the window cycles through the same few records for
// a whole run, so this list never holds more than the most alive at once.
static Token* spare_tokens = nullptr;

// A record from the free store, for when no spare is left.
static __attribute__((noinline)) Token* token_from_store() {
  Token* t = new (std::nothrow) Token;
  if (!t) {
    fputs("Out of memory\n", stderr);
    exit(1);
  }
  return t;
}

Token* new_token() {
  Token* t = spare_tokens;
  if (t)
    spare_tokens = t->next;
  else
    t = token_from_store();
  t->prev = t->next = nullptr;
  if (++tokens_alive > tokens_alive_peak) tokens_alive_peak = tokens_alive;
  return t;
}

void free_token(Token* token) {
  tokens_alive--;
  token->next = spare_tokens;
  spare_tokens = token;
}

Token* scan_next_token(Token* cur, InStream* input) {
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
