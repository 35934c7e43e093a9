#include "tokens/window.h"

#include "tokens/scanner.h"

// The tokens alive, prev, cur and the look-ahead, are always the last
// three scanned, so the slots are taken in turn: the one taken three
// tokens ago holds a token no longer in the window.
void window_reset(FormatState* s) {
  for (Token& t : s->slots) token_init(&t);
  s->next_slot = &s->slots[0];
  s->prev = s->cur = s->next = nullptr;
}

void window_release(FormatState* s) {
  for (Token& t : s->slots) token_release_text(&t);
}

Token* new_token(FormatState* s) {
  Token* t = s->next_slot;
  s->next_slot = t == &s->slots[2] ? &s->slots[0] : t + 1;
  return t;
}

Token* scan_next_token(FormatState* s) {
  Token* t = new_token(s);
  scan_token(&s->scan, t);
  s->next = t;
  return t;
}
