#include <cstring>

#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "layout/words.h"
#include "output/writer.h"
#include "tokens/window.h"

static PLIM_INLINE bool is_label_keyword(const char* text) {
  switch (text[0]) {
    case 'c':
      return strcmp(text, "case") == 0;
    case 'd':
      return strcmp(text, "default") == 0;
    case 'p':
      return strcmp(text, "public") == 0 || strcmp(text, "private") == 0 ||
             strcmp(text, "protected") == 0;
    default:
      return false;
  }
}

template <class Mode>
void word_rule(LayoutState* s) {
  flush_newlines<Mode>(s);
  s->after_close_brace = 0;
  const char* text = token_text<Mode>(s->cur);
  if (is_label_keyword(text)) {
    TokenKind next_kind = next_token<Mode>(s)->kind;
    if ((strcmp(text, "case") == 0 || next_kind == TK_COLON) && !s->opt_strip &&
        s->out_column != 0 && may_break_before<Mode>(s))
      emit_line_end<Mode>(s);
    // After the line break, which clears it. With outdents_labels_only not
    // the "default" of "= default;", say, whose outdent would come and go
    // with the line breaks before it.
    if (!Mode::outdents_labels_only || text[0] == 'c' || next_kind == TK_COLON)
      s->extra_level = -1;
  }
  place_word<Mode>(s, text);
}

LAYOUT_FOR_BOTH_MODES(word_rule);
