// The scanner's reader: the cursor over the input and the token's text,
// the character tables, and the fast paths (runs of plain characters,
// blanks, 16 bytes at a time). No token rule lives here; the rules in
// default_scan.h and modern_scan.cc read and store only through these
// steps. Each fast path says what it keeps equal to the plain step of
// reading, or storing, one character at a time.
#ifndef PLIM_TOKENS_READER_H
#define PLIM_TOKENS_READER_H

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/limits.h"
#include "core/modes.h"
#include "core/token.h"
#include "platform/instream.h"
#include "tokens/scan_state.h"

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

// Before a slow read: one that may refill the block or move its bytes (at
// the block's last byte, where a CR looks at the byte after it, of a stream
// that can still read) leaves the splices taken out last where they can no
// longer be given back.
template <class Mode>
static inline void forget_splices_before(ScanState* sc) {
  if constexpr (Mode::splices_inside_tokens) {
    const InStream* in = &sc->input;
    if (in->end - in->pos <= 1 && in->fd >= 0 && !in->at_end) sc->splice_from = nullptr;
  }
}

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
  CC_ENDS_WORD = 1024,     // ends a word with no read: not a word's, and not read slowly
  CC_BACKSLASH = 2048,     // -m reads it slowly where splices_inside_tokens: it may splice
  CC_SPLICE_GAP = 4096,    // may follow the backslash of a splice: blanks, FF, VT, line ends
  CC_WORD = CC_LETTER | CC_DIGIT | CC_UNDERSCORE,
};

// The bytes that end a plain run. Every run ends at the reader's own steps
// and at NUL; each kind of body has stops of its own besides.
constexpr unsigned char never_plain[] = {'\n', '\t', '\r', IN_CTRL_Z, 0};
constexpr unsigned char block_stops[] = {'*'};
constexpr unsigned char line_stops[] = {'\n'};  // already never plain
constexpr unsigned char string_stops[] = {'"', '\\'};
constexpr unsigned char directive_stops[] = {'*', '"', '\'', '\\', '/'};
constexpr unsigned char splice_gap[] = {' ', '\t', '\f', '\v', '\n', '\r'};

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
  for (int c = 0; c < 256; c++)
    if (!(t.of[c] & (CC_WORD | CC_READ_SLOW))) t.of[c] |= CC_ENDS_WORD;
  t.of['\\'] |= CC_BACKSLASH;
  for (unsigned char c : splice_gap) t.of[c] |= CC_SPLICE_GAP;
  // Under -m '$' and bytes above 127 are a name's too; a quote after a name
  // may make it a literal's prefix, a backslash a \u escape.
  for (int c = 0; c < 128; c++)
    if (!(t.of[c] & (CC_WORD | CC_READ_SLOW)) && c != '$' && c != '"' && c != '\'' && c != '\\')
      t.of[c] |= CC_ENDS_NAME;
  return t;
}

inline constexpr CharClassTable char_classes = make_char_classes();

// Class bits of ch; IN_END has none.
static inline int char_class(int ch) {
  return ch >= 0 ? char_classes.of[ch] : 0;
}

static inline bool is_word_char(int ch) { return char_class(ch) & CC_WORD; }

// The class bits that send a character in hand to the reader's own steps,
// by the mode: where splices are taken out inside tokens, a backslash too.
// The test on the per-character path is the same load and bit test.
template <class Mode, bool take_splices = Mode::splices_inside_tokens>
inline constexpr int read_slow_bits = CC_READ_SLOW | (take_splices ? CC_BACKSLASH : 0);

// What a token that starts with the byte is scanned as, which picks the
// case of the mode's switch: TK_WORD for a letter, TK_NUMBER for a digit,
// the byte itself otherwise. With extended_names '$' starts names too.
struct StartKindTable {
  unsigned char of[256];
};

// With extended_names a byte above 127 starts the case START_UTF8, which
// tells a name's first character from a token of its own.
enum { START_UTF8 = 0x80 };

