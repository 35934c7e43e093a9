// The default mode's token rules, frozen: what plim has always read as a
// token. -m reads most tokens alike and uses these rules too; where a
// rule reads more under -m, the mode member that adds it is asked in the
// rule (digraphs in scan_colon, say). -m's own rules are in modern_scan.cc.
#ifndef PLIM_TOKENS_DEFAULT_SCAN_H
#define PLIM_TOKENS_DEFAULT_SCAN_H

#include "tokens/reader.h"

// The steps of each token class below are inlined into the mode's scan,
// one function in the end, so that the cursor never leaves the registers.

// Word: letters, digits and '_'. One longer than the text holds is an error.
template <class C>
static PLIM_INLINE void scan_word(C* c, int ch) {
  store(c, ch);
  take_run(c, CC_WORD, text_max(c));
  // Most words end before a character that reading and giving back would
  // leave where it is: the word is done without that round trip.
  if (stops_before(c, CC_ENDS_WORD)) return finish(c, TK_WORD);
  ch = next_char(c);
  while (is_word_char(ch)) {
    if (!room_for_one(c)) return finish(c, TK_ERROR);
    store(c, ch);
    take_run(c, CC_WORD, text_max(c));
    ch = next_char(c);
  }
  give_back(c, ch);
  finish(c, TK_WORD);
}

