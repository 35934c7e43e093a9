#include "tokens/scanner.h"

#include <cstdlib>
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
  CC_ENDS_NAME = 512,      // -m: ends a name with no read, as nothing of a name or literal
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
  // Under -m '$' and bytes above 127 are a name's too; a quote after a name
  // may make it a literal's prefix, a backslash a \u escape.
  for (int c = 0; c < 128; c++)
    if (!(t.of[c] & (CC_WORD | CC_READ_SLOW)) && c != '$' && c != '"' && c != '\'' && c != '\\')
      t.of[c] |= CC_ENDS_NAME;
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

// The same under -m, where '$' and bytes above 127 start names.
static constexpr StartKindTable make_modern_start_kinds() {
  StartKindTable t = make_start_kinds();
  t.of['$'] = TK_WORD;
  for (int c = 128; c < 256; c++) t.of[c] = TK_WORD;
  return t;
}

static constexpr StartKindTable modern_start_kinds = make_modern_start_kinds();

// Class bits of ch; IN_END has none.
static inline int char_class(int ch) {
  return ch >= 0 ? char_classes.of[ch] : 0;
}

static inline bool is_word_char(int ch) { return char_class(ch) & CC_WORD; }

// Comments, literals and preprocessor lines stop storing at 798 characters,
// leaving room for a closing character and the terminator; words, numbers
// and dots at 799. Under -m a text that reaches its limit grows instead.
enum { TEXT_GUARD = TOKEN_TEXT_SIZE - 2, TEXT_MAX = TOKEN_TEXT_SIZE - 1 };

// The scanner's hold on the input and on the text it fills, kept in a
// local record while a token is scanned: a character stored through a char
// pointer could alias any field in memory, so positions held there would be
// reloaded after every store.
struct CursorBase {
  const unsigned char* pos;  // the input's next byte
  const unsigned char* end;  // end of the bytes in hand
  char* to;                  // next free byte of the text
  char* text;                // the token's text, held here to save a load
  Token* token;
  ScanState* scan;
};

// The default mode's cursor: its limits are constants, and the steps of -m
// are not compiled into its scan at all.
struct DefaultCursor : CursorBase {
  static constexpr bool modern = false;
  static constexpr int guard = TEXT_GUARD;  // characters a comment, literal or directive may hold
  static constexpr int max = TEXT_MAX;      // characters a word, number or dot run may hold
};

// Under -m a text grows, and its limits with it.
struct ModernCursor : CursorBase {
  static constexpr bool modern = true;
  int guard;
  int max;
};

static inline int stored(const CursorBase* c) { return static_cast<int>(c->to - c->text); }

// Under -m, moves the text to storage twice as large, up to the limit of
// TOKEN_TEXT_LIMIT characters. Returns false when the text cannot grow:
// always in the default mode.
static __attribute__((noinline)) bool grow_text(ModernCursor* c) {
  Token* t = c->token;
  int n = stored(c);
  // Room for the limit's characters, a closing one and the terminator.
  const int32_t most = TOKEN_TEXT_LIMIT + 2;
  if (t->capacity >= most) {
    c->scan->too_long = 1;
    return false;
  }
  int32_t capacity = t->capacity < most / 2 ? t->capacity * 2 : most;
  char* text = static_cast<char*>(t->text == t->own_text ? malloc(static_cast<size_t>(capacity))
                                                         : realloc(t->text, static_cast<size_t>(capacity)));
  if (!text) {
    c->scan->out_of_memory = 1;
    return false;
  }
  if (t->text == t->own_text) memcpy(text, t->own_text, static_cast<size_t>(n));
  t->text = text;
  t->capacity = capacity;
  c->text = text;
  c->to = text + n;
  // Room for the terminator, and for a closing character after the guard.
  c->guard = capacity - 2;
  c->max = capacity - 1;
  return true;
}

// A step taken out of line runs on a copy of the cursor: the cursor's own
// address never leaves the scan, so the hot paths keep it in registers.
template <class C, class Step>
static inline __attribute__((always_inline)) void on_copy(C* c, Step step) {
  C copy = *c;
  step(&copy);
  *c = copy;
}

