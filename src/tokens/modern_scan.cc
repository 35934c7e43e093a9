// -m's scan: the tokens of today's C++, each rule under the member of
// ModernMode that names it (pp-numbers, literals with their encoding
// prefixes, raw strings and user-defined suffixes, ".*", digraphs, names
// with '$', bytes above 127 and \u escapes, a directive only where a
// line's code begins, splices), and one switch on the token's first
// character. The tokens it reads as the default mode does go through the
// rules of default_scan.h.
#include "tokens/default_scan.h"
#include "tokens/scanner.h"

// Name characters under -m: letters, digits, '_', '$' and bytes above 127,
// the UTF-8 of names that compilers take.
static inline bool is_name_char(int ch) {
  return ch >= 0 && ((char_classes.of[ch] & CC_WORD) || ch == '$' || ch >= 0x80);
}

// Reads the rest of a name, storing it, and returns the first character
// after it (read, not given back), or NO_ROOM when the text cannot grow.
enum { NO_ROOM = -2 };
template <class C>
static PLIM_INLINE int take_name_rest(C* c) {
  for (;;) {
    take_run(c, CC_WORD, c->max);
    int ch = next_char(c);
    bool escape = ch == '\\' && (peek(c, 0) == 'u' || peek(c, 0) == 'U');
    if (!is_name_char(ch) && !escape) return ch;
    if (!room_for_one(c)) return NO_ROOM;
    store(c, ch);
  }
}

template <class C>
static PLIM_INLINE bool text_is(const C* c, const char* word) {
  size_t n = strlen(word);
  return static_cast<size_t>(stored(c)) == n && memcmp(c->token->text, word, n) == 0;
}

template <class C>
static PLIM_INLINE bool is_encoding_prefix(const C* c) {
  return text_is(c, "u8") || text_is(c, "u") || text_is(c, "U") || text_is(c, "L");
}

template <class C>
static PLIM_INLINE bool is_raw_prefix(const C* c) {
  return text_is(c, "R") || text_is(c, "u8R") || text_is(c, "uR") || text_is(c, "UR") ||
         text_is(c, "LR");
}

// Whether the name the cursor stands at, after a literal, is a suffix of
// it: one that starts with '_', or one of the library's (as in
// operator""h), which compilers join to a literal too. Any other name is a
// token of its own there.
template <class C>
static PLIM_INLINE bool suffix_follows(C* c) {
  if (peek(c, 0) == '_') return true;
  static const char* const library[] = {"s", "sv", "h", "min", "ms", "us", "ns",
                                        "il", "i", "if", "d", "y"};
  for (const char* name : library) {
    int n = static_cast<int>(strlen(name));
    int k = 0;
    while (k < n && peek(c, k) == name[k]) k++;
    if (k == n && !is_name_char(peek(c, n))) return true;
  }
  return false;
}

// A user-defined-literal suffix right after a literal belongs to it; then
// the literal is finished with kind.
template <class C>
static PLIM_INLINE void finish_literal(C* c, TokenKind kind) {
  if (!C::Mode::literal_suffixes || !suffix_follows(c)) return finish(c, kind);
  int ch = next_char(c);
  if (!room_for_one(c)) return finish(c, TK_ERROR);
  store(c, ch);
  ch = take_name_rest(c);
  if (ch == NO_ROOM) return finish(c, TK_ERROR);
  give_back(c, ch);
  finish(c, kind);
}

// Raw string body, after R" (and any prefix) stored: the delimiter, '(',
// and everything through the first ')' delimiter '"'. A delimiter that is
// not one (too long, or holding a blank, a parenthesis or a backslash) is
// read as an ordinary string from there, as its characters stand.
template <class C>
static __attribute__((noinline)) void scan_raw_string_body(C* c) {
  char delimiter[16];
  int n = 0;
  int ch = next_char(c);
  while (ch != '(') {
    bool bad = n == 16 || ch == IN_END || ch == ' ' || ch == ')' || ch == '\\' ||
               ch == '\t' || ch == '\v' || ch == '\f' || ch == '\n' || ch == 0;
    if (bad) {
      give_back(c, ch);
      if (scan_string_body(c)) finish_literal(c, TK_STRING);
      return;
    }
    delimiter[n++] = static_cast<char>(ch);
    store(c, ch);
    ch = next_char(c);
  }
  store(c, '(');
  int open = stored(c);  // the body starts here
  for (;;) {
    ch = next_char(c);
    if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
    store_visible(c, ch);
    if (ch == '"') {
      int close = stored(c) - n - 2;  // where ")delimiter" would start
      if (close >= open && c->token->text[close] == ')' &&
          memcmp(c->token->text + close + 1, delimiter, static_cast<size_t>(n)) == 0)
        return finish_literal(c, TK_STRING);
    } else {
      take_run(c, CC_PLAIN_STRING, c->guard);
    }
  }
}