static constexpr StartKindTable make_start_kinds(bool extended_names) {
  StartKindTable t{};
  for (int c = 0; c < 256; c++)
    t.of[c] = static_cast<unsigned char>(char_classes.of[c] & CC_LETTER  ? TK_WORD
                                         : char_classes.of[c] & CC_DIGIT ? TK_NUMBER
                                                                         : c);
  if (extended_names) {
    t.of['$'] = TK_WORD;
    for (int c = 128; c < 256; c++) t.of[c] = START_UTF8;
  }
  return t;
}

template <class Mode>
inline constexpr StartKindTable start_kinds = make_start_kinds(Mode::extended_names);

// Comments, literals and preprocessor lines stop storing at 798 characters,
// leaving room for a closing character and the terminator; words, numbers
// and dots at 799. Where texts grow, a text that reaches its limit grows
// instead.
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

// Where texts never grow their limits are constants; where they grow, the
// limits follow the token's capacity, read where a rule asks for them so
// that the scan keeps no copy of them per token.
template <bool grows>
struct TextLimits {
  static constexpr int guard = TEXT_GUARD;  // characters a comment, literal or directive may hold
  static constexpr int max = TEXT_MAX;      // characters a word, number or dot run may hold
};

template <>
struct TextLimits<true> {};

// The cursor of a mode's scan: the rules ask its Mode.
template <class M>
struct Cursor : CursorBase, TextLimits<M::texts_grow> {
  using Mode = M;
};

// The characters a comment, literal or directive may hold, and those a
// word, number or dot run may hold: room for a closing character and the
// terminator after the guard, for the terminator after the max.
template <class C>
static PLIM_INLINE int text_guard(const C* c) {
  if constexpr (C::Mode::texts_grow)
    return c->token->capacity - 2;
  else
    return C::guard;
}

template <class C>
static PLIM_INLINE int text_max(const C* c) {
  if constexpr (C::Mode::texts_grow)
    return c->token->capacity - 1;
  else
    return C::max;
}

// Whether the text holds a splice's bytes, which a rule that compares it
// must skip.
template <class C>
static inline bool text_spliced(const C* c) {
  if constexpr (C::Mode::splices_inside_tokens)
    return c->scan->text_spliced;
  else
    return false;
}

static inline int stored(const CursorBase* c) { return static_cast<int>(c->to - c->text); }

// Moves the text to storage twice as large, up to the limit of
// TOKEN_TEXT_LIMIT characters. Returns false when the text cannot grow.
template <class C>
static __attribute__((noinline)) bool grow_text(C* c) {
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
  return true;
}

// A step taken out of line runs on a copy of the cursor: the cursor's own
// address never leaves the scan, so the hot paths keep it in registers.
template <class C, class Step>
static PLIM_INLINE void on_copy(C* c, Step step) {
  C copy = *c;
  step(&copy);
  *c = copy;
}

// The value of a step taken out of line on a copy of the cursor.
template <class C, class Step>
static PLIM_INLINE auto on_copy_value(C* c, Step step) {
  decltype(step(c)) value{};
  on_copy(c, [&value, &step](C* k) { value = step(k); });
  return value;
}

template <class C>
static PLIM_INLINE bool grow(C* c) {
  bool grown = false;
  on_copy(c, [&grown](C* k) { grown = grow_text(k); });
  return grown;
}

// Whether a comment, literal or directive has no room for one more
// character: at the guard, when its text cannot grow.
template <class C>
static PLIM_INLINE bool guard_holds(C* c) {
  if constexpr (C::Mode::texts_grow)
    return stored(c) >= text_guard(c) && !grow(c);
  else
    return stored(c) >= text_guard(c);
}

// Whether a word, number or dot run can take one more character.
template <class C>
static PLIM_INLINE bool room_for_one(C* c) {
  if constexpr (C::Mode::texts_grow)
    return stored(c) < text_max(c) || grow(c);
  else
    return stored(c) < text_max(c);
}

template <class C>
static inline void store(C* c, int ch) { *c->to++ = static_cast<char>(ch); }

// Inside comments, literals and preprocessor lines a NUL byte is not kept
// in the default mode: the text is terminated, and a NUL in it would hide
// the rest of the token. Where it is a byte (nul_is_a_byte) it is kept, and
// the token's length marks the text's end.
template <class C>
static inline void store_visible(C* c, int ch) {
  if (ch != 0 || C::Mode::nul_is_a_byte) store(c, ch);
}