static inline __attribute__((always_inline)) bool grow(ModernCursor* c) {
  bool grown = false;
  on_copy(c, [&grown](ModernCursor* k) { grown = grow_text(k); });
  return grown;
}

template <class C>
static inline bool guard_holds(C* c) {
  if constexpr (C::modern)
    return stored(c) >= c->guard && !grow(c);
  else
    return stored(c) >= c->guard;
}

// Whether a word, number or dot run can take one more character.
template <class C>
static inline bool room_for_one(C* c) {
  if constexpr (C::modern)
    return stored(c) < c->max || grow(c);
  else
    return stored(c) < c->max;
}

template <class C>
static inline void store(C* c, int ch) { *c->to++ = static_cast<char>(ch); }

// Inside comments, literals and preprocessor lines a NUL byte is not kept
// in the default mode: the text is terminated, and a NUL in it would hide
// the rest of the token. Under -m it is kept, a byte of the program like
// any other, and the token's length marks its end.
template <class C>
static inline void store_visible(C* c, int ch) {
  if (ch != 0 || c->modern) store(c, ch);
}

// Whether the text stored so far ends with a backslash, blanks and tabs
// after it allowed: with the line end that follows, a line splice, as
// compilers read one.
template <class C>
static inline __attribute__((always_inline)) bool ends_in_splice(const C* c) {
  const char* p = c->to;
  const char* begin = c->text;
  while (p > begin && (p[-1] == ' ' || p[-1] == '\t')) p--;
  return p > begin && p[-1] == '\\';
}

// Under -m, moves the input's bytes to the block's start and reads more
// after them, for a look-ahead past the block's end; the pointers that
// count columns move with the bytes. Returns the byte k places on from
// the input's pos, or -1.
static __attribute__((noinline)) int peek_past_block(ScanState* sc, int k) {
  InStream* in = &sc->input;
  long moved = in_extend(in);
  if (moved > 0) {
    sc->column_base -= static_cast<uintptr_t>(moved);
    if (sc->slow_pos) sc->slow_pos -= moved;
  }
  return in->end - in->pos > k ? in->pos[k] : -1;
}

// The byte k places after the one read last, or -1 at the input's end: a
// look-ahead of more than the one character that can be given back. Only
// -m looks ahead; where the block in hand ends first, more is read.
template <class C>
static inline __attribute__((always_inline)) int peek(C* c, int k) {
  if (c->end - c->pos > k) return c->pos[k];
  if constexpr (!C::modern) {
    return -1;
  } else {
    // The stream takes the cursor's position and hands back the moved one;
    // the cursor's own address never leaves the scan.
    InStream* in = &c->scan->input;
    in->pos = c->pos;
    int byte = peek_past_block(c->scan, k);
    c->pos = in->pos;
    c->end = in->end;
    return byte;
  }
}

// Only these kinds can hold a line feed; every other text is one line.
// Under -m, continued line comments and directives, and splices, can too.
template <class C>
static inline bool may_hold_line_feed(const C* c, TokenKind kind) {
  return kind == TK_BLOCK_COMMENT || kind == TK_STRING || kind == TK_CHAR ||
         kind == TK_ERROR || kind == TK_NEWLINE ||
         (c->modern &&
          (kind == TK_PREPROCESSOR || kind == TK_LINE_COMMENT || kind == TK_SPLICE));
}

// Terminates the text and records its length and the width of its first
// line, which the layout reads for every token.
template <class C>
static inline __attribute__((always_inline)) void finish(C* c, TokenKind kind) {
  Token* t = c->token;
  t->kind = kind;
  int n = stored(c);
  *c->to = 0;
  t->length = n;
  t->width = n;
  if (may_hold_line_feed(c, kind)) {
    const void* line_feed = memchr(c->text, '\n', static_cast<size_t>(n));
    if (line_feed) t->width = static_cast<int32_t>(static_cast<const char*>(line_feed) - c->text);
  }
}

// Under -m, a line comment or directive that the input's end closes. A
// splice that the end followed joined no line: the line end it took is not
// the token's, just as the line end written after the token is not.
template <class C>
static inline __attribute__((always_inline)) void finish_at_end(C* c, TokenKind kind) {
  if (stored(c) > 0 && c->to[-1] == '\n') c->to--;
  finish(c, kind);
}

