#include "tokens/scanner.h"

#include <cstring>

int16_t input_column = 0;
int16_t input_tab_width = 8;

// Column before the last read, so that a character given back gives back
// its column too.
static int16_t column_before_read = 0;
// A preprocessor line ended inside a block comment: the next token is the
// rest of that comment.
static int comment_continues = 0;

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

struct CharClassTable {
  uint16_t of[256];
};

static constexpr CharClassTable make_char_classes() {
  CharClassTable t{};
  for (int c = 0; c < 256; c++)
    t.of[c] = CC_PLAIN_BLOCK | CC_PLAIN_LINE | CC_PLAIN_STRING | CC_PLAIN_DIRECTIVE;
  const int slow[] = {'\n', '\t', '\r', IN_CTRL_Z};
  for (int c : slow) t.of[c] = CC_READ_SLOW;
  t.of[0] = 0;
  t.of['*'] &= ~(CC_PLAIN_BLOCK | CC_PLAIN_DIRECTIVE);
  t.of['"'] &= ~(CC_PLAIN_STRING | CC_PLAIN_DIRECTIVE);
  t.of['\''] &= ~CC_PLAIN_DIRECTIVE;
  t.of['\\'] &= ~(CC_PLAIN_STRING | CC_PLAIN_DIRECTIVE);
  t.of['/'] &= ~CC_PLAIN_DIRECTIVE;
  for (int c = 'A'; c <= 'Z'; c++) t.of[c] |= CC_LETTER;
  for (int c = 'a'; c <= 'z'; c++) t.of[c] |= CC_LETTER;
  for (int c = '0'; c <= '9'; c++) t.of[c] |= CC_DIGIT;
  t.of['_'] |= CC_UNDERSCORE;
  t.of[' '] |= CC_BLANK;
  t.of['\t'] |= CC_BLANK;
  return t;
}

static constexpr CharClassTable char_classes = make_char_classes();

// Class bits of ch; IN_END has none.
static inline int char_class(int ch) {
  return ch >= 0 ? char_classes.of[ch] : 0;
}

static inline bool is_word_char(int ch) { return char_class(ch) & CC_WORD; }

// Comments, literals and preprocessor lines stop storing at 798 characters,
// leaving room for a closing character and the terminator.
enum { TEXT_GUARD = 798, TEXT_MAX = TOKEN_TEXT_SIZE - 1 };

static inline int stored(const Token* t) {
  return static_cast<int>(t->text_end - t->text);
}

static inline bool guard_holds(const Token* t) { return stored(t) >= TEXT_GUARD; }

static inline void store(Token* t, int ch) { *t->text_end++ = static_cast<char>(ch); }

// Inside comments, literals and preprocessor lines a NUL byte is not kept:
// the text is terminated, and a NUL in it would hide the rest of the token.
static inline void store_visible(Token* t, int ch) {
  if (ch != 0) store(t, ch);
}

static inline void finish(Token* t, TokenKind kind) {
  t->kind = kind;
  *t->text_end++ = 0;
}

void scanner_reset() {
  input_column = 0;
  column_before_read = 0;
  comment_continues = 0;
}

static inline int16_t column_after(int16_t column, int n) {
  int c = column + n;
  return static_cast<int16_t>(c < INT16_MAX ? c : INT16_MAX);
}

// read_char for a character that needs a step: a refill, a carriage
// return, a Ctrl-Z, a tab or a line end.
static int next_char_slow(InStream* input) {
  int column = column_after(input_column, 1);
  int ch = in_getc(input);
  if (ch == '\t' && input_tab_width > 0) {
    int w = input_tab_width;
    column = (column + w - 1) / w * w;
    if (column > INT16_MAX) column = INT16_MAX;
  }
  if (ch == '\n') column = 0;
  input_column = static_cast<int16_t>(column);
  return ch;
}

// The per-character path of every scanning loop, kept inline.
static inline __attribute__((always_inline)) int next_char(InStream* input) {
  column_before_read = input_column;
  if (input->pos != input->end) {
    int c = *input->pos;
    if (!(char_classes.of[c] & CC_READ_SLOW)) {
      input->pos++;
      input_column = column_after(input_column, 1);
      return c;
    }
  }
  return next_char_slow(input);
}

int read_char(InStream* input) { return next_char(input); }

// Takes the characters of class `plain` that follow in the block in hand,
// storing them while fewer than `limit` are stored: the same as reading and
// storing them one at a time, at the cost of one scan. The next read then
// delivers the first character that is not taken.
static inline int take_run(Token* t, InStream* in, int plain, int limit) {
  const unsigned char* from = in->pos;
  const unsigned char* end = in->end;
  if (from == end || !(char_classes.of[*from] & plain)) return 0;  // nothing to take
  int room = limit - stored(t);
  if (room <= 0) return 0;
  if (end - from > room) end = from + room;
  const unsigned char* p = from;
  while (p < end && (char_classes.of[*p] & plain)) p++;
  int n = static_cast<int>(p - from);
  memcpy(t->text_end, from, static_cast<size_t>(n));
  t->text_end += n;
  in->pos = p;
  input_column = column_after(input_column, n);
  return n;
}