// A name, or a literal that a name prefixes: u8"", L'', R"()" and the like.
template <class C>
static PLIM_INLINE void scan_name(C* c, int ch) {
  using Mode = typename C::Mode;
  store(c, ch);
  take_run(c, CC_WORD, c->max);
  // As in the default mode, most names end before a character that needs
  // no read: not a name's, a quote, a backslash or a slow one.
  if (stops_before(c, CC_ENDS_NAME)) return finish(c, TK_WORD);
  ch = take_name_rest(c);
  if (ch == NO_ROOM) return finish(c, TK_ERROR);
  if (Mode::raw_strings && ch == '"' && is_raw_prefix(c)) {
    store(c, ch);
    return on_copy(c, scan_raw_string_body<C>);
  }
  if (Mode::encoding_prefixes && (ch == '"' || ch == '\'') && is_encoding_prefix(c)) {
    store(c, ch);
    if (ch == '"' ? scan_string_body(c) : scan_char_body(c))
      finish_literal(c, ch == '"' ? TK_STRING : TK_CHAR);
    return;
  }
  give_back(c, ch);
  finish(c, TK_WORD);
}

// pp-number: a digit (or '.' and a digit), then digits, name characters,
// '.', a sign after e, E, p or P, and a digit separator before a digit or
// a letter.
template <class C>
static PLIM_INLINE void scan_pp_number(C* c, int ch) {
  for (;;) {
    if (!room_for_one(c)) return finish(c, TK_ERROR);
    store(c, ch);
    int last = ch;
    ch = next_char(c);
    if ((ch == '+' || ch == '-') &&
        (last == 'e' || last == 'E' || last == 'p' || last == 'P'))
      continue;
    if (is_name_char(ch) || ch == '.') continue;
    if (C::Mode::digit_separators && ch == '\'' && is_name_char(peek(c, 0))) continue;
    give_back(c, ch);
    return finish(c, TK_NUMBER);
  }
}

// '.', "...", ".*", or a number that starts with '.'; ".." is two dots.
template <class C>
static PLIM_INLINE void scan_dot_punctuator(C* c) {
  int ch = next_char(c);
  give_back(c, ch);
  if (char_class(ch) & CC_DIGIT) return scan_pp_number(c, '.');
  store(c, '.');
  ch = next_char(c);
  if (C::Mode::member_pointer_operators && ch == '*') {
    store(c, ch);
  } else if (ch == '.' && peek(c, 0) == '.') {
    store(c, ch);
    store(c, next_char(c));
  } else {
    give_back(c, ch);
  }
  finish(c, TK_DOT);
}

// A string or character literal with no prefix, and its suffix.
template <class C>
static PLIM_INLINE void scan_string_literal(C* c) {
  store(c, '"');
  if (scan_string_body(c)) finish_literal(c, TK_STRING);
}

template <class C>
static PLIM_INLINE void scan_char_literal(C* c) {
  store(c, '\'');
  if (scan_char_body(c)) finish_literal(c, TK_CHAR);
}

// '%', "%=", and the digraphs "%>", "%:" and "%:%:"; "%:" where a line's
// code begins (had_code is 0) starts a directive.
template <class C>
static PLIM_INLINE void scan_percent(C* c, int had_code) {
  static_assert(C::Mode::digraphs && C::Mode::directive_only_at_line_start);
  store(c, '%');
  int ch = next_char(c);
  if (ch == ':') {
    store(c, ch);
    if (!had_code) {
      scan_directive_rest(c);
      c->scan->line_has_code = 0;
      return;
    }
    if (peek(c, 0) == '%' && peek(c, 1) == ':') {
      store(c, next_char(c));
      store(c, next_char(c));
    }
  } else if (ch == '=' || ch == '>') {
    store(c, ch);
  } else {
    give_back(c, ch);
  }
  finish(c, TK_OPERATOR);
}

// '#' starts a directive only where a line's code begins; elsewhere '#'
// and "##" are operators, as in a macro's body.
template <class C>
static PLIM_INLINE void scan_hash(C* c, int had_code) {
  static_assert(C::Mode::directive_only_at_line_start);
  if (!had_code && peek(c, 0) != '#') {
    scan_preprocessor(c);
    c->scan->line_has_code = 0;
    return;
  }
  store(c, '#');
  int ch = next_char(c);
  if (ch == '#')
    store(c, ch);
  else
    give_back(c, ch);
  finish(c, TK_OPERATOR);
}

// Whether only blanks and tabs, then a line end, follow: after a
// backslash, a splice, as compilers read one. A CR alone ends a line too.
template <class C>
static bool line_end_follows(C* c) {
  int k = 0;
  while (peek(c, k) == ' ' || peek(c, k) == '\t') k++;
  return peek(c, k) == '\n' || peek(c, k) == '\r';
}