// Moves the input's bytes to the block's start and reads more after them,
// for a look-ahead past the block's end; the pointers that count columns
// move with the bytes. Returns the byte k places on from the input's pos,
// or -1.
static inline __attribute__((noinline)) int peek_past_block(ScanState* sc, int k) {
  InStream* in = &sc->input;
  // A read may bring fewer bytes than asked for, as from a pipe.
  while (in->end - in->pos <= k) {
    const unsigned char* block = in->block;
    long moved = in_extend(in);
    if (moved < 0) break;
    if (moved == 0) continue;
    sc->column_base -= static_cast<uintptr_t>(moved);
    if (sc->slow_pos) sc->slow_pos -= moved;
    // The bytes before the one before pos are gone: a splice read there can
    // no longer be given back.
    if (sc->splice_from && sc->splice_from < block + moved) sc->splice_from = nullptr;
    if (sc->splice_from) {
      sc->splice_from -= moved;
      sc->splice_end -= moved;
    }
  }
  return in->end - in->pos > k ? in->pos[k] : -1;
}

// The byte k places after the one read last, or -1 at the input's end: a
// look-ahead of more than the one character that can be given back. Only
// -m's rules look ahead; where the block in hand ends first, more is read.
template <class C>
static PLIM_INLINE int peek(C* c, int k) {
  if (c->end - c->pos > k) return c->pos[k];
  // The stream takes the cursor's position and hands back the moved one;
  // the cursor's own address never leaves the scan.
  InStream* in = &c->scan->input;
  in->pos = c->pos;
  int byte = peek_past_block(c->scan, k);
  c->pos = in->pos;
  c->end = in->end;
  return byte;
}

// Only these kinds can hold a line feed; every other text is one line.
template <class C>
static PLIM_INLINE bool may_hold_line_feed(const C*, TokenKind kind) {
  using Mode = typename C::Mode;
  return kind == TK_BLOCK_COMMENT || kind == TK_STRING || kind == TK_CHAR ||
         kind == TK_ERROR || kind == TK_NEWLINE ||
         (Mode::continued_directives && kind == TK_PREPROCESSOR) ||
         (Mode::continued_line_comments && kind == TK_LINE_COMMENT) ||
         (Mode::splices && kind == TK_SPLICE);
}

// Terminates the text and records its length and the width of its first
// line, which the layout reads for every token. A text that holds a splice
// holds a line feed whatever its kind.
template <class C>
static PLIM_INLINE void finish(C* c, TokenKind kind) {
  Token* t = c->token;
  t->kind = kind;
  int n = stored(c);
  *c->to = 0;
  t->length = n;
  t->width = n;
  if (may_hold_line_feed(c, kind) || text_spliced(c)) {
    const void* line_feed = memchr(c->text, '\n', static_cast<size_t>(n));
    if (line_feed) t->width = static_cast<int32_t>(static_cast<const char*>(line_feed) - c->text);
  }
}

// A token that is its character alone, of the given length and width.
template <class C>
static PLIM_INLINE void finish_single(C* c, int ch, int32_t length, int32_t width) {
  Token* t = c->token;
  t->kind = static_cast<TokenKind>(ch);
  c->text[0] = static_cast<char>(ch);
  c->text[1] = 0;
  t->length = length;
  t->width = width;
}

// The plain read of one character, for one that needs a step: a refill, a
// carriage return, a Ctrl-Z, a tab or a line end. Every character read
// counts one column, a tab runs on to its stop, a line end starts again
// at 0.
template <class Mode>
static int next_char_slow(ScanState* sc) {
  InStream* input = &sc->input;
  int before = column_at(sc, input->pos);
  int column = before + 1;
  forget_splices_before<Mode>(sc);
  int ch = in_getc<Mode>(input);
  if (ch == '\t' && sc->input_tab_width > 0) column = tab_stop_from(column, sc->input_tab_width);
  if (ch == '\n') {
    column = 0;
    sc->line++;
    if constexpr (Mode::keeps_regions) sc->note_next = 1;
  }
  // Held at the limit here, where every long line passes at least once a
  // block, so the count stays bounded; saturating later gives the same.
  if (column > INT16_MAX) column = INT16_MAX;
  note_slow_read(sc, input->pos, column, before);
  return ch;
}

