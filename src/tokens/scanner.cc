#include "tokens/scanner.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The column after the byte before pos, before saturation; may pass
// INT16_MAX on a long line.
static inline int column_at(const ScanState* sc, const unsigned char* pos) {
  return static_cast<int>(reinterpret_cast<uintptr_t>(pos) - sc->column_base);
}

// Records a slow read that left the input at pos with this column, from
// the column before it, so that the read can be given back.
static inline void note_slow_read(ScanState* sc, const unsigned char* pos, int column, int before) {
  sc->column_base = reinterpret_cast<uintptr_t>(pos) - static_cast<uintptr_t>(column);
  sc->slow_pos = pos;
  sc->column_before_slow = before;
}

int16_t input_column(const ScanState* sc) { return cap_int16(column_at(sc, sc->input.pos)); }

// Character classes. The "plain" classes mark, for each kind of token body,
// the characters that need no step of their own there: they are stored and
// advance the column by one, so a run of them can be taken at once. Line
// ends, tabs, carriage returns, Ctrl-Z and NUL are never plain.
enum : uint16_t {
  CC_LETTER = 1,
  CC_DIGIT = 2,
  CC_UNDERSCORE = 4,
  CC_BLANK = 8,            // space and tab
  CC_PLAIN_BLOCK = 16,     // in a block comment: not '*'
  CC_PLAIN_LINE = 32,      // in a line comment
  CC_PLAIN_STRING = 64,    // in a string literal: not '"' or a backslash
  CC_PLAIN_DIRECTIVE = 128,  // in a preprocessor line: nothing its tracking reads
  CC_READ_SLOW = 256,      // the reader has a step for it: tab, line end, CR, Ctrl-Z
  CC_WORD = CC_LETTER | CC_DIGIT | CC_UNDERSCORE,
};

// The bytes that end a plain run. Every run ends at the reader's own steps
// and at NUL; each kind of body has stops of its own besides.
constexpr unsigned char never_plain[] = {'\n', '\t', '\r', IN_CTRL_Z, 0};
constexpr unsigned char block_stops[] = {'*'};
constexpr unsigned char line_stops[] = {'\n'};  // already never plain
constexpr unsigned char string_stops[] = {'"', '\\'};
constexpr unsigned char directive_stops[] = {'*', '"', '\'', '\\', '/'};

struct CharClassTable {
  uint16_t of[256];
};

template <size_t N>
static constexpr void clear_class(CharClassTable* t, const unsigned char (&stops)[N], int bits) {
  for (unsigned char c : stops) t->of[c] &= static_cast<uint16_t>(~bits);
}

static constexpr CharClassTable make_char_classes() {
  CharClassTable t{};
  for (int c = 0; c < 256; c++)
    t.of[c] = CC_PLAIN_BLOCK | CC_PLAIN_LINE | CC_PLAIN_STRING | CC_PLAIN_DIRECTIVE;
  for (unsigned char c : never_plain) t.of[c] = c == 0 ? 0 : CC_READ_SLOW;
  clear_class(&t, block_stops, CC_PLAIN_BLOCK);
  clear_class(&t, line_stops, CC_PLAIN_LINE);
  clear_class(&t, string_stops, CC_PLAIN_STRING);
  clear_class(&t, directive_stops, CC_PLAIN_DIRECTIVE);
  for (int c = 'A'; c <= 'Z'; c++) t.of[c] |= CC_LETTER;
  for (int c = 'a'; c <= 'z'; c++) t.of[c] |= CC_LETTER;
  for (int c = '0'; c <= '9'; c++) t.of[c] |= CC_DIGIT;
  t.of['_'] |= CC_UNDERSCORE;
  t.of[' '] |= CC_BLANK;
  t.of['\t'] |= CC_BLANK;
  return t;
}

static constexpr CharClassTable char_classes = make_char_classes();

// What a token that starts with the byte is scanned as: TK_WORD for a
// letter, TK_NUMBER for a digit, the byte itself otherwise.
struct StartKindTable {
  unsigned char of[256];
};