// A token that is its character alone, of the given length and width.
template <class C>
static inline __attribute__((always_inline)) void finish_single(C* c, int ch, int32_t length, int32_t width) {
  Token* t = c->token;
  t->kind = static_cast<TokenKind>(ch);
  c->text[0] = static_cast<char>(ch);
  c->text[1] = 0;
  t->length = length;
  t->width = width;
}

void scanner_reset(ScanState* sc, int16_t input_tab_width) {
  sc->column_base = reinterpret_cast<uintptr_t>(sc->input.pos);
  sc->slow_pos = nullptr;
  sc->column_before_slow = 0;
  sc->comment_continues = 0;
  sc->input_tab_width = input_tab_width;
  sc->line = 1;
  sc->line_has_code = 0;
  sc->too_long = sc->out_of_memory = 0;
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
  if (ch == '\n') {
    column = 0;
    sc->line++;
  }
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
template <class C>
static inline __attribute__((always_inline)) int next_char(C* c) {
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
      c->scan->line++;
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
template <class C>
static inline int16_t column_now(const C* c) { return cap_int16(column_at(c->scan, c->pos)); }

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
template <class C>
static inline __attribute__((always_inline)) int take_run(C* c, int plain, int limit) {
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
template <class C>
static inline void skip_spaces(C* c) {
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
template <class C>
static inline __attribute__((always_inline)) void give_back(C* c, int ch) {
  if (ch != IN_END) c->pos--;
  const unsigned char* after = ch == IN_END ? c->pos : c->pos + 1;
  if (after == c->scan->slow_pos) {
    c->scan->column_base = reinterpret_cast<uintptr_t>(c->pos) -
                           static_cast<uintptr_t>(c->scan->column_before_slow);
    if (ch == '\n') c->scan->line--;
  }
}

// The steps of each token class below are inlined into scan_at, one
// function in the end, so that the cursor never leaves the registers.

// Word: letters, digits and '_'. One longer than the text holds is an error.
template <class C>
static inline __attribute__((always_inline)) void scan_word(C* c, int ch) {
  store(c, ch);
  take_run(c, CC_WORD, c->max);
  // Most words end before a character that reading and giving back would
  // leave where it is: the word is done without that round trip.
  if (c->pos != c->end && !(char_classes.of[*c->pos] & (CC_WORD | CC_READ_SLOW)))
    return finish(c, TK_WORD);
  ch = next_char(c);
  while (is_word_char(ch)) {
    if (!room_for_one(c)) return finish(c, TK_ERROR);
    store(c, ch);
    take_run(c, CC_WORD, c->max);
    ch = next_char(c);
  }
  give_back(c, ch);
  finish(c, TK_WORD);
}

// Number: runs on over letters, digits and '.', and over a sign right after
// an 'e' or 'E'. ch is its first character (a digit, or the '.' before one).
template <class C>
static inline __attribute__((always_inline)) void scan_number(C* c, int ch) {
  for (;;) {
    if (!room_for_one(c)) return finish(c, TK_ERROR);
    store(c, ch);
    ch = next_char(c);
    if (ch == 'e' || ch == 'E') {
      if (!room_for_one(c)) return finish(c, TK_ERROR);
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
template <class C>
static inline __attribute__((always_inline)) void scan_dot(C* c) {
  int ch = next_char(c);
  give_back(c, ch);
  if (char_class(ch) & CC_DIGIT) return scan_number(c, '.');
  store(c, '.');
  ch = next_char(c);
  while (ch == '.') {
    if (!room_for_one(c)) return finish(c, TK_ERROR);
    store(c, ch);
    ch = next_char(c);
  }
  give_back(c, ch);
  finish(c, TK_DOT);
}

// Block comment body from ch, the character after "/*" (or the first
// character of a comment's rest), through the first "*/".
template <class C>
static inline __attribute__((always_inline)) void scan_block_comment_body(C* c, int ch) {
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
    take_run(c, CC_PLAIN_BLOCK, c->guard);
    ch = next_char(c);
  }
}

// '/', "/=", a line comment or a block comment.
template <class C>
static inline __attribute__((always_inline)) void scan_slash(C* c) {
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
      if (ch == IN_END && c->modern) return finish_at_end(c, TK_LINE_COMMENT);
      if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
      if (ch == '\n') {
        // Under -m a backslash at the line's end continues the comment.
        if (!(c->modern && ends_in_splice(c))) return finish(c, TK_LINE_COMMENT);
      }
      store_visible(c, ch);
      take_run(c, CC_PLAIN_LINE, c->guard);
    }
  }
  if (ch == '*') {
    store(c, ch);
    return scan_block_comment_body(c, next_char(c));
  }
  give_back(c, ch);
  finish(c, TK_OPERATOR);
}

// String literal body, after its opening quote: up to the next '"' that a
// backslash does not escape, stored. Returns false when it does not close,
// the token finished as TK_ERROR.
template <class C>
static inline __attribute__((always_inline)) bool scan_string_body(C* c) {
  int escaped = 0;
  int ch = next_char(c);
  for (;;) {
    if (ch == '"' && !escaped) {
      store(c, ch);
      return true;
    }
    if (ch == IN_END || guard_holds(c)) {
      finish(c, TK_ERROR);
      return false;
    }
    escaped = ch == '\\' && !escaped;
    store_visible(c, ch);
    if (!escaped) take_run(c, CC_PLAIN_STRING, c->guard);
    ch = next_char(c);
  }
}

template <class C>
static inline __attribute__((always_inline)) void scan_string(C* c) {
  store(c, '"');
  if (scan_string_body(c)) finish(c, TK_STRING);
}

// Character literal body, after its opening quote; the closing quote is
// stored after the guard test. Returns false as scan_string_body does.
template <class C>
static inline __attribute__((always_inline)) bool scan_char_body(C* c) {
  int escaped = 0;
  int ch = next_char(c);
  for (;;) {
    if (ch == IN_END || guard_holds(c)) {
      finish(c, TK_ERROR);
      return false;
    }
    store_visible(c, ch);
    if (ch == '\'' && !escaped) return true;
    escaped = ch == '\\' && !escaped;
    ch = next_char(c);
  }
}

template <class C>
static inline __attribute__((always_inline)) void scan_char(C* c) {
  store(c, '\'');
  if (scan_char_body(c)) finish(c, TK_CHAR);
}

// '+', '-', '&', '|' and what may follow them.
template <class C>
static inline __attribute__((always_inline)) void scan_plus_minus_and_or(C* c, int first) {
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

template <class C>
static inline __attribute__((always_inline)) void scan_colon(C* c) {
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
template <class C>
static inline __attribute__((always_inline)) void scan_less_greater(C* c, int first) {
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
template <class C>
static inline __attribute__((always_inline)) void scan_with_equals(C* c, int first) {
  store(c, first);
  int ch = next_char(c);
  if (ch == '=')
    store(c, ch);
  else
    give_back(c, ch);
  finish(c, TK_OPERATOR);
}

template <class C>
static inline __attribute__((always_inline)) void scan_star(C* c) {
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

// Under -m a directive goes on past a line end that a backslash splices,
// or that a block comment opened in it spans: the logical line is one token.
template <class C>
static inline __attribute__((always_inline)) bool directive_continues(const C* c, const LineTracker* lt) {
  return c->modern && (lt->state == IN_BLOCK || ends_in_splice(c));
}

// Preprocessor line: the rest of the line after its '#' (stored), its
// newline consumed.
template <class C>
static inline __attribute__((always_inline)) void scan_directive_rest(C* c) {
  LineTracker lt = {IN_CODE, 0};
  int ch;
  for (;;) {
    ch = next_char(c);
    if (ch == IN_END) {
      // Under -m a comment left open in a directive is as unclosed as any.
      if (c->modern && lt.state == IN_BLOCK) return finish(c, TK_ERROR);
      if (c->modern) return finish_at_end(c, TK_PREPROCESSOR);
      break;
    }
    if (ch == '\n') {
      if (!directive_continues(c, &lt)) break;
      lt.prev = 0;  // a "*/" or "//" is never split over lines
    }
    if (guard_holds(c)) {
      if (c->modern) return finish(c, TK_ERROR);
      give_back(c, ch);  // the rest of the line is scanned as tokens
      break;
    }
    if (ch == 0 && !c->modern) continue;
    store(c, ch);
    track_line_char(&lt, ch);
    // Plain characters change no tracking state; what follows them sees
    // no '/', '*' or backslash before it.
    if (take_run(c, CC_PLAIN_DIRECTIVE, c->guard) > 0) lt.prev = 0;
  }
  // At the end of the input the line simply ends, whatever it holds.
  c->scan->comment_continues = lt.state == IN_BLOCK && ch != IN_END;
  finish(c, TK_PREPROCESSOR);
}

template <class C>
static inline __attribute__((always_inline)) void scan_preprocessor(C* c) {
  store(c, '#');
  scan_directive_rest(c);
}

// Reads past blanks and tabs to the first other character, which starts
// the token, and returns it.
template <class C>
static inline __attribute__((always_inline)) int first_visible(C* c) {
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
template <class C>
static inline __attribute__((always_inline)) void scan_comment_rest(C* c) {
  scan_block_comment_body(c, first_visible(c));
}

// The token that ch, its first character, starts, by the default mode's
// steps. scan_at_modern repeats the cases -m reads alike in its own switch,
// so that a token takes one dispatch in either mode.
template <class C>
static inline __attribute__((always_inline)) void scan_shared(C* c, int ch) {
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

// Under -m the tokens follow today's C++: pp-numbers, literals with their
// encoding prefixes, raw strings and user-defined suffixes, the operators
// "<=>", ".*" and "->*", digraphs, names with '$', bytes above 127 and
// \u escapes, and a directive only where a line's code begins.

// Name characters under -m: letters, digits, '_', '$' and bytes above 127,
// the UTF-8 of names that compilers take.
static inline bool is_name_char(int ch) {
  return ch >= 0 && ((char_classes.of[ch] & CC_WORD) || ch == '$' || ch >= 0x80);
}

// Reads the rest of a name, storing it, and returns the first character
// after it (read, not given back), or NO_ROOM when the text cannot grow.
enum { NO_ROOM = -2 };
template <class C>
static inline __attribute__((always_inline)) int take_name_rest(C* c) {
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
static inline __attribute__((always_inline)) bool text_is(const C* c, const char* word) {
  size_t n = strlen(word);
  return static_cast<size_t>(stored(c)) == n && memcmp(c->token->text, word, n) == 0;
}

template <class C>
static inline __attribute__((always_inline)) bool is_encoding_prefix(const C* c) {
  return text_is(c, "u8") || text_is(c, "u") || text_is(c, "U") || text_is(c, "L");
}

template <class C>
static inline __attribute__((always_inline)) bool is_raw_prefix(const C* c) {
  return text_is(c, "R") || text_is(c, "u8R") || text_is(c, "uR") || text_is(c, "UR") ||
         text_is(c, "LR");
}

// Whether the name the cursor stands at, after a literal, is a suffix of
// it: one that starts with '_', or one of the library's (as in
// operator""h), which compilers join to a literal too. Any other name is a
// token of its own there.
template <class C>
static inline __attribute__((always_inline)) bool suffix_follows(C* c) {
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
static inline __attribute__((always_inline)) void finish_literal(C* c, TokenKind kind) {
  if (!suffix_follows(c)) return finish(c, kind);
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
static inline __attribute__((always_inline)) void scan_word_modern(C* c, int ch) {
  store(c, ch);
  take_run(c, CC_WORD, c->max);
  // As in the default mode, most names end before a character that needs
  // no read: not a name's, a quote, a backslash or a slow one.
  if (c->pos != c->end && (char_classes.of[*c->pos] & CC_ENDS_NAME)) return finish(c, TK_WORD);
  ch = take_name_rest(c);
  if (ch == NO_ROOM) return finish(c, TK_ERROR);
  if (ch == '"' && is_raw_prefix(c)) {
    store(c, ch);
    return on_copy(c, scan_raw_string_body<C>);
  }
  if ((ch == '"' || ch == '\'') && is_encoding_prefix(c)) {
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
static inline __attribute__((always_inline)) void scan_number_modern(C* c, int ch) {
  for (;;) {
    if (!room_for_one(c)) return finish(c, TK_ERROR);
    store(c, ch);
    int last = ch;
    ch = next_char(c);
    if ((ch == '+' || ch == '-') &&
        (last == 'e' || last == 'E' || last == 'p' || last == 'P'))
      continue;
    if (is_name_char(ch) || ch == '.') continue;
    if (ch == '\'' && is_name_char(peek(c, 0))) continue;
    give_back(c, ch);
    return finish(c, TK_NUMBER);
  }
}

// '.', "...", ".*", or a number that starts with '.'; ".." is two dots.
template <class C>
static inline __attribute__((always_inline)) void scan_dot_modern(C* c) {
  int ch = next_char(c);
  give_back(c, ch);
  if (char_class(ch) & CC_DIGIT) return scan_number_modern(c, '.');
  store(c, '.');
  ch = next_char(c);
  if (ch == '*') {
    store(c, ch);
  } else if (ch == '.' && peek(c, 0) == '.') {
    store(c, ch);
    store(c, next_char(c));
  } else {
    give_back(c, ch);
  }
  finish(c, TK_DOT);
}

template <class C>
static inline __attribute__((always_inline)) void scan_string_modern(C* c) {
  store(c, '"');
  if (scan_string_body(c)) finish_literal(c, TK_STRING);
}

template <class C>
static inline __attribute__((always_inline)) void scan_char_modern(C* c) {
  store(c, '\'');
  if (scan_char_body(c)) finish_literal(c, TK_CHAR);
}

// '<' and '>' and what may follow: "<=>" and the digraphs "<:" and "<%"
// besides the default mode's. "<::" not followed by ':' or '>' is '<' and
// "::", as in a<::b>.
template <class C>
static inline __attribute__((always_inline)) void scan_less_greater_modern(C* c, int first) {
  store(c, first);
  int ch = next_char(c);
  if (ch == '=') {
    store(c, ch);
    if (first == '<') {
      ch = next_char(c);
      if (ch == '>')
        store(c, ch);
      else
        give_back(c, ch);
    }
  } else if (ch == first) {
    store(c, ch);
    ch = next_char(c);
    if (ch == '=')
      store(c, ch);
    else
      give_back(c, ch);
  } else if (first == '<' && ch == ':') {
    int after = peek(c, 1);
    if (peek(c, 0) == ':' && after != ':' && after != '>')
      give_back(c, ch);
    else
      store(c, ch);
  } else if (first == '<' && ch == '%') {
    store(c, ch);
  } else {
    give_back(c, ch);
  }
  finish(c, TK_OPERATOR);
}

// ':', "::" and the digraph ":>".
template <class C>
static inline __attribute__((always_inline)) void scan_colon_modern(C* c) {
  store(c, ':');
  int ch = next_char(c);
  if (ch == ':') {
    store(c, ch);
    return finish(c, TK_SCOPE);
  }
  if (ch == '>') {
    store(c, ch);
    return finish(c, TK_OPERATOR);
  }
  give_back(c, ch);
  finish(c, TK_COLON);
}

// '%', "%=", and the digraphs "%>", "%:" and "%:%:"; "%:" where a line's
// code begins (had_code is 0) starts a directive.
template <class C>
static inline __attribute__((always_inline)) void scan_percent_modern(C* c, int had_code) {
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
static inline __attribute__((always_inline)) void scan_hash_modern(C* c, int had_code) {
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

// "->" and "->*" after '-'; the rest as in the default mode.
template <class C>
static inline __attribute__((always_inline)) void scan_minus_modern(C* c) {
  if (peek(c, 0) != '>') return scan_plus_minus_and_or(c, '-');
  store(c, '-');
  store(c, next_char(c));
  int ch = next_char(c);
  if (ch == '*')
    store(c, ch);
  else
    give_back(c, ch);
  finish(c, TK_ARROW);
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
static __attribute__((noinline)) void scan_backslash_modern(C* c, bool apart) {
  if (peek(c, 0) == 'u' || peek(c, 0) == 'U') return scan_word_modern(c, '\\');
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
static inline __attribute__((always_inline)) void note_comment_line(C* c, int had_code) {
  const Token* t = c->token;
  if (t->kind == TK_LINE_COMMENT || (t->kind == TK_BLOCK_COMMENT && t->width != t->length))
    c->scan->line_has_code = 0;
  else if (t->kind == TK_BLOCK_COMMENT)
    c->scan->line_has_code = had_code;
}

// The -m scan of the token at the cursor.
template <class C>
static inline __attribute__((always_inline)) void scan_at_modern(C* c, bool after_comment) {
  // Where the scan begins: a backslash found right there follows the token
  // before with nothing between. At the block's end more is read first, so
  // that a refill cannot move the position.
  if (c->pos == c->end) peek(c, 0);
  const unsigned char* begin = c->pos;
  int ch = first_visible(c);
  // With -b or -x the input's line ends give the layout nothing: they are
  // read as blanks, and the tokens on both sides decide alone.
  // A line end or comment read as blanks parts the token from what came
  // before; blanks alone never stand between a splice and the next token,
  // as the splice holds them.
  bool skipped = after_comment;
  while (ch == '\n' && c->scan->skip_line_ends) {
    c->scan->line_has_code = 0;
    skipped = true;
    ch = first_visible(c);
  }
  c->token->after_gap = skipped;
  // Whether a token other than a comment came before on this line: then a
  // '#' is no directive. Most tokens leave the line's code begun.
  int had_code = c->scan->line_has_code;
  c->scan->line_has_code = 1;
  switch (ch == IN_END ? ch : modern_start_kinds.of[ch]) {
    case TK_WORD:
    case '_':
      return scan_word_modern(c, ch);
    case '.':
      return scan_dot_modern(c);
    case TK_NUMBER:
      return scan_number_modern(c, ch);
    case '"':
      return scan_string_modern(c);
    case '\'':
      return scan_char_modern(c);
    case '-':
      return scan_minus_modern(c);
    case ':':
      return scan_colon_modern(c);
    case '<':
    case '>':
      return scan_less_greater_modern(c, ch);
    case '%':
      return scan_percent_modern(c, had_code);
    case '#':
      return scan_hash_modern(c, had_code);
    case '\\': {
      bool apart = skipped || c->pos - 1 != begin;
      on_copy(c, [apart](C* copy) { scan_backslash_modern(copy, apart); });
      if (c->token->kind == TK_SPLICE) c->scan->line_has_code = had_code;  // the line goes on
      return;
    }
    case 0:
      return finish_single(c, 0, 1, 1);  // written back as the byte it is
    // The rest as in the default mode.
    case '/':
      scan_slash(c);
      return note_comment_line(c, had_code);
    case '~':
    case '?':
      store(c, ch);
      return finish(c, TK_OPERATOR);
    case '+':
    case '&':
    case '|':
      return scan_plus_minus_and_or(c, ch);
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

// Scans the token at the cursor.
template <class C>
static inline __attribute__((always_inline)) void scan_at(C* c) {
  if (c->scan->comment_continues) {
    c->scan->comment_continues = 0;
    return scan_comment_rest(c);
  }
  scan_shared(c, first_visible(c));
}

void scan_modern_token(ScanState* sc, Token* token) {
  InStream* input = &sc->input;
  // With -x, comments go as line ends do: the tokens on both sides decide.
  bool after_comment = false;
  do {
    ModernCursor c;
    c.pos = input->pos;
    c.end = input->end;
    c.to = c.text = token->text;
    c.token = token;
    c.scan = sc;
    c.guard = token->capacity - 2;
    c.max = token->capacity - 1;
    scan_at_modern(&c, after_comment);
    input->pos = c.pos;
    after_comment = true;
  } while (sc->skip_comments && (token->kind == TK_BLOCK_COMMENT || token->kind == TK_LINE_COMMENT));
}

void scan_default_token(ScanState* sc, Token* token) {
  InStream* input = &sc->input;
  DefaultCursor c;
  c.pos = input->pos;
  c.end = input->end;
  c.to = c.text = token->own_text;  // the default mode's texts never grow
  c.token = token;
  c.scan = sc;
  scan_at(&c);
  input->pos = c.pos;
}