// Skips the spaces that follow, as reading them one at a time would.
static inline void skip_spaces(InStream* in) {
  const unsigned char* p = in->pos;
  while (p < in->end && *p == ' ') p++;
  input_column = column_after(input_column, static_cast<int>(p - in->pos));
  in->pos = p;
}

// Returns ch to the input, with its column.
static void give_back(InStream* input, int ch) {
  in_ungetc(input, ch);
  input_column = column_before_read;
}

// Word: letters, digits and '_'. One longer than the text holds is an error.
static void scan_word(Token* t, InStream* in, int ch) {
  store(t, ch);
  take_run(t, in, CC_WORD, TEXT_MAX);
  ch = next_char(in);
  while (is_word_char(ch)) {
    if (stored(t) >= TEXT_MAX) return finish(t, TK_ERROR);
    store(t, ch);
    take_run(t, in, CC_WORD, TEXT_MAX);
    ch = next_char(in);
  }
  give_back(in, ch);
  finish(t, TK_WORD);
}

// Number: runs on over letters, digits and '.', and over a sign right after
// an 'e' or 'E'. ch is its first character (a digit, or the '.' before one).
static void scan_number(Token* t, InStream* in, int ch) {
  for (;;) {
    if (stored(t) >= TEXT_MAX) return finish(t, TK_ERROR);
    store(t, ch);
    ch = next_char(in);
    if (ch == 'e' || ch == 'E') {
      if (stored(t) >= TEXT_MAX) return finish(t, TK_ERROR);
      store(t, ch);
      ch = next_char(in);
      if (ch == '+' || ch == '-') continue;
    }
    if (char_class(ch) & (CC_LETTER | CC_DIGIT) || ch == '.') continue;
    give_back(in, ch);
    return finish(t, TK_NUMBER);
  }
}

// A '.' starts a number when a digit follows, else a run of dots.
static void scan_dot(Token* t, InStream* in) {
  int ch = next_char(in);
  give_back(in, ch);
  if (char_class(ch) & CC_DIGIT) return scan_number(t, in, '.');
  store(t, '.');
  ch = next_char(in);
  while (ch == '.') {
    if (stored(t) >= TEXT_MAX) return finish(t, TK_ERROR);
    store(t, ch);
    ch = next_char(in);
  }
  give_back(in, ch);
  finish(t, TK_DOT);
}

// Block comment body from ch, the character after "/*" (or the first
// character of a comment's rest), through the first "*/".
static void scan_block_comment_body(Token* t, InStream* in, int ch) {
  for (;;) {
    if (ch == IN_END || guard_holds(t)) return finish(t, TK_ERROR);
    if (ch == '*') {
      int second = next_char(in);
      if (second == '/') {
        store(t, '*');
        store(t, '/');
        return finish(t, TK_BLOCK_COMMENT);
      }
      give_back(in, second);
    }
    store_visible(t, ch);
    take_run(t, in, CC_PLAIN_BLOCK, TEXT_GUARD);
    ch = next_char(in);
  }
}

// '/', "/=", a line comment or a block comment.
static void scan_slash(Token* t, InStream* in) {
  store(t, '/');
  int ch = next_char(in);
  if (ch == '=') {
    store(t, ch);
    return finish(t, TK_OPERATOR);
  }
  if (ch == '/') {
    store(t, ch);
    for (;;) {
      ch = next_char(in);
      if (ch == IN_END || guard_holds(t)) return finish(t, TK_ERROR);
      if (ch == '\n') return finish(t, TK_LINE_COMMENT);
      store_visible(t, ch);
      take_run(t, in, CC_PLAIN_LINE, TEXT_GUARD);
    }
  }
  if (ch == '*') {
    store(t, ch);
    return scan_block_comment_body(t, in, next_char(in));
  }
  give_back(in, ch);
  finish(t, TK_OPERATOR);
}

// String literal: up to the next '"' that a backslash does not escape.
static void scan_string(Token* t, InStream* in) {
  int escaped = 0;
  store(t, '"');
  int ch = next_char(in);
  for (;;) {
    if (ch == '"' && !escaped) {
      store(t, ch);
      return finish(t, TK_STRING);
    }
    if (ch == IN_END || guard_holds(t)) return finish(t, TK_ERROR);
    escaped = ch == '\\' && !escaped;
    store_visible(t, ch);
    if (!escaped) take_run(t, in, CC_PLAIN_STRING, TEXT_GUARD);
    ch = next_char(in);
  }
}

// Character literal: the closing quote is stored after the guard test.
static void scan_char(Token* t, InStream* in) {
  int escaped = 0;
  store(t, '\'');
  int ch = next_char(in);
  for (;;) {
    if (ch == IN_END || guard_holds(t)) return finish(t, TK_ERROR);
    store_visible(t, ch);
    if (ch == '\'' && !escaped) return finish(t, TK_CHAR);
    escaped = ch == '\\' && !escaped;
    ch = next_char(in);
  }
}

