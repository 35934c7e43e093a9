#include "tokens/window.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "layout/format_state.h"
#include "tokens/scanner.h"

// Released tokens, linked through next and handed out again before the
// free store is asked: the window cycles through the same few records for
// a whole run.
static Token* spare_tokens = nullptr;
static int records_made = 0;

// A record from the free store, for when no spare is left.
static __attribute__((noinline)) Token* token_from_store() {
  Token* t = new (std::nothrow) Token;
  if (!t) {
    fputs("Out of memory\n", stderr);
    exit(1);
  }
  records_made++;
  return t;
}

Token* new_token() {
  Token* t = spare_tokens;
  if (t)
    spare_tokens = t->next;
  else
    t = token_from_store();
  t->prev = t->next = nullptr;
  return t;
}

void free_token(Token* token) {
  token->next = spare_tokens;
  spare_tokens = token;
}

int tokens_made() { return records_made; }

int tokens_alive() {
  int alive = records_made;
  for (const Token* t = spare_tokens; t; t = t->next) alive--;
  return alive;
}

void reset_token_counts() {
  while (spare_tokens) {
    Token* t = spare_tokens;
    spare_tokens = t->next;
    delete t;
  }
  records_made = 0;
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
