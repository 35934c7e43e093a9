#include <cstring>

#include "layout/rules.h"
#include "output/writer.h"
#include "tokens/window.h"

enum { WORD_BREAK_COLUMN = 77 };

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
void word_rule(FormatState* s) {
  flush_newlines(s);
  s->after_close_brace = 0;
  const char* text = token_text<Mode>(s->cur);
  if (is_label_keyword(text)) {
    s->next = next_token<Mode>(s);
    s->next_kind = s->next->kind;
    if ((strcmp(text, "case") == 0 || s->next_kind == TK_COLON) && !s->opt_strip &&
        s->out_column != 0)
      emit_line_end(s);
    // After the line break, which clears it. Under -m only a label is
    // outdented: not the "default" of "= default;", say, whose outdent
    // would come and go with the line breaks before it.
    if (!Mode::modern || text[0] == 'c' || s->next_kind == TK_COLON) s->extra_level = -1;
  }
  if (s->out_column != 0 && s->out_column + s->cur->width > WORD_BREAK_COLUMN)
    emit_line_end(s);
  TokenKind p = s->prev_kind;
  bool no_blank = s->out_column == 0 || p == '(' || p == '[' || p == TK_UNARY ||
                  p == TK_INCDEC ||
                  (s->opt_strip && (p == ';' || p == TK_COLON || p == TK_OPERATOR ||
                                    p == TK_STAR || p == ','));
  if (!no_blank) emit_blank<Mode>(s);
  emit_token<Mode>(s, s->cur);
  if (s->extra_level == 0) s->at_statement_start = 0;
}

LAYOUT_FOR_BOTH_MODES(word_rule);