// A backslash: a \u or \U escape starts a name; one that ends a line of
// code is a splice, kept with the line end and the next line's indentation
// so that its neighbours stay joined, and after a blank when anything
// (blanks, a line end, a comment) parted it from the token before, which
// compilers then read apart. Splices one after another are one: the
// tokens they join are those on the two sides of the run.
template <class C>
static __attribute__((noinline)) void scan_backslash(C* c, bool apart) {
  static_assert(C::Mode::extended_names && C::Mode::splices);
  if (peek(c, 0) == 'u' || peek(c, 0) == 'U') return scan_name(c, '\\');
  if (!line_end_follows(c)) {
    store(c, '\\');
    return finish(c, '\\');
  }
  if (apart) store(c, ' ');
  store(c, '\\');
  int ch;
  for (;;) {
    do {
      ch = next_char(c);
      if (!room_for_one(c)) return finish(c, TK_ERROR);
      store(c, ch);
    } while (ch != '\n');
    ch = next_char(c);
    while ((ch == ' ' || ch == '\t') && room_for_one(c)) {
      store(c, ch);
      ch = next_char(c);
    }
    if (ch != '\\' || !line_end_follows(c) || !room_for_one(c)) break;
    store(c, ch);
  }
  give_back(c, ch);
  finish(c, TK_SPLICE);
}

// After a comment, a line's code is as begun as before it, unless the
// comment ends on a later line or is a line comment, whose line then ends.
template <class C>
static PLIM_INLINE void note_comment_line(C* c, int had_code) {
  const Token* t = c->token;
  if (t->kind == TK_LINE_COMMENT || (t->kind == TK_BLOCK_COMMENT && t->width != t->length))
    c->scan->line_has_code = 0;
  else if (t->kind == TK_BLOCK_COMMENT)
    c->scan->line_has_code = had_code;
}

namespace {

using Scan = Cursor<ModernMode>;

// The token at the cursor; after_comment when a comment read as blanks
// came right before it.
PLIM_INLINE void scan_at(Scan* c, bool after_comment) {
  using Mode = ModernMode;
  // Where the scan begins: a backslash found right there follows the token
  // before with nothing between. At the block's end more is read first, so
  // that a refill cannot move the position.
  if (c->pos == c->end) peek(c, 0);
  const unsigned char* begin = c->pos;
  int ch = first_visible(c);
  // A line end or comment read as blanks parts the token from what came
  // before; blanks alone never stand between a splice and the next token,
  // as the splice holds them.
  bool skipped = after_comment;
  while (ch == '\n' && Mode::line_ends_read_as_blanks && c->scan->opt_reformat_or_strip) {
    c->scan->line_has_code = 0;
    skipped = true;
    ch = first_visible(c);
  }
  c->token->after_gap = skipped;
  // Whether a token other than a comment came before on this line: then a
  // '#' is no directive. Most tokens leave the line's code begun.
  int had_code = c->scan->line_has_code;
  c->scan->line_has_code = 1;
  switch (ch == IN_END ? ch : start_kinds<Mode>.of[ch]) {
    case TK_WORD:
    case '_':
      return scan_name(c, ch);
    case '.':
      return scan_dot_punctuator(c);
    case TK_NUMBER:
      return scan_pp_number(c, ch);
    case '"':
      return scan_string_literal(c);
    case '\'':
      return scan_char_literal(c);
    case '%':
      return scan_percent(c, had_code);
    case '#':
      return scan_hash(c, had_code);
    case '\\': {
      bool apart = skipped || c->pos - 1 != begin;
      on_copy(c, [apart](Scan* copy) { scan_backslash(copy, apart); });
      if (c->token->kind == TK_SPLICE) c->scan->line_has_code = had_code;  // the line goes on
      return;
    }
    case 0:
      return finish_single(c, 0, 1, 1);  // nul_is_a_byte: written back as the byte it is
    // The rest by the default mode's rules, which ask the mode where -m
    // reads more ("->*", ":>", "<=>", "<:" and "<%").
    case '/':
      scan_slash(c);
      return note_comment_line(c, had_code);
    case '~':
    case '?':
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
      return scan_with_equals(c, ch);
    case '*':
      return scan_star(c);
    case IN_END:
      return finish(c, TK_EOF);
    case '\n':
      c->scan->line_has_code = 0;
      return finish_single(c, ch, 1, 0);
    default:
      return finish_single(c, ch, 1, 1);
  }
}

}  // namespace

template <>
void scan_token<ModernMode>(ScanState* sc, Token* token) {
  // With -x, comments go as line ends do (comments_read_as_blanks): the
  // tokens on both sides decide.
  bool after_comment = false;
  do {
    Scan c;
    open_cursor(&c, sc, token);
    scan_at(&c, after_comment);
    sc->input.pos = c.pos;
    after_comment = true;
  } while (ModernMode::comments_read_as_blanks && sc->opt_strip &&
           (token->kind == TK_BLOCK_COMMENT || token->kind == TK_LINE_COMMENT));
}
