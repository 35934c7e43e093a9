// Under -m, what comes before a token that a line start would change, and
// before a token after the comments that -x dropped: decided before the
// token's own rule, so that the rules stay as they are for the rest.
#include <cstring>

#include "layout/rules.h"
#include "output/writer.h"

// Whether t, after the module word of module_word_line at a line's start,
// would make that line a module line: after "import" a header name, a
// name, a string or ':'; after "module" a name, ':' or ';'; after "export"
// the word "import" or "module".
static bool makes_module_line(int16_t word, const Token* t) {
  unsigned char first = static_cast<unsigned char>(t->text[0]);
  bool name = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' ||
              first == '$' || first >= 0x80 || (first == '\\' && t->kind == TK_WORD);
  bool colon = first == ':' && t->kind != TK_SCOPE;
  switch (word) {
    case 1:
      return name || colon || first == '<' || first == '"';
    case 2:
      return name || colon || first == ';';
    default:
      return t->kind == TK_WORD && (strcmp(t->text, "import") == 0 || strcmp(t->text, "module") == 0);
  }
}

static bool passed_over_by_module_line(TokenKind k) {
  return k == '\f' || k == '\v' || k == 0 || k == TK_BLOCK_COMMENT || k == TK_SPLICE;
}

template <class Mode>
void before_token_rule(LayoutState* s) {
  static_assert(Mode::continuations_never_begin_lines && Mode::strip_keeps_line_ends);
  const Token* t = s->cur;
  bool continues = t->flags & TOKEN_CONTINUES_LINE;
  // The line ends of the comments -x dropped stay. (The scan passes on a
  // comment with line ends right before a token that must continue its
  // line: the comment rules keep it.)
  if (t->dropped_lines && s->opt_strip && !s->opt_reformat)
    for (int i = 0; i < t->dropped_lines; i++) emit_line_end<Mode>(s);
  // Blanks of other kinds, block comments and splices between leave the
  // question open, as the scan looks past them for a module line.
  if (s->module_word_line && !passed_over_by_module_line(t->kind)) {
    if (makes_module_line(s->module_word_line, t)) {
      emit_line_end<Mode>(s);
      // The line end owed before the token, as the input's, is this one.
      if (s->lines_as_read && s->pending_newlines > 0) s->pending_newlines--;
    }
    s->module_word_line = 0;
  }
  if (continues) {
    s->pending_newlines = 0;
    // A lone backslash, and the token after it, keep the input's blank.
    bool backslash = Mode::lone_backslash_keeps_its_blanks && (t->kind == '\\' || s->prev_kind == '\\');
    s->glue = backslash ? GLUE_ON | GLUE_INPUT_BLANK : GLUE_ON;
  }
}

template void before_token_rule<ModernMode>(LayoutState*);