static constexpr StartKindTable make_start_kinds() {
  StartKindTable t{};
  for (int c = 0; c < 256; c++)
    t.of[c] = static_cast<unsigned char>(char_classes.of[c] & CC_LETTER  ? TK_WORD
                                         : char_classes.of[c] & CC_DIGIT ? TK_NUMBER
                                                                         : c);
  return t;
}

static constexpr StartKindTable start_kinds = make_start_kinds();

// Class bits of ch; IN_END has none.
static inline int char_class(int ch) {
  return ch >= 0 ? char_classes.of[ch] : 0;
}

static inline bool is_word_char(int ch) { return char_class(ch) & CC_WORD; }

// Comments, literals and preprocessor lines stop storing at 798 characters,
// leaving room for a closing character and the terminator.
enum { TEXT_GUARD = 798, TEXT_MAX = TOKEN_TEXT_SIZE - 1 };

// The scanner's hold on the input and on the text it fills, kept in a
// local record while a token is scanned: a character stored through a char
// pointer could alias any field in memory, so positions held there would be
// reloaded after every store.
struct Cursor {
  const unsigned char* pos;  // the input's next byte
  const unsigned char* end;  // end of the bytes in hand
  char* to;                  // next free byte of the text
  Token* token;
  ScanState* scan;
};

static inline int stored(const Cursor* c) {
  return static_cast<int>(c->to - c->token->text);
}

static inline bool guard_holds(const Cursor* c) { return stored(c) >= TEXT_GUARD; }

static inline void store(Cursor* c, int ch) { *c->to++ = static_cast<char>(ch); }

// Inside comments, literals and preprocessor lines a NUL byte is not kept:
// the text is terminated, and a NUL in it would hide the rest of the token.
static inline void store_visible(Cursor* c, int ch) {
  if (ch != 0) store(c, ch);
}

// Only these kinds can hold a line feed; every other text is one line.
static inline bool may_hold_line_feed(TokenKind kind) {
  return kind == TK_BLOCK_COMMENT || kind == TK_STRING || kind == TK_CHAR ||
         kind == TK_ERROR || kind == TK_NEWLINE;
}

// Terminates the text and records its length and the width of its first
// line, which the layout reads for every token.
static inline void finish(Cursor* c, TokenKind kind) {
  Token* t = c->token;
  t->kind = kind;
  int n = stored(c);
  *c->to = 0;
  t->length = static_cast<int16_t>(n);
  t->width = static_cast<int16_t>(n);
  if (may_hold_line_feed(kind)) {
    const void* line_feed = memchr(t->text, '\n', static_cast<size_t>(n));
    if (line_feed) t->width = static_cast<int16_t>(static_cast<const char*>(line_feed) - t->text);
  }
}

// A token that is its character alone, of the given length and width.
static inline void finish_single(Cursor* c, int ch, int16_t length,
                                                                int16_t width) {
  Token* t = c->token;
  t->kind = static_cast<TokenKind>(ch);
  t->text[0] = static_cast<char>(ch);
  t->text[1] = 0;
  t->length = length;
  t->width = width;
}

void scanner_reset(ScanState* sc, int16_t input_tab_width) {
  sc->column_base = reinterpret_cast<uintptr_t>(sc->input.pos);
  sc->slow_pos = nullptr;
  sc->column_before_slow = 0;
  sc->comment_continues = 0;
  sc->input_tab_width = input_tab_width;
}

// read_char for a character that needs a step: a refill, a carriage
// return, a Ctrl-Z, a tab or a line end. Every character read counts one
// column, a tab runs on to its stop, a line end starts again at 0.
static int next_char_slow(ScanState* sc) {
  InStream* input = &sc->input;
  int before = column_at(sc, input->pos);
  int column = before + 1;
  int ch = in_getc(input);
  if (ch == '\t' && sc->input_tab_width > 0) column = tab_stop_from(column, sc->input_tab_width);
  if (ch == '\n') column = 0;
  // Held at the limit here, where every long line passes at least once a
  // block, so the count stays bounded; saturating later gives the same.
  if (column > INT16_MAX) column = INT16_MAX;
  note_slow_read(sc, input->pos, column, before);
  return ch;
}