template <class C>
static int take_splices(C* c);

// The per-character path of every scanning loop, kept inline. A character
// in hand that needs no step only moves the cursor, which the column
// counts by itself; a line feed in hand takes next_char_slow's steps here,
// as one ends every line; the other slow reads go through it, with the
// cursor's position handed over. Where splices are taken out inside tokens
// (take_splices), a backslash before anything but a blank or a line end is
// delivered here, and only a possible splice goes out of line.
template <class C, bool splicing = C::Mode::splices_inside_tokens>
static PLIM_INLINE int next_char_as(C* c) {
  using Mode = typename C::Mode;
  if (c->pos != c->end) {
    int ch = *c->pos;
    if (!(char_classes.of[ch] & read_slow_bits<Mode, splicing>)) {
      c->pos++;
      return ch;
    }
    if (ch == '\n') {
      int before = column_at(c->scan, c->pos);
      c->pos++;
      note_slow_read(c->scan, c->pos, 0, before);
      c->scan->line++;
      if constexpr (Mode::keeps_regions) c->scan->note_next = 1;
      return ch;
    }
    if constexpr (splicing) {
      if (ch == '\\') {
        c->pos++;
        if (c->pos != c->end && !(char_classes.of[*c->pos] & CC_SPLICE_GAP)) return ch;
        return on_copy_value(c, [](C* k) { return take_splices(k); });
      }
    }
  }
  InStream* in = &c->scan->input;
  in->pos = c->pos;
  int ch = next_char_slow<Mode>(c->scan);
  c->pos = in->pos;
  c->end = in->end;
  if constexpr (splicing)
    if (ch == '\\') return on_copy_value(c, [](C* k) { return take_splices(k); });
  return ch;
}

template <class C>
static PLIM_INLINE int next_char(C* c) {
  return next_char_as<C>(c);
}

// The read that leaves splices in place, for the rules that read a
// splice's own bytes.
template <class C>
static PLIM_INLINE int next_char_unspliced(C* c) {
  return next_char_as<C, false>(c);
}

// The slow step of next_byte: a refill, a tab, a line end, or a carriage
// return, which is delivered as it stands and ends a line when no LF
// follows it.
template <class Mode>
static __attribute__((noinline)) int next_byte_slow(ScanState* sc) {
  InStream* in = &sc->input;
  int before = column_at(sc, in->pos);
  int column = before + 1;
  forget_splices_before<Mode>(sc);
  int ch = IN_END;
  if (in->pos != in->end || in_refill(in)) {
    ch = *in->pos++;
    if (ch == '\t' && sc->input_tab_width > 0) column = tab_stop_from(column, sc->input_tab_width);
    if (ch == '\r' && in->pos == in->end) in_extend(in);
    if (ch == '\n' || (ch == '\r' && (in->pos == in->end || *in->pos != '\n'))) {
      column = 0;
      sc->line++;
      if constexpr (Mode::keeps_regions) sc->note_next = 1;
    }
  }
  if (column > INT16_MAX) column = INT16_MAX;
  note_slow_read(sc, in->pos, column, before);
  return ch;
}

// Reads the input's next byte as it stands, a carriage return included and
// splices left in place: the inside of a raw string. It counts lines and
// columns as next_char does.
template <class C>
static PLIM_INLINE int next_byte(C* c) {
  if (c->pos != c->end) {
    int ch = *c->pos;
    if (!(char_classes.of[ch] & CC_READ_SLOW)) {
      c->pos++;
      return ch;
    }
  }
  InStream* in = &c->scan->input;
  in->pos = c->pos;
  int ch = next_byte_slow<typename C::Mode>(c->scan);
  c->pos = in->pos;
  c->end = in->end;
  return ch;
}

// Input column of the character read last, saturated.
template <class C>
static inline int16_t column_now(const C* c) { return cap_int16(column_at(c->scan, c->pos)); }

// Whether the byte at the cursor is in hand and has one of the class bits:
// a rule that would read it and give it back can stop before it instead,
// which leaves the same position, column and line.
template <class C>
static PLIM_INLINE bool stops_before(const C* c, int bits) {
  return c->pos != c->end && (char_classes.of[*c->pos] & bits);
}