// '+', '-', '&', '|' and what may follow them.
static void scan_plus_minus_and_or(Token* t, InStream* in, int first) {
  TokenKind kind = TK_OPERATOR;
  store(t, first);
  int ch = next_char(in);
  if (ch == '>' && first == '-') {
    kind = TK_ARROW;
    store(t, ch);
  } else if (ch == first) {
    store(t, ch);
    if (first == '+' || first == '-') kind = TK_INCDEC;
  } else if (ch == '=') {
    store(t, ch);
  } else {
    give_back(in, ch);
  }
  finish(t, kind);
}

static void scan_colon(Token* t, InStream* in) {
  TokenKind kind = TK_COLON;
  store(t, ':');
  int ch = next_char(in);
  if (ch == ':') {
    store(t, ch);
    kind = TK_SCOPE;
  } else {
    give_back(in, ch);
  }
  finish(t, kind);
}

// '<', '>', "<=", ">=", "<<", ">>", "<<=", ">>=".
static void scan_less_greater(Token* t, InStream* in, int first) {
  store(t, first);
  int ch = next_char(in);
  if (ch == '=') {
    store(t, ch);
  } else if (ch == first) {
    store(t, ch);
    ch = next_char(in);
    if (ch == '=')
      store(t, ch);
    else
      give_back(in, ch);
  } else {
    give_back(in, ch);
  }
  finish(t, TK_OPERATOR);
}

// '=', '!', '^', '%', each alone or followed by '='.
static void scan_with_equals(Token* t, InStream* in, int first) {
  store(t, first);
  int ch = next_char(in);
  if (ch == '=')
    store(t, ch);
  else
    give_back(in, ch);
  finish(t, TK_OPERATOR);
}

static void scan_star(Token* t, InStream* in) {
  TokenKind kind = TK_STAR;
  store(t, '*');
  int ch = next_char(in);
  if (ch == '=') {
    store(t, ch);
    kind = TK_OPERATOR;
  } else {
    give_back(in, ch);
  }
  finish(t, kind);
}

// Where a preprocessor line stands in the C++ text it carries, so that a
// block comment still open at its end is known.
enum LineState { IN_CODE, IN_STRING, IN_CHAR, IN_BLOCK, IN_LINE_COMMENT };

struct LineTracker {
  LineState state;
  int prev;  // previous character in this state, 0 when none counts
};

static void track_line_char(LineTracker* lt, int ch) {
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
static void scan_preprocessor(Token* t, InStream* in) {
  LineTracker lt = {IN_CODE, 0};
  store(t, '#');
  int ch;
  for (;;) {
    ch = next_char(in);
    if (ch == '\n' || ch == IN_END) break;
    if (guard_holds(t)) {
      give_back(in, ch);  // the rest of the line is scanned as tokens
      break;
    }
    if (ch == 0) continue;
    store(t, ch);
    track_line_char(&lt, ch);
    // Plain characters change no tracking state; what follows them sees
    // no '/', '*' or backslash before it.
    if (take_run(t, in, CC_PLAIN_DIRECTIVE, TEXT_GUARD) > 0) lt.prev = 0;
  }
  // At the end of the input the line simply ends, whatever it holds.
  comment_continues = lt.state == IN_BLOCK && ch != IN_END;
  finish(t, TK_PREPROCESSOR);
}

// The rest of a block comment that opened on a preprocessor line, from its
// first non-blank character.
static void scan_comment_rest(Token* t, InStream* in) {
  int ch;
  do {
    skip_spaces(in);
    ch = next_char(in);
    t->start_column = input_column;
  } while (char_class(ch) & CC_BLANK);
  scan_block_comment_body(t, in, ch);
}

void scan_token(Token* token, InStream* input) {
  Token* t = token;
  t->text_end = t->text;
  t->text[0] = 0;
  if (comment_continues) {
    comment_continues = 0;
    return scan_comment_rest(t, input);
  }
  int ch;
  do {
    skip_spaces(input);
    ch = next_char(input);
    t->start_column = input_column;
  } while (char_class(ch) & CC_BLANK);

  int kind = ch;
  if (char_class(ch) & CC_LETTER) kind = 'a';
  if (char_class(ch) & CC_DIGIT) kind = '0';
  switch (kind) {
    case 'a':
    case '_':
      return scan_word(t, input, ch);
    case '.':
      return scan_dot(t, input);
    case '0':
      return scan_number(t, input, ch);
    case '/':
      return scan_slash(t, input);
    case '"':
      return scan_string(t, input);
    case '\'':
      return scan_char(t, input);
    case '~':
    case '?':
      store(t, ch);
      return finish(t, TK_OPERATOR);
    case '+':
    case '-':
    case '&':
    case '|':
      return scan_plus_minus_and_or(t, input, ch);
    case ':':
      return scan_colon(t, input);
    case '<':
    case '>':
      return scan_less_greater(t, input, ch);
    case '=':
    case '!':
    case '^':
    case '%':
      return scan_with_equals(t, input, ch);
    case '*':
      return scan_star(t, input);
    case '#':
      return scan_preprocessor(t, input);
    case IN_END:
      return finish(t, TK_EOF);
    default:
      store(t, ch);  // a NUL byte leaves the text empty
      return finish(t, static_cast<TokenKind>(ch));
  }
}
