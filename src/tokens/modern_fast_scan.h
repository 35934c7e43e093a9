// A short way through -m's scan for the commonest tokens: a plain name, one
// of ) { } [ ] ; , a '(' right after the token before, an operator of one
// character that nothing after it in hand could lengthen, and a line end
// that is a token, with nothing but spaces before it in the block in hand.
// It tests everything before it stores anything (but the text bytes
// take_plain_name may store, which the full scan writes over), and leaves
// any other token, whole and from the same place, to the full scan. For a token it
// takes it leaves what the full scan would: the same text, kind, length,
// width, start column, gap, flags and dropped lines, the region step's
// start notes, and the same position, line, columns and line_has_code
// after it (text_spliced, which only a scan reads, every full scan sets as
// it opens its cursor).
#ifndef PLIM_TOKENS_MODERN_FAST_SCAN_H
#define PLIM_TOKENS_MODERN_FAST_SCAN_H

#include "core/limits.h"
#include "core/token.h"
#include "tokens/reader.h"
#include "tokens/scan_state.h"

// The characters that are a token alone, by the full scan's last case.
static PLIM_INLINE bool is_plain_single(int ch) {
  return ch == ')' || ch == '{' || ch == '}' || ch == '[' || ch == ']' || ch == ';' || ch == ',';
}

// The bytes skip_spaces passes over: those in hand from pos.
struct SpaceSpan {
  const unsigned char* pos;
  const unsigned char* end;
};

// Stores the name at p, when it is one of at most 32 characters that ends
// in hand before one that ends it with no read, and no module line's first
// word; returns the position after it, or null, having stored nothing but
// text bytes past the 17th, which the full scan writes over. Every text has
// room for it: it holds TOKEN_TEXT_SIZE bytes at least.
static PLIM_INLINE const unsigned char* take_plain_name(Token* t, const unsigned char* p,
                                                        const unsigned char* end) {
  static_assert(TOKEN_TEXT_SIZE >= 34);
#if defined(__SSE2__)
  if (end - p <= 32) return nullptr;
  __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  unsigned stops = run_stops(rest, CC_WORD);
  if (stops == 0) {  // a longer name: its next 16 bytes, stored as they are classified
    __m128i more = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 17));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t->text + 17), more);
    stops = run_stops(more, CC_WORD) << 16;
    if (stops == 0) return nullptr;
  }
  int n = 1 + __builtin_ctz(stops);
  int stop = p[n];
  if (!((char_classes.of[stop] & CC_ENDS_NAME) || stop == '\n')) return nullptr;
  if (n == 6 && (p[0] == 'i' || p[0] == 'e' || p[0] == 'm')) return nullptr;
  char* text = t->text;  // held: a store through it could be one to t->text
  text[0] = static_cast<char>(p[0]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 1), rest);
  text[n] = 0;
  t->kind = TK_WORD;
  t->length = t->width = n;
  return p + n;
#else
  (void)t, (void)p, (void)end;
  return nullptr;
#endif
}

// The kind the full scan gives an operator of one character followed by
// next, which cannot lengthen it (a letter, digit, '_', blank or bracket,
// in hand: no splice, digraph or comment); 0 where the full scan must read.
static PLIM_INLINE int plain_operator_kind(int ch, int next) {
  bool ends = (char_classes.of[next] & CC_WORD) || next == ' ' || next == '(' || next == ')';
  switch (ch) {
    case '~':
    case '?':
      return TK_OPERATOR;
    case '=':
    case '!':
    case '^':
    case '+':
    case '-':
    case '&':
    case '|':
    case '<':
    case '>':
      return ends ? int{TK_OPERATOR} : 0;
    case '*':
      return ends ? int{TK_STAR} : 0;
    default:
      return 0;
  }
}

// Scans the token at the input's position when it is one of the short
// way's; returns false, having changed nothing, for any other.
// A one-character token of the kind: its text, and the input after it.
static PLIM_INLINE const unsigned char* take_one_char(ScanState* sc, Token* t, int kind, int ch,
                                                      const unsigned char* p) {
  t->kind = static_cast<TokenKind>(kind);
  t->text[0] = static_cast<char>(ch);
  t->text[1] = 0;
  t->length = t->width = 1;
  sc->line_has_code = 1;
  return p + 1;
}

static PLIM_INLINE bool scan_plain_token(ScanState* sc, Token* t) {
  // -x drops comments in a loop of its own; a lone backslash marks the
  // token after it.
  if (sc->opt_strip | sc->after_lone_backslash) return false;  // one test for the two
  bool noted = sc->note_next;
  const unsigned char* begin = sc->input.pos;
  SpaceSpan span = {begin, sc->input.end};
  skip_spaces(&span);
  const unsigned char* p = span.pos;
  const unsigned char* end = span.end;
  if (p == end) return false;
  int ch = *p;
  const unsigned char* after;  // the input's position after the token
  if (char_classes.of[ch] & (CC_LETTER | CC_UNDERSCORE)) {
    after = take_plain_name(t, p, end);
    if (!after) return false;
    sc->line_has_code = 1;
  } else if (is_plain_single(ch) || (ch == '(' && p == begin)) {
    after = take_one_char(sc, t, ch, ch, p);
  } else if (ch == '\n' && !sc->opt_reformat_or_strip) {
    // Read as next_char reads a line feed in hand: the column starts again.
    after = p + 1;
    note_slow_read(sc, after, 0, column_at(sc, p));
    sc->line++;
    sc->note_next = 1;  // the next token begins a line, which the region step notes
    t->kind = TK_NEWLINE;
    t->text[0] = '\n';
    t->text[1] = 0;
    t->length = 1;
    t->width = 0;
    sc->line_has_code = 0;
  } else if (int kind = p + 1 < end ? plain_operator_kind(ch, p[1]) : 0) {
    after = take_one_char(sc, t, kind, ch, p);
  } else {
    return false;
  }
  // Where a token the region step notes begins, as the full scan notes it;
  // there a line end's read sets note_next before the token's start.
  if (noted || t->kind == TK_NEWLINE) {
    t->first_line = t->kind == TK_NEWLINE ? sc->line - 1 : sc->line;
    t->in_begin = in_offset(&sc->input, p);
    sc->start_noted = 1;
  }
  t->start_column = cap_int16(column_at(sc, p + 1));
  t->after_gap = 0;
  t->flags = p != begin ? TOKEN_AFTER_BLANK : 0;
  t->dropped_lines = 0;
  sc->input.pos = after;
  return true;
}

// first_visible with the tabs in hand read by read_tab_in_hand: the same
// reads, without a call per tab, for -m's full scan, where many tokens
// follow the tabs that indent them.
template <class C>
static PLIM_INLINE int first_visible_past_tabs(C* c) {
  int ch;
  do {
    skip_spaces(c);
    if (c->pos != c->end && *c->pos == '\t' && c->end - c->pos > 1) {
      read_tab_in_hand(c);
      ch = '\t';
      continue;
    }
    ch = next_char(c);
  } while (char_class(ch) & CC_BLANK);
  c->token->start_column = column_now(c);
  return ch;
}

#endif