// The per-character path of every scanning loop, kept inline. A line feed
// in hand takes the slow read's steps here, as one ends every line; other
// slow reads go through the stream itself, with the cursor's position
// handed over.
static inline __attribute__((always_inline)) int next_char(Cursor* c) {
  if (c->pos != c->end) {
    int ch = *c->pos;
    if (!(char_classes.of[ch] & CC_READ_SLOW)) {
      c->pos++;
      return ch;
    }
    if (ch == '\n') {
      int before = column_at(c->scan, c->pos);
      c->pos++;
      note_slow_read(c->scan, c->pos, 0, before);
      return ch;
    }
  }
  InStream* in = &c->scan->input;
  in->pos = c->pos;
  int ch = next_char_slow(c->scan);
  c->pos = in->pos;
  c->end = in->end;
  return ch;
}

int read_char(ScanState* sc) { return next_char_slow(sc); }

// Input column of the character read last, saturated.
static inline int16_t column_now(const Cursor* c) { return cap_int16(column_at(c->scan, c->pos)); }

#if defined(__SSE2__)
// Sixteen bytes at a time: a lane of all ones where a byte is one of stops.
template <size_t N>
static inline __m128i match_any(__m128i x, const unsigned char (&stops)[N]) {
  __m128i m = _mm_setzero_si128();
  for (unsigned char c : stops)
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c))));
  return m;
}

static inline __m128i in_range(__m128i x, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
}

// Bit i is set where byte i of x is not of class plain; the same sets as
// the class table, which the scalar loop reads.
static inline unsigned run_stops(__m128i x, int plain) {
  if (plain == CC_WORD) {
    __m128i folded = _mm_or_si128(x, _mm_set1_epi8(0x20));  // upper case to lower
    __m128i word = _mm_or_si128(_mm_or_si128(in_range(folded, 'a', 'z'), in_range(x, '0', '9')),
                                _mm_cmpeq_epi8(x, _mm_set1_epi8('_')));
    return ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFF;
  }
  __m128i stop = match_any(x, never_plain);
  if (plain == CC_PLAIN_BLOCK) stop = _mm_or_si128(stop, match_any(x, block_stops));
  if (plain == CC_PLAIN_STRING) stop = _mm_or_si128(stop, match_any(x, string_stops));
  if (plain == CC_PLAIN_DIRECTIVE) stop = _mm_or_si128(stop, match_any(x, directive_stops));
  return static_cast<unsigned>(_mm_movemask_epi8(stop));
}
#endif

// Takes the characters of class `plain` that follow in the block in hand,
// storing them while fewer than `limit` are stored: the same as reading and
// storing them one at a time, at the cost of one scan. The next read then
// delivers the first character that is not taken.
static inline int take_run(Cursor* c, int plain, int limit) {
  const unsigned char* from = c->pos;
  const unsigned char* end = c->end;
  if (from == end || !(char_classes.of[*from] & plain)) return 0;  // nothing to take
  int room = limit - stored(c);
  if (room <= 0) return 0;
  if (end - from > room) end = from + room;
  const unsigned char* p = from;
  char* to = c->to;
#if defined(__SSE2__)
  // While 16 bytes are in hand and there is room for them, they are
  // classified and copied together; the text always has room for 16.
  while (end - p >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), x);
    unsigned stops = run_stops(x, plain);
    if (stops != 0) {
      int n = __builtin_ctz(stops);
      c->to = to + n;
      c->pos = p + n;
      return static_cast<int>(c->pos - from);
    }
    p += 16;
    to += 16;
  }
#endif
  while (p < end && (char_classes.of[*p] & plain)) *to++ = static_cast<char>(*p++);
  c->to = to;
  c->pos = p;
  return static_cast<int>(p - from);
}

