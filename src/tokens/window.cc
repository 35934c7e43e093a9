#include "tokens/window.h"

// The tokens alive, prev, cur and the look-ahead, are always the last
// three scanned, so the slots are taken in turn: the one taken three
// tokens ago holds a token no longer in the window.
void window_reset(Window* w) {
  for (Token& t : w->slots) token_init(&t);
  w->next_slot = &w->slots[0];
  w->prev = w->cur = w->next = nullptr;
}

void window_release(Window* w) {
  for (Token& t : w->slots) token_release_text(&t);
}