#if defined(__SSE2__)
// Sixteen bytes at a time: a lane of all ones where a byte is one of stops.
template <size_t N>
static PLIM_INLINE __m128i match_any(__m128i x, const unsigned char (&stops)[N]) {
  __m128i m = _mm_setzero_si128();
  for (unsigned char c : stops)
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c))));
  return m;
}

// Lanes of all ones where low <= byte <= high, as unsigned bytes: moved so
// that low lands on -128, the range is what lies below one signed bound.
static PLIM_INLINE __m128i in_range(__m128i x, unsigned char low, unsigned char high) {
  __m128i moved = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(high - low - 127)));
}

// Bit i is set where byte i of x is not of class plain; the same sets as
// the class table, which the scalar loop reads.
static PLIM_INLINE unsigned run_stops(__m128i x, int plain) {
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
static PLIM_INLINE int take_run(C* c, int plain, int limit) {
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

// Skips the spaces that follow, as reading them one at a time would: a
// space moves the column by one, which the cursor's position counts.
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
static PLIM_INLINE void give_back(C* c, int ch) {
  if (ch != IN_END) c->pos--;
  const unsigned char* after = ch == IN_END ? c->pos : c->pos + 1;
  if (after == c->scan->slow_pos) {
    if constexpr (C::Mode::splices_inside_tokens) {
      ScanState* sc = c->scan;
      // The input's end moves nothing: only the one read after the splices
      // gives them back at it.
      if (sc->splice_from && sc->splice_end == after && (ch != IN_END || sc->splice_at_end)) {
        // The splices go back with the character after them: the next read
        // starts at their first backslash, and the text loses their bytes.
        c->pos = sc->splice_from;
        c->to = c->text + sc->splice_stored;
        sc->line = sc->splice_line;
        sc->column_base = reinterpret_cast<uintptr_t>(c->pos) - static_cast<uintptr_t>(sc->splice_column);
        sc->splice_from = nullptr;
        sc->slow_pos = nullptr;
        return;
      }
    }
    c->scan->column_base = reinterpret_cast<uintptr_t>(c->pos) -
                           static_cast<uintptr_t>(c->scan->column_before_slow);
    if (ch == '\n') c->scan->line--;
  }
}

// How many bytes, from k places after the one read last, finish a splice
// whose backslash stands just before them: blanks, tabs, form feeds and
// vertical tabs, then a line end (LF, CR LF or a CR alone, and a LF with a
// CR after it, which clang takes for one there), as compilers splice; 0
// when they make no splice.
template <class C>
static int splice_rest(C* c, int k) {
  int i = k;
  int b;
  while ((b = peek(c, i)) == ' ' || b == '\t' || b == '\f' || b == '\v') i++;
  if (b == '\n') return i + 1 - k + (peek(c, i + 1) == '\r');
  if (b == '\r') return i + 1 - k + (peek(c, i + 1) == '\n');
  return 0;
}

// The reader's step after a backslash read inside a token (a text that
// holds a character): when it begins splices, they are taken out, their
// bytes stored as a backslash and a line feed each (the blanks before a
// line end left out; a LF with a CR after it is kept as the two), the
// lines counted, and the character after them is delivered. Every byte
// from the backslash to the one after that character is put in hand first,
// so that give_back can return the whole read. At a token's start the
// backslash is delivered: there it begins a splice token.
template <class C>
static __attribute__((noinline)) int take_splices(C* c) {
  static_assert(C::Mode::splices_inside_tokens && C::Mode::texts_grow);
  // At a token's start nothing is peeked: a peek past the block may move
  // it, and the scan compares the token's place with where it began.
  if (stored(c) == 0) return '\\';
  int first = splice_rest(c, 0);
  if (first == 0) return '\\';
  ScanState* sc = c->scan;
  int bytes = first;  // from the byte after the first backslash
  int splices = 1;
  for (int n; peek(c, bytes) == '\\' && (n = splice_rest(c, bytes + 1)) > 0; splices++) bytes += 1 + n;
  peek(c, bytes + 1);
  bool whole = c->end - c->pos > bytes + 1 || sc->input.at_end || sc->input.fd < 0;
  // Room for the splices' bytes; a text that cannot grow leaves them to be
  // read as characters, which the rule then finds no room for.
  while (stored(c) + 3 * splices > text_guard(c))
    if (!grow(c)) return '\\';
  sc->splice_from = whole ? c->pos - 1 : nullptr;
  sc->splice_column = column_at(sc, c->pos) - 1;
  sc->splice_line = sc->line;
  sc->splice_stored = stored(c);
  const unsigned char* p = c->pos;  // after the first backslash
  const unsigned char* end = c->pos + bytes;
  for (int i = 0; i < splices; i++) {
    while (*p != '\n' && *p != '\r') p++;  // past the blanks
    store(c, '\\');
    store(c, '\n');
    sc->line++;
    sc->note_next = 1;
    bool lf_cr = p[0] == '\n' && p + 1 < end && p[1] == '\r';
    bool cr_lf = p[0] == '\r' && p + 1 < end && p[1] == '\n';
    if (lf_cr) {
      store(c, '\r');  // two line ends to compilers' count, one splice
      sc->line++;
    }
    p += lf_cr || cr_lf ? 3 : 2;  // past the line end and the next backslash
  }
  sc->text_spliced = true;
  c->pos += bytes;
  sc->column_base = reinterpret_cast<uintptr_t>(c->pos);  // column 0 where the next line starts
  int ch = next_char(c);
  sc->splice_at_end = ch == IN_END;
  if (sc->splice_from) sc->splice_end = sc->slow_pos = c->pos;
  return ch;
}

// A look-ahead through splices: the characters after the one read last as
// compilers read them. raw is the place, from the input's position, of the
// next character to look at.
struct Ahead {
  int raw;
};

// The character at a, past the splices before it (raw moves past them), or
// -1 at the input's end.
template <class C>
static int ahead_char(C* c, Ahead* a) {
  for (;;) {
    int b = peek(c, a->raw);
    if (b != '\\') return b;
    int n = splice_rest(c, a->raw + 1);
    if (n == 0) return b;
    a->raw += 1 + n;
  }
}

template <class C>
static __attribute__((noinline)) int peek_spliced(C* c, int k) {
  Ahead a = {0};
  for (;; a.raw++, k--) {
    int b = ahead_char(c, &a);
    if (k == 0 || b < 0) return b;
  }
}

// The character k places after the one read last, as peek, and past the
// splices between where splices_inside_tokens: the raw byte when none of
// the bytes it passes is a backslash.
template <class C>
static PLIM_INLINE int peek_char(C* c, int k) {
  if constexpr (C::Mode::splices_inside_tokens) {
    if (c->end - c->pos > k && !memchr(c->pos, '\\', static_cast<size_t>(k) + 1)) return c->pos[k];
    return on_copy_value(c, [k](C* x) { return peek_spliced(x, k); });
  } else {
    return peek(c, k);
  }
}

// Reads a tab in hand with a byte after it as next_char_slow reads one,
// without the call: there no refill can come and no splice is forgotten.
template <class C>
static PLIM_INLINE void read_tab_in_hand(C* c) {
  ScanState* sc = c->scan;
  int before = column_at(sc, c->pos);
  int column = before + 1;
  if (sc->input_tab_width > 0) column = tab_stop_from(column, sc->input_tab_width);
  if (column > INT16_MAX) column = INT16_MAX;
  c->pos++;
  note_slow_read(sc, c->pos, column, before);
}

// Reads past blanks and tabs to the first other character, which starts
// the token, and returns it.
template <class C>
static PLIM_INLINE int first_visible(C* c) {
  int ch;
  do {
    skip_spaces(c);
    ch = next_char(c);
  } while (char_class(ch) & CC_BLANK);
  c->token->start_column = column_now(c);
  return ch;
}

// A cursor at the scanner's input, filling token's text.
template <class C>
static PLIM_INLINE void open_cursor(C* c, ScanState* sc, Token* token) {
  c->pos = sc->input.pos;
  c->end = sc->input.end;
  c->token = token;
  c->scan = sc;
  if constexpr (C::Mode::texts_grow) {
    c->to = c->text = token->text;
  } else {
    c->to = c->text = token->own_text;  // texts that never grow stay in the token's own buffer
  }
  if constexpr (C::Mode::splices_inside_tokens) sc->text_spliced = false;
}

#endif