// Skips the spaces that follow, as reading them one at a time would.
static inline void skip_spaces(Cursor* c) {
  const unsigned char* p = c->pos;
  if (p == c->end || *p != ' ') return;
  // Most tokens follow a single blank, which needs no block step.
  p++;
  if (p == c->end || *p != ' ') {
    c->pos = p;
    return;
  }
#if defined(__SSE2__)
  while (c->end - p >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i blanks = _mm_cmpeq_epi8(x, _mm_set1_epi8(' '));
    unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFF;
    if (others != 0) {
      c->pos = p + __builtin_ctz(others);
      return;
    }
    p += 16;
  }
#endif
  while (p < c->end && *p == ' ') p++;
  c->pos = p;
}

// Returns ch, the character read last, to the input with its column. The
// byte delivered last always sits just before pos, even after a refill. A
// fast read moved pos alone; a slow read also moved column_base, which is
// put back.
static inline __attribute__((always_inline)) void give_back(Cursor* c, int ch) {
  if (ch != IN_END) c->pos--;
  const unsigned char* after = ch == IN_END ? c->pos : c->pos + 1;
  if (after == c->scan->slow_pos)
    c->scan->column_base = reinterpret_cast<uintptr_t>(c->pos) -
                           static_cast<uintptr_t>(c->scan->column_before_slow);
}

// The steps of each token class below are inlined into scan_at, one
// function in the end, so that the cursor never leaves the registers.

// Word: letters, digits and '_'. One longer than the text holds is an error.
static inline __attribute__((always_inline)) void scan_word(Cursor* c, int ch) {
  store(c, ch);
  take_run(c, CC_WORD, TEXT_MAX);
  // Most words end before a character that reading and giving back would
  // leave where it is: the word is done without that round trip.
  if (c->pos != c->end && !(char_classes.of[*c->pos] & (CC_WORD | CC_READ_SLOW)))
    return finish(c, TK_WORD);
  ch = next_char(c);
  while (is_word_char(ch)) {
    if (stored(c) >= TEXT_MAX) return finish(c, TK_ERROR);
    store(c, ch);
    take_run(c, CC_WORD, TEXT_MAX);
    ch = next_char(c);
  }
  give_back(c, ch);
  finish(c, TK_WORD);
}

// Number: runs on over letters, digits and '.', and over a sign right after
// an 'e' or 'E'. ch is its first character (a digit, or the '.' before one).
static inline __attribute__((always_inline)) void scan_number(Cursor* c, int ch) {
  for (;;) {
    if (stored(c) >= TEXT_MAX) return finish(c, TK_ERROR);
    store(c, ch);
    ch = next_char(c);
    if (ch == 'e' || ch == 'E') {
      if (stored(c) >= TEXT_MAX) return finish(c, TK_ERROR);
      store(c, ch);
      ch = next_char(c);
      if (ch == '+' || ch == '-') continue;
    }
    if (char_class(ch) & (CC_LETTER | CC_DIGIT) || ch == '.') continue;
    give_back(c, ch);
    return finish(c, TK_NUMBER);
  }
}

// A '.' starts a number when a digit follows, else a run of dots.
static inline __attribute__((always_inline)) void scan_dot(Cursor* c) {
  int ch = next_char(c);
  give_back(c, ch);
  if (char_class(ch) & CC_DIGIT) return scan_number(c, '.');
  store(c, '.');
  ch = next_char(c);
  while (ch == '.') {
    if (stored(c) >= TEXT_MAX) return finish(c, TK_ERROR);
    store(c, ch);
    ch = next_char(c);
  }
  give_back(c, ch);
  finish(c, TK_DOT);
}

