// The default mode's scan: one switch on the token's first character.
#include "tokens/default_scan.h"

#include "tokens/scanner.h"

// The input must be open and a byte order mark already skipped, as start_run and Reader::open do,
// since the column base is taken from where the input stands now.
void scanner_reset(ScanState* sc, int16_t input_tab_width, bool reformat_or_strip, bool strip) {
  sc->column_base = reinterpret_cast<uintptr_t>(sc->input.pos);
  sc->slow_pos = nullptr;
  sc->column_before_slow = 0;
  sc->comment_continues = 0;
  sc->input_tab_width = input_tab_width;
  sc->opt_reformat_or_strip = reformat_or_strip;
  sc->opt_strip = strip;
  sc->notes_dropped = 0;
  sc->note_next = 1;
  sc->start_noted = 0;
  sc->end_line = 1;
  sc->regions_seen = sc->notes_regions = 0;
  sc->line = 1;
  sc->line_has_code = 0;
  sc->too_long = sc->out_of_memory = 0;
  sc->after_lone_backslash = 0;
  sc->splice_from = nullptr;
  sc->splice_at_end = false;
  sc->text_spliced = false;
}

namespace {

using Scan = Cursor<DefaultMode>;

// The token that ch, its first character, starts.
PLIM_INLINE void scan_at(Scan* c, int ch) {
  // IN_END bypasses the table and reaches its own case as itself.
  switch (ch == IN_END ? ch : start_kinds<DefaultMode>.of[ch]) {
    case TK_WORD:
    case '_':
      return scan_word(c, ch);
    case '.':
      return scan_dot(c);
    case TK_NUMBER:
      return scan_number(c, ch);
    case '/':
      return scan_slash(c);
    case '"':
      return scan_string(c);
    case '\'':
      return scan_char(c);
    case '~':
    case '?':
      // Nothing is read ahead, so "~=" gives '~' and then '='.
      store(c, ch);
      return finish(c, TK_OPERATOR);
    case '+':
    case '-':
    case '&':
    case '|':
      return scan_plus_minus_and_or(c, ch);
    case ':':
      return scan_colon(c);
    case '<':
    case '>':
      return scan_less_greater(c, ch);
    case '=':
    case '!':
    case '^':
    case '%':
      return scan_with_equals(c, ch);
    case '*':
      return scan_star(c);
    case '#':
      return scan_preprocessor(c);
    case IN_END:
      return finish(c, TK_EOF);
    case '\n':
      return finish_single(c, ch, 1, 0);  // a line feed is a text of width 0
    case 0:
      return finish_single(c, ch, 0, 0);  // a NUL byte leaves the text empty
    default:
      return finish_single(c, ch, 1, 1);
  }
}

}  // namespace

template <>
void scan_token<DefaultMode>(ScanState* sc, Token* token) {
  Scan c;
  open_cursor(&c, sc, token);
  if (sc->comment_continues) {
    sc->comment_continues = 0;
    scan_comment_rest(&c);
  } else {
    scan_at(&c, first_visible(&c));
  }
  // The cursor moved its own position; the next token starts from the one stored here.
  sc->input.pos = c.pos;
}
