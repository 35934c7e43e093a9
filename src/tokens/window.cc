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