// Block comment body from ch, the character after "/*" (or the first
// character of a comment's rest), through the first "*/".
static inline __attribute__((always_inline)) void scan_block_comment_body(Cursor* c, int ch) {
  for (;;) {
    if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
    if (ch == '*') {
      int second = next_char(c);
      if (second == '/') {
        store(c, '*');
        store(c, '/');
        return finish(c, TK_BLOCK_COMMENT);
      }
      give_back(c, second);
    }
    store_visible(c, ch);
    take_run(c, CC_PLAIN_BLOCK, TEXT_GUARD);
    ch = next_char(c);
  }
}

// '/', "/=", a line comment or a block comment.
static inline __attribute__((always_inline)) void scan_slash(Cursor* c) {
  store(c, '/');
  int ch = next_char(c);
  if (ch == '=') {
    store(c, ch);
    return finish(c, TK_OPERATOR);
  }
  if (ch == '/') {
    store(c, ch);
    for (;;) {
      ch = next_char(c);
      if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
      if (ch == '\n') return finish(c, TK_LINE_COMMENT);
      store_visible(c, ch);
      take_run(c, CC_PLAIN_LINE, TEXT_GUARD);
    }
  }
  if (ch == '*') {
    store(c, ch);
    return scan_block_comment_body(c, next_char(c));
  }
  give_back(c, ch);
  finish(c, TK_OPERATOR);
}

// String literal: up to the next '"' that a backslash does not escape.
static inline __attribute__((always_inline)) void scan_string(Cursor* c) {
  int escaped = 0;
  store(c, '"');
  int ch = next_char(c);
  for (;;) {
    if (ch == '"' && !escaped) {
      store(c, ch);
      return finish(c, TK_STRING);
    }
    if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
    escaped = ch == '\\' && !escaped;
    store_visible(c, ch);
    if (!escaped) take_run(c, CC_PLAIN_STRING, TEXT_GUARD);
    ch = next_char(c);
  }
}

// Character literal: the closing quote is stored after the guard test.
static inline __attribute__((always_inline)) void scan_char(Cursor* c) {
  int escaped = 0;
  store(c, '\'');
  int ch = next_char(c);
  for (;;) {
    if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
    store_visible(c, ch);
    if (ch == '\'' && !escaped) return finish(c, TK_CHAR);
    escaped = ch == '\\' && !escaped;
    ch = next_char(c);
  }
}

// '+', '-', '&', '|' and what may follow them.
static inline __attribute__((always_inline)) void scan_plus_minus_and_or(Cursor* c, int first) {
  TokenKind kind = TK_OPERATOR;
  store(c, first);
  int ch = next_char(c);
  if (ch == '>' && first == '-') {
    kind = TK_ARROW;
    store(c, ch);
  } else if (ch == first) {
    store(c, ch);
    if (first == '+' || first == '-') kind = TK_INCDEC;
  } else if (ch == '=') {
    store(c, ch);
  } else {
    give_back(c, ch);
  }
  finish(c, kind);
}

static inline __attribute__((always_inline)) void scan_colon(Cursor* c) {
  TokenKind kind = TK_COLON;
  store(c, ':');
  int ch = next_char(c);
  if (ch == ':') {
    store(c, ch);
    kind = TK_SCOPE;
  } else {
    give_back(c, ch);
  }
  finish(c, kind);
}

// '<', '>', "<=", ">=", "<<", ">>", "<<=", ">>=".
static inline __attribute__((always_inline)) void scan_less_greater(Cursor* c, int first) {
  store(c, first);
  int ch = next_char(c);
  if (ch == '=') {
    store(c, ch);
  } else if (ch == first) {
    store(c, ch);
    ch = next_char(c);
    if (ch == '=')
      store(c, ch);
    else
      give_back(c, ch);
  } else {
    give_back(c, ch);
  }
  finish(c, TK_OPERATOR);
}

// '=', '!', '^', '%', each alone or followed by '='.
static inline __attribute__((always_inline)) void scan_with_equals(Cursor* c, int first) {
  store(c, first);
  int ch = next_char(c);
  if (ch == '=')
    store(c, ch);
  else
    give_back(c, ch);
  finish(c, TK_OPERATOR);
}