// Number: runs on over letters, digits and '.', and over a sign right after
// an 'e' or 'E'. ch is its first character (a digit, or the '.' before one).
template <class C>
static PLIM_INLINE void scan_number(C* c, int ch) {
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
static PLIM_INLINE void scan_dot(C* c) {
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
static PLIM_INLINE void scan_block_comment_body(C* c, int ch) {
  if constexpr (C::Mode::splices_inside_tokens) {
    // Each character is stored before the next is read, so that the bytes
    // of a splice that the reader takes out land between them: '*', a
    // splice, '/' closes the comment.
    for (;;) {
      if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
      store_visible(c, ch);
      if (ch == '*') {
        ch = next_char(c);
        if (ch == '/') {
          store(c, ch);
          return finish(c, TK_BLOCK_COMMENT);
        }
        continue;
      }
      take_run(c, CC_PLAIN_BLOCK, text_guard(c));
      ch = next_char(c);
    }
  }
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
    take_run(c, CC_PLAIN_BLOCK, text_guard(c));
    ch = next_char(c);
  }
}

// Whether the text stored so far ends with a backslash, blanks, tabs, form
// feeds and vertical tabs after it allowed: with the line end that follows,
// a line splice, as compilers read one.
template <class C>
static PLIM_INLINE bool ends_in_splice(const C* c) {
  const char* p = c->to;
  const char* begin = c->text;
  while (p > begin && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\f' || p[-1] == '\v')) p--;
  return p > begin && p[-1] == '\\';
}

// A line comment or directive that the input's end closes
// (input_end_closes_line). A splice that the end followed joined no line:
// the line end it took is not the token's, just as the line end written
// after the token is not.
template <class C>
static PLIM_INLINE void finish_at_end(C* c, TokenKind kind) {
  if (stored(c) > 0 && c->to[-1] == '\n') c->to--;
  finish(c, kind);
}

// '/', "/=", a line comment or a block comment.
template <class C>
static PLIM_INLINE void scan_slash(C* c) {
  using Mode = typename C::Mode;
  store(c, '/');
  int ch = next_char(c);
  if (ch == '=') {
    store(c, ch);
    return finish(c, TK_OPERATOR);
  }
  if (ch == '/') {
    store(c, ch);
    for (;;) {
      // A LF with a CR after it ends one line where it splices.
      int raw = Mode::splices_inside_tokens ? peek(c, 0) : 0;
      ch = next_char(c);
      if (ch == IN_END && Mode::input_end_closes_line) return finish_at_end(c, TK_LINE_COMMENT);
      if (ch == IN_END || guard_holds(c)) return finish(c, TK_ERROR);
      if (ch == '\n' && !(Mode::continued_line_comments && ends_in_splice(c)))
        return finish(c, TK_LINE_COMMENT);
      store_visible(c, ch);
      if constexpr (Mode::splices_inside_tokens)
        if (ch == '\n' && raw == '\n' && peek(c, 0) == '\r') store(c, next_byte(c));
      take_run(c, CC_PLAIN_LINE, text_guard(c));
    }
  }
  if (ch == '*') {
    store(c, ch);
    return scan_block_comment_body(c, next_char(c));
  }
  give_back(c, ch);
  finish(c, TK_OPERATOR);
}

// A quote left open at its line end, or at the input's end, where
// unclosed_quotes_end_at_line_end: the token ends there, without the blanks
// before the line end, which it takes with it.
template <class C>
static PLIM_INLINE bool ends_unclosed(C* c, int ch) {
  if (!C::Mode::unclosed_quotes_end_at_line_end || (ch != '\n' && ch != IN_END)) return false;
  while (stored(c) > 0 && (c->to[-1] == ' ' || c->to[-1] == '\t')) c->to--;
  finish(c, TK_UNCLOSED);
  return true;
}

// String literal body, after its opening quote: up to the next '"' that a
// backslash does not escape, stored. Returns false when it does not close,
// the token finished as TK_ERROR (or TK_UNCLOSED).
template <class C>
static PLIM_INLINE bool scan_string_body(C* c) {
  int escaped = 0;
  int ch = next_char(c);
  for (;;) {
    if (ch == '"' && !escaped) {
      store(c, ch);
      return true;
    }
    if (ends_unclosed(c, ch)) return false;
    if (ch == IN_END || guard_holds(c)) {
      finish(c, TK_ERROR);
      return false;
    }
    escaped = ch == '\\' && !escaped;
    store_visible(c, ch);
    if (!escaped) take_run(c, CC_PLAIN_STRING, text_guard(c));
    ch = next_char(c);
  }
}

template <class C>
static PLIM_INLINE void scan_string(C* c) {
  store(c, '"');
  if (scan_string_body(c)) finish(c, TK_STRING);
}

// Character literal body, after its opening quote; the closing quote is
// stored after the guard test. Returns false as scan_string_body does.
template <class C>
static PLIM_INLINE bool scan_char_body(C* c) {
  int escaped = 0;
  int ch = next_char(c);
  for (;;) {
    if (ends_unclosed(c, ch)) return false;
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
static PLIM_INLINE void scan_char(C* c) {
  store(c, '\'');
  if (scan_char_body(c)) finish(c, TK_CHAR);
}

// '+', '-', '&', '|' and what may follow them; "->*" with
// member_pointer_operators.
template <class C>
static PLIM_INLINE void scan_plus_minus_and_or(C* c, int first) {
  TokenKind kind = TK_OPERATOR;
  store(c, first);
  int ch = next_char(c);
  if (ch == '>' && first == '-') {
    kind = TK_ARROW;
    store(c, ch);
    if constexpr (C::Mode::member_pointer_operators) {
      ch = next_char(c);
      if (ch == '*')
        store(c, ch);
      else
        give_back(c, ch);
    }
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

// ':', "::", and with digraphs ":>".
template <class C>
static PLIM_INLINE void scan_colon(C* c) {
  TokenKind kind = TK_COLON;
  store(c, ':');
  int ch = next_char(c);
  if (ch == ':') {
    store(c, ch);
    kind = TK_SCOPE;
  } else if (C::Mode::digraphs && ch == '>') {
    store(c, ch);
    kind = TK_OPERATOR;
  } else {
    give_back(c, ch);
  }
  finish(c, kind);
}

// '<', '>', "<=", ">=", "<<", ">>", "<<=", ">>="; "<=>" with
// three_way_comparison; the digraphs "<:" and "<%" with digraphs, where
// "<::" not followed by ':' or '>' is '<' and "::", as in a<::b>.
template <class C>
static PLIM_INLINE void scan_less_greater(C* c, int first) {
  using Mode = typename C::Mode;
  store(c, first);
  int ch = next_char(c);
  if (ch == '=') {
    store(c, ch);
    if (Mode::three_way_comparison && first == '<') {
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
  } else if (Mode::digraphs && first == '<' && ch == ':') {
    int after = peek_char(c, 1);
    if (peek_char(c, 0) == ':' && after != ':' && after != '>')
      give_back(c, ch);
    else
      store(c, ch);
  } else if (Mode::digraphs && first == '<' && ch == '%') {
    store(c, ch);
  } else {
    give_back(c, ch);
  }
  finish(c, TK_OPERATOR);
}

// '=', '!', '^', '%', each alone or followed by '='.
template <class C>
static PLIM_INLINE void scan_with_equals(C* c, int first) {
  store(c, first);
  int ch = next_char(c);
  if (ch == '=')
    store(c, ch);
  else
    give_back(c, ch);
  finish(c, TK_OPERATOR);
}

template <class C>
static PLIM_INLINE void scan_star(C* c) {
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

static PLIM_INLINE void track_line_char(LineTracker* lt, int ch) {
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

// With continued_directives a directive goes on past a line end that a
// backslash splices, or that a block comment opened in it spans: the
// logical line is one token.
template <class C>
static PLIM_INLINE bool directive_continues(const C* c, const LineTracker* lt) {
  return C::Mode::continued_directives && (lt->state == IN_BLOCK || ends_in_splice(c));
}

// Preprocessor line: the rest of the line after its '#' (stored), its
// newline consumed.
template <class C>
static PLIM_INLINE void scan_directive_rest(C* c) {
  using Mode = typename C::Mode;
  LineTracker lt = {IN_CODE, 0};
  int ch;
  for (;;) {
    ch = next_char(c);
    if (ch == IN_END) {
      // A comment left open in a directive that continues is as unclosed
      // as any.
      if (Mode::continued_directives && lt.state == IN_BLOCK) return finish(c, TK_ERROR);
      if (Mode::input_end_closes_line) return finish_at_end(c, TK_PREPROCESSOR);
      break;
    }
    if (ch == '\n') {
      if (!directive_continues(c, &lt)) break;
      lt.prev = 0;  // a "*/" or "//" is never split over lines
    }
    if (guard_holds(c)) {
      if (Mode::texts_grow) return finish(c, TK_ERROR);  // past TOKEN_TEXT_LIMIT
      give_back(c, ch);  // the rest of the line is scanned as tokens
      break;
    }
    if (ch == 0 && !Mode::nul_is_a_byte) continue;
    store(c, ch);
    track_line_char(&lt, ch);
    // Plain characters change no tracking state; what follows them sees
    // no '/', '*' or backslash before it.
    if (take_run(c, CC_PLAIN_DIRECTIVE, text_guard(c)) > 0) lt.prev = 0;
  }
  // At the end of the input the line simply ends, whatever it holds.
  c->scan->comment_continues = lt.state == IN_BLOCK && ch != IN_END;
  finish(c, TK_PREPROCESSOR);
}

template <class C>
static PLIM_INLINE void scan_preprocessor(C* c) {
  store(c, '#');
  scan_directive_rest(c);
}

// The rest of a block comment that opened on a preprocessor line, from its
// first non-blank character.
template <class C>
static PLIM_INLINE void scan_comment_rest(C* c) {
  scan_block_comment_body(c, first_visible(c));
}

#endif
