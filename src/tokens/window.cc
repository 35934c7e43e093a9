#include "tokens/window.h"

#include "tokens/scanner.h"

// The tokens alive, prev, cur and the look-ahead, are always the last
// three scanned, so the slots are taken in turn: the one taken three
// tokens ago holds a token already released.
void window_reset(FormatState* s) {
  for (Token& t : s->slots) token_init(&t);
  s->next_slot = &s->slots[0];
}

void window_release(FormatState* s) {
  for (Token& t : s->slots) token_release_text(&t);
}

Token* new_token(FormatState* s) {
  Token* t = s->next_slot;
  s->next_slot = t == &s->slots[2] ? &s->slots[0] : t + 1;
  t->prev = t->next = nullptr;
  return t;
}

Token* scan_next_token(FormatState* s) {
  Token* t = new_token(s);
  Token* cur = s->cur;
  cur->next = t;
  t->prev = cur;
  scan_token(&s->scan, t);
  return t;
}

void release_token(Token* token) {
  if (token->next) token->next->prev = nullptr;
  if (token->prev) token->prev->next = nullptr;
}