static inline __attribute__((always_inline)) void scan_star(Cursor* c) {
  TokenKind kind = TK_STAR;
  store(c, '*');
  int ch = next_char(c);
  if (ch == '=') {
    store(c, ch);
    kind = TK_OPERATOR;
  } else {
    give_back(c, ch);
  }
  finish(c, kind);
}

// Where a preprocessor line stands in the C++ text it carries, so that a
// block comment still open at its end is known.
enum LineState { IN_CODE, IN_STRING, IN_CHAR, IN_BLOCK, IN_LINE_COMMENT };

struct LineTracker {
  LineState state;
  int prev;  // previous character in this state, 0 when none counts
};

static inline __attribute__((always_inline)) void track_line_char(LineTracker* lt, int ch) {
  switch (lt->state) {
    case IN_CODE:
      if (lt->prev == '/' && ch == '*') {
        lt->state = IN_BLOCK;
        ch = 0;  // the '*' of "/*" cannot close the comment
      } else if (lt->prev == '/' && ch == '/') {
        lt->state = IN_LINE_COMMENT;
      } else if (ch == '"') {
        lt->state = IN_STRING;
        ch = 0;
      } else if (ch == '\'') {
        lt->state = IN_CHAR;
        ch = 0;
      }
      break;
    case IN_STRING:
    case IN_CHAR:
      if (lt->prev == '\\') {
        ch = 0;  // escaped: the character counts for nothing
      } else if (ch == (lt->state == IN_STRING ? '"' : '\'')) {
        lt->state = IN_CODE;
        ch = 0;
      }
      break;
    case IN_BLOCK:
      if (lt->prev == '*' && ch == '/') {
        lt->state = IN_CODE;
        ch = 0;
      }
      break;
    case IN_LINE_COMMENT:
      break;
  }
  lt->prev = ch;
}

// Preprocessor line: '#' and the rest of the line, its newline consumed.
static inline __attribute__((always_inline)) void scan_preprocessor(Cursor* c) {
  LineTracker lt = {IN_CODE, 0};
  store(c, '#');
  int ch;
  for (;;) {
    ch = next_char(c);
    if (ch == '\n' || ch == IN_END) break;
    if (guard_holds(c)) {
      give_back(c, ch);  // the rest of the line is scanned as tokens
      break;
    }
    if (ch == 0) continue;
    store(c, ch);
    track_line_char(&lt, ch);
    // Plain characters change no tracking state; what follows them sees
    // no '/', '*' or backslash before it.
    if (take_run(c, CC_PLAIN_DIRECTIVE, TEXT_GUARD) > 0) lt.prev = 0;
  }
  // At the end of the input the line simply ends, whatever it holds.
  c->scan->comment_continues = lt.state == IN_BLOCK && ch != IN_END;
  finish(c, TK_PREPROCESSOR);
}

// Reads past blanks and tabs to the first other character, which starts
// the token, and returns it.
static inline __attribute__((always_inline)) int first_visible(Cursor* c) {
  int ch;
  do {
    skip_spaces(c);
    ch = next_char(c);
    c->token->start_column = column_now(c);
  } while (char_class(ch) & CC_BLANK);
  return ch;
}

// The rest of a block comment that opened on a preprocessor line, from its
// first non-blank character.
static inline __attribute__((always_inline)) void scan_comment_rest(Cursor* c) {
  scan_block_comment_body(c, first_visible(c));
}

// Scans the token at the cursor.
static inline __attribute__((always_inline)) void scan_at(Cursor* c) {
  if (c->scan->comment_continues) {
    c->scan->comment_continues = 0;
    return scan_comment_rest(c);
  }
  int ch = first_visible(c);

  switch (ch == IN_END ? ch : start_kinds.of[ch]) {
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

void scan_token(ScanState* sc, Token* token) {
  InStream* input = &sc->input;
  Cursor c = {input->pos, input->end, token->text, token, sc};
  scan_at(&c);
  input->pos = c.pos;
}
