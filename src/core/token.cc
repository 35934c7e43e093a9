/*
 * Frees grown text only; a second call finds own_text and frees nothing.
 */
#include "core/token.h"

#include <cstdlib>

void token_release_text(Token* t) {
  if (t->text != t->own_text) free(t->text);
  token_init(t);
}
