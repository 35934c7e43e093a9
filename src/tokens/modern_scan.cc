// -m's scan: the tokens of today's C++, each rule under the member of
// ModernMode that names it (pp-numbers, literals with their encoding
// prefixes, raw strings and user-defined suffixes, ".*", digraphs, names
// with '$', UTF-8 and \u escapes, a directive only where a line's code
// begins, module lines, splices, quotes left open), and one switch on the
// token's first character. The reader takes splices out inside tokens
// (take_splices), so the rules read the characters a compiler reads. The
// tokens it reads as the default mode does go through the rules of
// default_scan.h.
#include "tokens/region_marker.h"
#include "tokens/default_scan.h"
#include "tokens/modern_fast_scan.h"
#include "tokens/scanner.h"
#include "tokens/utf8_names.h"

static PLIM_INLINE bool is_ascii_name_char(int ch) { return ch >= 0 && (char_classes.of[ch] & CC_WORD); }

static inline int hex_value(int ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f') return (ch | 0x20) - 'a' + 10;
  return -1;
}

// The code point of the \u or \U escape at a backslash that the character
// k places on follows, as compilers read one: four hex digits after u,
// eight after U, splices between. -1 when the digits are not there: then
// the backslash is a token alone, and the u and what follows it are read
// after it. 0 when they name a character that no escape may name (a basic
// one but $, @ and `, or a surrogate): the escape is still read whole.
template <class C>
static __attribute__((noinline)) int64_t escape_code_point(C* c, int k) {
  int kind = peek_char(c, k);
  int digits = kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
  if (digits == 0) return -1;
  int64_t cp = 0;
  for (int i = 1; i <= digits; i++) {
    int v = hex_value(peek_char(c, k + i));
    if (v < 0) return -1;
    cp = cp << 4 | v;
  }
  if (cp < 0xA0) return cp == '$' || cp == '@' || cp == '`' ? cp : 0;
  return cp >= 0xD800 && cp <= 0xDFFF ? 0 : cp;
}

// Whether a name (or a pp-number, or a literal's suffix) goes on over the
// escape at a backslash that the character k places on follows: one of a
// character an escape may name, but @, ` or a Unicode blank, as over UTF-8
// characters. Elsewhere the name ends before the backslash.
template <class C>
static PLIM_INLINE bool escape_continues_name(C* c, int k) {
  int after = peek_char(c, k);
  if (after != 'u' && after != 'U') return false;
  int64_t cp = on_copy_value(c, [k](C* x) { return escape_code_point(x, k); });
  return cp > 0 && cp != '@' && cp != '`' && (cp > UINT32_MAX || !is_unicode_blank(static_cast<uint32_t>(cp)));
}

// The length of the UTF-8 character whose first byte, lead, was read last
// and whose other bytes follow in the input as they stand, when compilers
// go on with a name over it (any whole character but a Unicode blank);
// with may_begin, only when a name may begin with it. 0 otherwise. Its
// other bytes start after places after the byte read last.
template <class C>
static __attribute__((noinline)) int utf8_name_length_read(C* c, int lead, bool may_begin, int after) {
  unsigned char bytes[4] = {static_cast<unsigned char>(lead), 0, 0, 0};
  int n = 1;
  while (n < 4 && peek(c, after + n - 1) >= 0) {
    bytes[n] = static_cast<unsigned char>(peek(c, after + n - 1));
    n++;
  }
  uint32_t cp = 0;
  int length = utf8_decode(bytes, n, &cp);
  if (length == 0 || is_unicode_blank(cp) || (may_begin && !may_begin_name(cp))) return 0;
  return length;
}

// utf8_name_length_read on a copy of the cursor, which keeps the cursor's
// address in the scan (on_copy).
template <class C>
static PLIM_INLINE int utf8_name_length(C* c, int lead, bool may_begin, int after = 0) {
  return on_copy_value(c, [=](C* k) { return utf8_name_length_read(k, lead, may_begin, after); });
}

// Stores the rest of the UTF-8 character whose length bytes begin with the
// byte stored last.
template <class C>
static PLIM_INLINE void store_rest_of_character(C* c, int length) {
  for (int i = 1; i < length; i++) store(c, next_char(c));
}

// Reads the rest of a name, storing it, and returns the first character
// after it (read, not given back), or NO_ROOM when the text cannot grow.
// A name goes on over letters, digits, '_', '$', \u escapes
// (escape_continues_name) and whole UTF-8 characters but the Unicode blanks.
enum { NO_ROOM = -2 };
template <class C>
static PLIM_INLINE int take_name_rest(C* c) {
  for (;;) {
    take_run(c, CC_WORD, text_max(c));
    int ch = next_char(c);
    int length = 1;
    if (ch >= 0x80 && C::Mode::extended_names) length = utf8_name_length(c, ch, false);
    bool part = is_ascii_name_char(ch) || ch == '$' || (ch >= 0x80 && length > 0) ||
                (ch == '\\' && escape_continues_name(c, 0));
    if (!part) return ch;
    if (!room_for_one(c) || stored(c) + length > text_max(c)) return NO_ROOM;
    store(c, ch);
    store_rest_of_character(c, length);
  }
}

// Whether the text stored so far is word, a splice's bytes in it left out.
template <class C>
static PLIM_INLINE bool text_is(const C* c, const char* word) {
  size_t n = strlen(word);
  if (!text_spliced(c)) return static_cast<size_t>(stored(c)) == n && memcmp(c->text, word, n) == 0;
  const char* p = c->text;
  const char* to = c->to;
  auto past_splices = [to](const char* q) {
    while (q + 1 < to && q[0] == '\\' && q[1] == '\n') q += 2;
    return q;
  };
  for (size_t i = 0; i < n; i++, p++) {
    p = past_splices(p);
    if (p == to || *p != word[i]) return false;
  }
  return past_splices(p) == to;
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

// Whether one of the library's suffixes (as in operator""h) stands at the
// cursor, whole: no ASCII letter, digit or '_' follows it.
template <class C>
static __attribute__((noinline)) bool library_suffix_follows(C* c) {
  static const char* const library[] = {"s", "sv", "h", "min", "ms", "us", "ns",
                                        "il", "i", "if", "d", "y"};
  for (const char* name : library) {
    int n = static_cast<int>(strlen(name));
    int k = 0;
    while (k < n && peek_char(c, k) == name[k]) k++;
    if (k == n && !is_ascii_name_char(peek_char(c, n))) return true;
  }
  return false;
}

// Whether the name the cursor stands at, after a string or character
// literal, is a suffix of it, as compilers join one: it starts with '_', a
// \u escape or a UTF-8 character, or it is one of the library's, whole
// when no ASCII letter, digit or '_' follows it. Any other name is a token
// of its own there. The library's all begin with a letter, so anything
// else after a literal is told at once.
template <class C>
static PLIM_INLINE bool suffix_follows(C* c) {
  int first = peek_char(c, 0);
  if (first == '_') return true;
  if (first == '\\') return escape_continues_name(c, 1);
  if (first >= 0x80) return peek(c, 0) == first && utf8_name_length(c, first, false, 1) > 0;
  if (first < 0 || !(char_classes.of[first] & CC_LETTER)) return false;
  return on_copy_value(c, [](C* k) { return library_suffix_follows(k); });
}

// A user-defined-literal suffix right after a literal belongs to it; then
// the literal is finished with kind.
template <class C>
static PLIM_INLINE void finish_literal(C* c, TokenKind kind) {
  if (!C::Mode::literal_suffixes || !suffix_follows(c)) return finish(c, kind);
  int ch = next_char(c);
  int length = ch >= 0x80 ? utf8_name_length(c, ch, false) : 1;
  if (!room_for_one(c) || stored(c) + length > text_max(c)) return finish(c, TK_ERROR);
  store(c, ch);
  store_rest_of_character(c, length);
  ch = take_name_rest(c);
  if (ch == NO_ROOM) return finish(c, TK_ERROR);
  give_back(c, ch);
  finish(c, kind);
}

// The characters a raw string's delimiter may hold: letters, digits and
// the punctuation of the basic character set, quotes included; not a
// blank, a parenthesis, a backslash or a control character.
static bool is_delimiter_char(int ch) {
  return ch >= 0 && ((char_classes.of[ch] & CC_WORD) || (ch != 0 && strchr(".{}[]#<>%:;?*+-/^&|~!=,\"'", ch)));
}

// Raw string, after R" (and any prefix) stored: the delimiter, '(', and
// everything through the first ')' delimiter '"', read as it stands (a
// carriage return kept, splices left in place). Where no '(' ends a
// delimiter of at most 16 characters, the text through the next '"' is the
// token, as compilers read it. Returns false when the input ends first. A
// raw string that holds a line end is written byte for byte
// (TOKEN_VERBATIM).
template <class C>
static __attribute__((noinline)) bool read_raw_string(C* c) {
  static_assert(C::Mode::raw_strings);
  int n = 0;
  while (n <= 16 && is_delimiter_char(peek(c, n))) n++;
  bool good = n <= 16 && peek(c, n) == '(';
  char delimiter[17];
  for (int i = 0; good && i <= n; i++) {
    int ch = next_byte(c);
    delimiter[i] = static_cast<char>(ch);
    store(c, ch);
  }
  int open = stored(c);  // the body starts here
  for (;;) {
    int ch = next_byte(c);
    if (ch == IN_END || guard_holds(c)) return false;
    store_visible(c, ch);
    if (ch == '\n') c->token->flags |= TOKEN_VERBATIM;
    if (ch == '"') {
      if (!good) return true;
      int close = stored(c) - n - 2;  // where ")delimiter" would start
      if (close >= open && c->text[close] == ')' && memcmp(c->text + close + 1, delimiter, static_cast<size_t>(n)) == 0)
        return true;
    } else {
      take_run(c, CC_PLAIN_STRING, text_guard(c));
    }
  }
}

template <class C>
static PLIM_INLINE void scan_raw_string(C* c) {
  bool closed = false;
  on_copy(c, [&closed](C* k) { closed = read_raw_string(k); });
  if (!closed) return finish(c, TK_ERROR);
  finish_literal(c, TK_STRING);
}

// What follows a word that begins a line's code makes a module line, as
// compilers read one: past blanks, splices and block comments on its
// logical line, after "import" a header name, a name, a string or a ':'
// that is not "::"; after "module" a name, ':' or ';'; after "export",
// "import" or "module" followed so.
template <class C>
static int ahead_past_blanks(C* c, Ahead* a) {
  for (;;) {
    int b = ahead_char(c, a);
    if (b == ' ' || b == '\t' || b == '\f' || b == '\v' || b == 0) {
      a->raw++;
      continue;
    }
    if (b != '/') return b;
    Ahead star = {a->raw + 1};
    if (ahead_char(c, &star) != '*') return b;
    // A block comment, whatever its lines: to its "*/", or the input's end.
    star.raw++;
    for (int last = 0;; star.raw++) {
      int d = ahead_char(c, &star);
      if (d < 0) return -1;
      if (last == '*' && d == '/') break;
      last = d;
    }
    a->raw = star.raw + 1;
  }
}

// Whether b, at a, may begin a name: a backslash only as a \u or \U
// escape, as scan_backslash reads one.
template <class C>
static bool may_begin_module_name(C* c, const Ahead* a, int b) {
  if (b == '\\') {
    Ahead next = {a->raw + 1};
    int after = ahead_char(c, &next);
    return after == 'u' || after == 'U';
  }
  return (b >= 0 && (char_classes.of[b] & (CC_LETTER | CC_UNDERSCORE))) || b == '$' || b >= 0x80;
}

template <class C>
static __attribute__((noinline)) bool module_line_follows_read(C* c, bool is_export, bool is_import) {
  Ahead a = {0};
  int b = ahead_past_blanks(c, &a);
  if (is_export) {
    char word[8];
    int n = 0;
    while (is_ascii_name_char(b) && n < 7) {
      word[n++] = static_cast<char>(b);
      a.raw++;
      b = ahead_char(c, &a);
    }
    if (is_ascii_name_char(b)) return false;
    word[n] = 0;
    is_import = strcmp(word, "import") == 0;
    if (!is_import && strcmp(word, "module") != 0) return false;
    b = ahead_past_blanks(c, &a);
  }
  bool colon = false;
  if (b == ':') {
    Ahead next = {a.raw + 1};
    colon = ahead_char(c, &next) != ':';
  }
  if (is_import) return b == '<' || b == '"' || may_begin_module_name(c, &a, b) || colon;
  return may_begin_module_name(c, &a, b) || colon || b == ';';
}

template <class C>
static PLIM_INLINE bool module_line_follows(C* c, bool is_export, bool is_import) {
  return on_copy_value(c, [=](C* k) { return module_line_follows_read(k, is_export, is_import); });
}

// Where a directive's head stands, as its text is read: before its name,
// in it, after a name that a header name may follow ("include",
// "include_next", "import"), in the header name <...>, in which quotes and
// comment marks are characters, or done.
enum HeadState { HEAD_BEFORE_NAME, HEAD_NAME, HEAD_AFTER_NAME, HEAD_HEADER, HEAD_DONE };

struct DirectiveHead {
  HeadState state;
  bool module;   // a module line's: "export" may come before the name
  bool slash;    // a '/' was read last in code: a comment may open
  int length;
  char name[16];
};

// Whether a header name that '<', read last, opens closes with '>' on its
// line: only then is it one.
template <class C>
static bool header_name_closes(C* c) {
  Ahead a = {0};
  for (;; a.raw++) {
    int b = ahead_char(c, &a);
    if (b == '>') return true;
    if (b < 0 || b == '\n' || b == '\r') return false;
  }
}

// The next state of the head after ch, read in the state before (the
// line tracker's), which left the tracker in after.
template <class C>
static void step_head(C* c, DirectiveHead* h, LineState before, LineState after, int ch) {
  if (before != IN_CODE || after == IN_BLOCK) return;  // inside a comment, or opening one
  if (after != IN_CODE || (h->slash && h->state != HEAD_NAME)) {
    h->state = HEAD_DONE;  // a literal, a line comment, or a '/' that was code
    return;
  }
  h->slash = ch == '/';
  bool blank = ch == ' ' || ch == '\t' || ch == '\f' || ch == '\v' || ch == 0;
  switch (h->state) {
    case HEAD_BEFORE_NAME:
      if (blank || h->slash) return;
      if (!(char_classes.of[ch] & (CC_LETTER | CC_UNDERSCORE))) {
        h->state = HEAD_DONE;
        return;
      }
      h->state = HEAD_NAME;
      h->length = 0;
      [[fallthrough]];
    case HEAD_NAME:
      if (is_ascii_name_char(ch)) {
        if (h->length < 15) h->name[h->length++] = static_cast<char>(ch);
        return;
      }
      h->name[h->length] = 0;
      if (h->module && strcmp(h->name, "export") == 0) {
        h->module = false;
        h->state = HEAD_BEFORE_NAME;
      } else if (strcmp(h->name, "include") == 0 || strcmp(h->name, "include_next") == 0 ||
                 strcmp(h->name, "import") == 0) {
        h->state = HEAD_AFTER_NAME;
      } else {
        h->state = HEAD_DONE;
        return;
      }
      if (h->slash) return;
      return step_head(c, h, before, after, ch);
    case HEAD_AFTER_NAME:
      if (blank || h->slash) return;
      h->state = ch == '<' && header_name_closes(c) ? HEAD_HEADER : HEAD_DONE;
      return;
    default:
      return;
  }
}

// Stored text without the blanks and tabs that end it: the end of a
// directive's line, outside its raw strings.
template <class C>
static PLIM_INLINE void drop_trailing_blanks(C* c) {
  while (stored(c) > 0 && (c->to[-1] == ' ' || c->to[-1] == '\t')) c->to--;
}

// What a directive's text tells of the pp-token before a quote.
enum TokenBefore { BEFORE_OTHER, BEFORE_NUMBER, BEFORE_NAME };

struct Separator {
  int at;      // where the digit separator found last stands in the text; -1: none
  int number;  // where its pp-number starts
};

static bool may_be_in_name_or_number(unsigned char ch) {
  return (char_classes.of[ch] & CC_WORD) || ch == '$' || ch == '.' || ch >= 0x80;
}

// The kind of the pp-token that ends at n in a directive's text t, with
// its start in *start: the characters that a name or pp-number may hold
// are taken back from n (splices, a sign after an exponent letter, \u, and
// the digit separator found last, whose number's start is known), and read
// forward from there, as compilers read them.
static TokenBefore token_before(const char* t, int n, const Separator* sep, int* start) {
  int p = n;
  while (p > 0) {
    unsigned char ch = static_cast<unsigned char>(t[p - 1]);
    if (may_be_in_name_or_number(ch)) {
      p--;
    } else if (ch == '\n' && p >= 2 && t[p - 2] == '\\') {
      p -= 2;
    } else if ((ch == '+' || ch == '-') && p >= 2 && strchr("eEpP", t[p - 2])) {
      p--;
    } else if (ch == '\\' && p < n && (t[p] == 'u' || t[p] == 'U')) {
      p--;
    } else if (ch == '\'' && p - 1 == sep->at) {
      p = sep->number;
      break;
    } else {
      break;
    }
  }
  TokenBefore kind = BEFORE_OTHER;
  auto at = [t, n](int q) {
    while (q + 1 < n && t[q] == '\\' && t[q + 1] == '\n') q += 2;
    return q;
  };
  auto escape_at = [t, n, at](int q) {
    int next = at(q + 1);
    return t[q] == '\\' && next < n && (t[next] == 'u' || t[next] == 'U');
  };
  auto name_char = [t](int q) {
    unsigned char ch = static_cast<unsigned char>(t[q]);
    return (char_classes.of[ch] & CC_WORD) || ch == '$' || ch >= 0x80;
  };
  for (int q = at(p); q < n; q = at(q)) {
    unsigned char ch = static_cast<unsigned char>(t[q]);
    int after = at(q + 1);
    *start = q;
    if ((ch >= '0' && ch <= '9') || (ch == '.' && after < n && t[after] >= '0' && t[after] <= '9')) {
      bool hex = ch == '0' && after < n && (t[after] == 'x' || t[after] == 'X');
      kind = BEFORE_NUMBER;
      for (int last = 0; q < n;) {
        unsigned char d = static_cast<unsigned char>(t[q]);
        int next = at(q + 1);
        bool sign = (d == '+' || d == '-') &&
                    (last == 'e' || last == 'E' || (hex && (last == 'p' || last == 'P')));
        bool separator = d == '\'' && next < n && is_ascii_name_char(static_cast<unsigned char>(t[next]));
        if (!(name_char(q) || d == '.' || sign || separator || escape_at(q)) || d == '$') break;
        last = d;
        q = next;
      }
    } else if (name_char(q) || escape_at(q)) {
      kind = BEFORE_NAME;
      while (q < n && (name_char(q) || escape_at(q))) q = at(q + 1);
    } else {
      kind = BEFORE_OTHER;
      q = after;
    }
  }
  return kind;
}

// Whether the pp-token that ends at n in the text is one of the raw string
// prefixes, splices left out.
static bool is_raw_prefix_at(const char* t, int start, int n) {
  char word[4];
  int k = 0;
  for (int q = start; q < n; q++) {
    if (t[q] == '\\' && q + 1 < n && t[q + 1] == '\n') {
      q++;
      continue;
    }
    if (k == 3) return false;
    word[k++] = t[q];
  }
  word[k] = 0;
  return strcmp(word, "R") == 0 || strcmp(word, "u8R") == 0 || strcmp(word, "uR") == 0 ||
         strcmp(word, "UR") == 0 || strcmp(word, "LR") == 0;
}

// A directive's text after what is stored (its '#' or "%:", or a module
// line's first word), to the end of its logical line, which a block
// comment or a raw string opened in it carries onto later lines. The
// tracker finds a comment past digit separators (a quote after a pp-number,
// before a letter, digit or '_'), raw strings and header names. The blanks
// that end its lines outside raw strings are left out.
template <class C>
static void read_directive(C* c, DirectiveHead head) {
  static_assert(C::Mode::continued_directives && C::Mode::splices_inside_tokens);
  LineTracker lt = {IN_CODE, 0};
  Separator sep = {-1, 0};
  for (;;) {
    int ch = next_char(c);
    if (ch == IN_END) {
      if (lt.state == IN_BLOCK) return finish(c, TK_ERROR);  // a comment left open
      break;
    }
    if (ch == '\n') {
      if (lt.state != IN_BLOCK) break;
      drop_trailing_blanks(c);
      lt.prev = 0;  // a "*/" is never split over lines
    }
    if (guard_holds(c)) return finish(c, TK_ERROR);  // past TOKEN_TEXT_LIMIT
    if (head.state == HEAD_HEADER) {
      store(c, ch);
      if (ch == '>') head.state = HEAD_DONE;
      continue;
    }
    if (lt.state == IN_CODE && (ch == '\'' || ch == '"')) {
      int start = 0;
      TokenBefore before = token_before(c->text, stored(c), &sep, &start);
      if (ch == '\'' && before == BEFORE_NUMBER && is_ascii_name_char(peek_char(c, 0))) {
        sep = {stored(c), start};
        store(c, ch);
        lt.prev = 0;
        continue;
      }
      if (ch == '"' && before == BEFORE_NAME && is_raw_prefix_at(c->text, start, stored(c))) {
        store(c, ch);
        bool closed = false;
        on_copy(c, [&closed](C* k) { closed = read_raw_string(k); });
        if (!closed) return finish(c, TK_ERROR);  // a raw string left open
        lt.prev = 0;
        head.state = HEAD_DONE;
        continue;
      }
    }
    store(c, ch);
    LineState state = lt.state;
    track_line_char(&lt, ch);
    if (head.state != HEAD_DONE) {
      step_head(c, &head, state, lt.state, ch);
      continue;  // read a character at a time while the head is not known
    }
    // Plain characters change no tracking state; what follows them sees
    // no '/', '*' or backslash before it.
    if (take_run(c, CC_PLAIN_DIRECTIVE, text_guard(c)) > 0) lt.prev = 0;
  }
  drop_trailing_blanks(c);
  finish(c, TK_PREPROCESSOR);
}

template <class C>
static PLIM_INLINE void scan_directive(C* c, DirectiveHead head) {
  on_copy(c, [head](C* k) { read_directive(k, head); });
  c->scan->line_has_code = 0;
}

static constexpr DirectiveHead hash_head = {HEAD_BEFORE_NAME, false, false, 0, {}};

// Whether the name stored so far may be "import", "export" or "module",
// which the module lines' test below reads: six characters, the first of
// them one of theirs (a splice never comes first). Other names of six,
// return or static, then finish as they would after that test.
template <class C>
static PLIM_INLINE bool may_be_module_word(const C* c) {
  return stored(c) == 6 && (c->text[0] == 'i' || c->text[0] == 'e' || c->text[0] == 'm');
}

// The rest of a name whose first character is stored: a name, a literal
// that it prefixes (u8"", L'', R"()" and the like), or, where a line's code
// begins (had_code is 0), a module line's first word.
template <class C>
static PLIM_INLINE void scan_name_rest(C* c, int had_code) {
  using Mode = typename C::Mode;
  take_run(c, CC_WORD, text_max(c));
  // As in the default mode, most names end before a character that needs
  // no read: not a name's, a quote, a backslash or a slow one. A line feed
  // in hand ends one too: read and given back, it leaves the same place.
  bool ends = stops_before(c, CC_ENDS_NAME) || (c->pos != c->end && *c->pos == '\n');
  if (ends && !(Mode::module_lines && may_be_module_word(c))) return finish(c, TK_WORD);
  int ch = take_name_rest(c);
  if (ch == NO_ROOM) return finish(c, TK_ERROR);
  if (Mode::raw_strings && ch == '"' && is_raw_prefix(c)) {
    store(c, ch);
    return scan_raw_string(c);
  }
  if (Mode::encoding_prefixes && (ch == '"' || ch == '\'') && is_encoding_prefix(c)) {
    store(c, ch);
    if (ch == '"' ? scan_string_body(c) : scan_char_body(c))
      finish_literal(c, ch == '"' ? TK_STRING : TK_CHAR);
    else if (c->token->kind == TK_UNCLOSED)
      c->scan->line_has_code = 0;
    return;
  }
  give_back(c, ch);
  if constexpr (Mode::module_lines) {
    bool is_import = text_is(c, "import"), is_export = text_is(c, "export");
    if (is_import || is_export || text_is(c, "module")) {
      if (!had_code && module_line_follows(c, is_export, is_import)) {
        DirectiveHead head = {is_import ? HEAD_AFTER_NAME : is_export ? HEAD_BEFORE_NAME : HEAD_DONE,
                              is_export, false, 0, {}};
        return scan_directive(c, head);
      }
      // After code the word must stay after it: at a line's start it could
      // begin a module line.
      if (had_code && Mode::continuations_never_begin_lines) c->token->flags |= TOKEN_CONTINUES_LINE;
    }
  }
  finish(c, TK_WORD);
}

template <class C>
static PLIM_INLINE void scan_name(C* c, int ch, int had_code) {
  store(c, ch);
  scan_name_rest(c, had_code);
}

// A byte above 127 where a token starts: a name when it begins a UTF-8
// character that a name may begin with; else that whole character (or the
// byte, when it begins none) is a token of its own, as compilers read it.
template <class C>
static PLIM_INLINE void scan_utf8(C* c, int ch, int had_code) {
  store(c, ch);
  int length = utf8_name_length(c, ch, true);
  if (length > 0) {
    store_rest_of_character(c, length);
    return scan_name_rest(c, had_code);
  }
  int whole = utf8_name_length(c, ch, false);
  if (whole == 0) {
    // A Unicode blank is a token too, or an invalid byte.
    uint32_t cp = 0;
    unsigned char bytes[4] = {static_cast<unsigned char>(ch), 0, 0, 0};
    for (int i = 1; i < 4 && peek(c, i - 1) >= 0; i++) bytes[i] = static_cast<unsigned char>(peek(c, i - 1));
    whole = utf8_decode(bytes, 4, &cp);
    if (whole == 0) whole = 1;
  }
  store_rest_of_character(c, whole);
  finish(c, static_cast<TokenKind>(ch));
}

// Whether the number stored so far starts with 0x or 0X, splices left out.
template <class C>
static PLIM_INLINE bool text_is_hex(const C* c) {
  const char* p = c->text;
  const char* to = c->to;
  // Captures the text's end, not the cursor, whose address must not leave the scan.
  auto skip = [to](const char* q) {
    while (q + 1 < to && q[0] == '\\' && q[1] == '\n') q += 2;
    return q;
  };
  p = skip(p);
  if (p == to || *p != '0') return false;
  p = skip(p + 1);
  return p < to && (*p == 'x' || *p == 'X');
}

// Whether the character ch continues a pp-number whose character stored
// last is last, as compilers read one: a letter, digit, '_' or '.', a \u
// escape, a whole UTF-8 character but a Unicode blank, a sign after e or E
// (after p or P in a hexadecimal number), and a digit separator before an
// ASCII letter, digit or '_'. *length is the bytes of a UTF-8 character.
template <class C>
static PLIM_INLINE bool continues_pp_number(C* c, int last, int ch, int* length) {
  *length = 1;
  if (is_ascii_name_char(ch) || ch == '.') return true;
  if (ch == '+' || ch == '-') {
    if (last == 'e' || last == 'E') return true;
    return (last == 'p' || last == 'P') && stored(c) >= 2 && text_is_hex(c);
  }
  if (ch == '\'') return C::Mode::digit_separators && is_ascii_name_char(peek_char(c, 0));
  if (ch == '\\') return escape_continues_name(c, 0);
  if (ch >= 0x80) return (*length = utf8_name_length(c, ch, false)) > 0;
  return false;
}

// The rest of a pp-number whose character stored last is last.
template <class C>
static PLIM_INLINE void scan_pp_number_rest(C* c, int last) {
  for (;;) {
    // A run of letters, digits and '_' in hand continues it whatever came
    // last, as one at a time would; the one stored last is then last.
    if (take_run(c, CC_WORD, text_max(c)) > 0) last = static_cast<unsigned char>(c->to[-1]);
    int ch = next_char(c);
    int length = 1;
    if (!continues_pp_number(c, last, ch, &length)) {
      give_back(c, ch);
      return finish(c, TK_NUMBER);
    }
    if (!room_for_one(c) || stored(c) + length > text_max(c)) return finish(c, TK_ERROR);
    store(c, ch);
    store_rest_of_character(c, length);
    last = ch;
  }
}

template <class C>
static PLIM_INLINE void scan_pp_number(C* c, int ch) {
  store(c, ch);
  scan_pp_number_rest(c, ch);
}

// '.', "...", ".*", or a number that starts with '.'; ".." is two dots.
// The '.' is stored before the next character is read, so that a splice
// after it is taken out.
template <class C>
static PLIM_INLINE void scan_dot_punctuator(C* c) {
  store(c, '.');
  int ch = next_char(c);
  if (char_class(ch) & CC_DIGIT) {
    store(c, ch);
    return scan_pp_number_rest(c, ch);
  }
  if (C::Mode::member_pointer_operators && ch == '*') {
    store(c, ch);
  } else if (ch == '.' && peek_char(c, 0) == '.') {
    store(c, ch);
    store(c, next_char(c));
  } else {
    give_back(c, ch);
  }
  finish(c, TK_DOT);
}

// A string or character literal with no prefix, and its suffix; one left
// open ends its line.
template <class C>
static PLIM_INLINE void scan_string_literal(C* c) {
  store(c, '"');
  if (scan_string_body(c))
    finish_literal(c, TK_STRING);
  else if (c->token->kind == TK_UNCLOSED)
    c->scan->line_has_code = 0;
}

template <class C>
static PLIM_INLINE void scan_char_literal(C* c) {
  store(c, '\'');
  if (scan_char_body(c))
    finish_literal(c, TK_CHAR);
  else if (c->token->kind == TK_UNCLOSED)
    c->scan->line_has_code = 0;
}

// A '#' or "%:" after code is an operator that a line start would make a
// directive.
template <class C>
static PLIM_INLINE void finish_hash_operator(C* c, int had_code) {
  finish(c, TK_OPERATOR);
  if (C::Mode::continuations_never_begin_lines && had_code) c->token->flags |= TOKEN_CONTINUES_LINE;
}

// '%', "%=", and the digraphs "%>", "%:" and "%:%:"; "%:" where a line's
// code begins (had_code is 0), and not before another "%:", starts a
// directive.
template <class C>
static PLIM_INLINE void scan_percent(C* c, int had_code) {
  static_assert(C::Mode::digraphs && C::Mode::directive_only_at_line_start);
  store(c, '%');
  int ch = next_char(c);
  if (ch == ':') {
    store(c, ch);
    bool paste = peek_char(c, 0) == '%' && peek_char(c, 1) == ':';
    if (!had_code && !paste) return scan_directive(c, hash_head);
    if (paste) {
      store(c, next_char(c));
      store(c, next_char(c));
    }
    return finish_hash_operator(c, had_code);
  }
  if (ch == '=' || ch == '>')
    store(c, ch);
  else
    give_back(c, ch);
  finish(c, TK_OPERATOR);
}

// '#' starts a directive only where a line's code begins; elsewhere '#'
// and "##" are operators, as in a macro's body.
template <class C>
static PLIM_INLINE void scan_hash(C* c, int had_code) {
  static_assert(C::Mode::directive_only_at_line_start);
  store(c, '#');
  if (!had_code && peek_char(c, 0) != '#') return scan_directive(c, hash_head);
  int ch = next_char(c);
  if (ch == '#')
    store(c, ch);
  else
    give_back(c, ch);
  finish_hash_operator(c, had_code);
}

// Whether only blanks, tabs, form feeds and vertical tabs, then a line
// end, follow: after a backslash, a splice, as compilers read one. A CR
// alone ends a line too.
template <class C>
static bool line_end_follows(C* c) {
  int k = 0;
  while (peek(c, k) == ' ' || peek(c, k) == '\t' || peek(c, k) == '\f' || peek(c, k) == '\v') k++;
  return peek(c, k) == '\n' || peek(c, k) == '\r';
}

// A \u or \U escape where a token starts, with its code point (0 for one
// that no escape may name): a name begins with one of a character that may
// begin a name; any other is a token of its own, as compilers read it.
template <class C>
static void scan_escape(C* c, int64_t cp) {
  if (cp >= 0x80 && cp <= UINT32_MAX && may_begin_name(static_cast<uint32_t>(cp))) return scan_name(c, '\\', 1);
  store(c, '\\');
  int digits = peek_char(c, 0) == 'u' ? 4 : 8;
  for (int i = 0; i <= digits; i++) {
    if (!room_for_one(c)) return finish(c, TK_ERROR);
    store(c, next_char(c));
  }
  finish(c, TK_WORD);
}

// A backslash where a token starts: a \u or \U escape (scan_escape); one
// that ends a line of code is a splice, kept with the line end and the
// next line's indentation so that its neighbours stay joined, and after a
// blank when anything (blanks, a line end, a comment) parted it from the
// token before, which compilers then read apart. Splices one after another
// are one: the tokens they join are those on the two sides of the run. Its
// bytes are read as they stand. Any other backslash is a token alone.
template <class C>
static __attribute__((noinline)) void scan_backslash(C* c, bool apart) {
  static_assert(C::Mode::extended_names && C::Mode::splices);
  if (int64_t cp = escape_code_point(c, 0); cp >= 0) return scan_escape(c, cp);
  if (!line_end_follows(c)) {
    store(c, '\\');
    c->scan->after_lone_backslash = 1;
    finish(c, '\\');
    // It keeps its place after the token before, as does the token after it.
    if (C::Mode::lone_backslash_keeps_its_blanks) c->token->flags |= TOKEN_CONTINUES_LINE;
    return;
  }
  if (apart) store(c, ' ');
  store(c, '\\');
  int ch;
  for (;;) {
    int raw;  // the byte the line end starts with
    do {
      raw = peek(c, 0);
      ch = next_char_unspliced(c);
      if (!room_for_one(c)) return finish(c, TK_ERROR);
      store(c, ch);
    } while (ch != '\n');
    if (raw == '\n' && peek(c, 0) == '\r' && room_for_one(c)) store(c, next_byte(c));  // LF CR: one line end here
    ch = next_char_unspliced(c);
    while ((ch == ' ' || ch == '\t') && room_for_one(c)) {
      store(c, ch);
      ch = next_char_unspliced(c);
    }
    if (ch != '\\' || !line_end_follows(c) || !room_for_one(c)) break;
    store(c, ch);
  }
  give_back(c, ch);
  finish(c, TK_SPLICE);
}

// After a comment, a line's code is as begun as before it, unless it is a
// line comment, whose line then ends: a block comment is one blank to
// compilers, whatever its lines.
template <class C>
static PLIM_INLINE void note_comment_line(C* c, int had_code) {
  Token* t = c->token;
  c->scan->note_next = 1;  // a comment may be a marker
  if (t->kind == TK_LINE_COMMENT) {
    c->scan->line_has_code = 0;
  } else if (t->kind == TK_BLOCK_COMMENT) {
    c->scan->line_has_code = had_code;
    if (had_code) t->flags |= TOKEN_AFTER_CODE;
  }
}

namespace {

using Scan = Cursor<ModernMode>;

// Whether a member pointer's declarator, C::*, follows: blanks, a name,
// "::" and '*', within a few dozen characters of look-ahead.
static __attribute__((noinline)) bool member_pointer_follows(Scan* c) {
  int k = 0;
  while (k < 64 && (peek(c, k) == ' ' || peek(c, k) == '\t')) k++;
  auto name_char = [](int b, int classes) { return b >= 0 && (char_class(b) & classes); };
  if (!name_char(peek(c, k), CC_LETTER | CC_UNDERSCORE)) return false;
  while (k < 128 && name_char(peek(c, k), CC_WORD)) k++;
  while (k < 192 && (peek(c, k) == ' ' || peek(c, k) == '\t')) k++;
  if (peek(c, k) != ':' || peek(c, k + 1) != ':') return false;
  k += 2;
  while (k < 256 && (peek(c, k) == ' ' || peek(c, k) == '\t')) k++;
  return peek(c, k) == '*';
}

// The token at the cursor; after_comment when a comment read as blanks
// came right before it.
PLIM_INLINE void scan_at(Scan* c, bool after_comment) {
  using Mode = ModernMode;
  // Where the scan begins: a backslash found right there follows the token
  // before with nothing between. At the block's end more is read first, so
  // that a refill cannot move the position.
  if (c->pos == c->end) peek(c, 0);
  const unsigned char* begin = c->pos;
  int ch = first_visible_past_tabs(c);
  // A line end or comment read as blanks parts the token from what came
  // before; blanks alone never stand between a splice and the next token,
  // as the splice holds them.
  bool skipped = after_comment;
  int16_t line_ends = 0;
  while (ch == '\n' && Mode::line_ends_read_as_blanks && c->scan->opt_reformat_or_strip) {
    c->scan->line_has_code = 0;
    skipped = true;
    if (line_ends < 2) line_ends++;
    ch = first_visible_past_tabs(c);
  }
  Token* t = c->token;
  t->after_gap = line_ends > 0 ? line_ends : skipped;
  // Where a token begins is noted only for one that may begin a line.
  if (c->scan->note_next) {
    t->first_line = c->scan->line - (ch == '\n');
    t->in_begin = in_offset(&c->scan->input, c->pos) - 1;
    c->scan->start_noted = 1;
  }
  bool blank_before = skipped || c->pos - 1 != begin;
  t->flags = blank_before ? TOKEN_AFTER_BLANK : 0;
  // The token after a lone backslash keeps its place after it; so do the
  // form feeds and vertical tabs between, which with a line end after them
  // would make a splice of it.
  if (c->scan->after_lone_backslash) {
    c->scan->after_lone_backslash = ch == '\f' || ch == '\v';
    t->flags |= TOKEN_CONTINUES_LINE;
  }
  // Whether a token other than a comment came before on this line: then a
  // '#' is no directive. Most tokens leave the line's code begun.
  int had_code = c->scan->line_has_code;
  c->scan->line_has_code = 1;
  switch (ch == IN_END ? ch : start_kinds<Mode>.of[ch]) {
    case TK_WORD:
    case '_':
      return scan_name(c, ch, had_code);
    case START_UTF8:
      return scan_utf8(c, ch, had_code);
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
      bool apart = blank_before;
      on_copy(c, [apart](Scan* copy) { scan_backslash(copy, apart); });
      if (t->kind == TK_SPLICE) {
        c->scan->line_has_code = had_code;  // the line goes on
        if (had_code) t->flags |= TOKEN_CONTINUES_LINE;
      }
      return;
    }
    // Compilers read a NUL, a form feed and a vertical tab as blanks: the
    // line's code is as begun as before them, and after code they keep
    // their place on its line, where they part no '#' from the code.
    case 0:
    case '\f':
    case '\v':
      c->scan->line_has_code = had_code;
      if (had_code) t->flags |= TOKEN_CONTINUES_LINE;
      return finish_single(c, ch, 1, 1);  // a NUL (nul_is_a_byte) is written back as the byte it is
    case '(':
      // The layout reads a '(' after a name and a blank as a declarator's,
      // R (C::*pm)(int), when a member pointer's C::* follows.
      finish_single(c, ch, 1, 1);
      // Out of line on a copy, so that the cursor stays in registers.
      if (blank_before && on_copy_value(c, [](Scan* k) { return member_pointer_follows(k); }))
        t->flags |= TOKEN_MEMBER_POINTER_AHEAD;
      return;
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

// The line ends a comment held, or took with it, for -m -x, where the
// comment goes and its line ends stay (strip_keeps_line_ends).
int line_ends_of_comment(const Token* t) {
  int n = t->kind == TK_LINE_COMMENT ? 1 : 0;
  for (const char* p = t->text; (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(t->text + t->length - p)))) != nullptr; p++)
    n++;
  return n;
}

// One token from the scanner's input; after_comment when a comment read
// as blanks came right before it.
PLIM_INLINE void scan_one(ScanState* sc, Token* token, bool after_comment) {
  Scan c;
  open_cursor(&c, sc, token);
  scan_at(&c, after_comment);
  sc->input.pos = c.pos;
}

// The token's first line, when its start was not noted: that of the last
// token noted, as no line end came between (its start offset is unknown).
PLIM_INLINE void note_token_start(ScanState* sc, Token* t) {
  if (!sc->start_noted) {
    t->first_line = sc->end_line;
    t->in_begin = -1;
  }
  sc->start_noted = 0;
}

// The token's last line and where it ends, from where the scan stopped: a
// line end read last ends the token's line, a splice's joins the next.
PLIM_INLINE void note_token_end(const ScanState* sc, Token* t) {
  const InStream* in = &sc->input;
  t->in_end = in_offset(in, in->pos);
  t->last_line = sc->line;
  // Only a token the scan read a line end in may end with one.
  if (sc->line == t->first_line || t->kind == TK_SPLICE || t->kind == TK_EOF || in->pos == in->origin) return;
  int last = in->pos[-1];
  if (last == '\n' || (last == '\r' && (in->pos == in->end || *in->pos != '\n'))) t->last_line--;
}

// The region step's notes of a token that may matter to it (note_next):
// its lines and offsets, and TOKEN_REGION_STEP. A token after one that ends
// its line begins a line and is noted too; a marker makes every later token
// noted. The others stand within the line the last noted token ended on:
// the region step reads nothing new from them until a marker came.
PLIM_INLINE void note_region_token(ScanState* sc, Token* t) {
  note_token_start(sc, t);
  note_token_end(sc, t);
  t->flags |= TOKEN_REGION_STEP;
  if ((t->kind == TK_BLOCK_COMMENT || t->kind == TK_LINE_COMMENT) && sc->notes_regions) {
    int marker = region_marker(t->text, t->length, t->kind);
    if (marker != NOT_A_MARKER) {
      t->flags |= marker == MARKER_OFF ? TOKEN_MARKER_OFF : TOKEN_MARKER_ON;
      sc->regions_seen = 1;
    }
  }
  sc->end_line = t->last_line;
  sc->note_next = sc->regions_seen || t->last_line < sc->line;
}

// Notes a comment dropped before the token, when a region needs it: a
// marker or one over lines; past the room for them, later ones are not.
void note_dropped_comment(ScanState* sc, Token* t) {
  note_token_start(sc, t);
  note_token_end(sc, t);
  int16_t marker = static_cast<int16_t>(region_marker(t->text, t->length, t->kind));
  if (marker != NOT_A_MARKER) sc->regions_seen = 1;
  if ((marker == NOT_A_MARKER && t->first_line == t->last_line) || t->dropped_noted == DROPPED_COMMENTS_NOTED) return;
  t->dropped[t->dropped_noted++] = {t->first_line, t->last_line, t->in_begin, t->in_end, marker};
}

// The scan after a comment that -x drops: a copy of its own, so that the
// scan of every other token carries no state of the loop that drops them.
__attribute__((noinline)) void scan_after_comment(ScanState* sc, Token* token) {
  scan_one(sc, token, true);
}

// With -x, comments go as line ends do (comments_read_as_blanks): the
// tokens on both sides decide. The layout gets those that may have to
// stay: one after a lone backslash, which must not end its line, and,
// where the line ends stay, a block comment over lines after code, which
// may come before a token that must continue its line. The line ends of
// the others are counted on the token after them (strip_keeps_line_ends).
__attribute__((noinline)) void drop_stripped_comments(ScanState* sc, Token* token) {
  int dropped = 0;
  for (;;) {
    bool comment = token->kind == TK_BLOCK_COMMENT || token->kind == TK_LINE_COMMENT;
    bool may_stay = (token->flags & TOKEN_CONTINUES_LINE) ||
                    (token->kind == TK_BLOCK_COMMENT && (token->flags & TOKEN_AFTER_CODE) &&
                     token->width != token->length && !sc->opt_reformat_or_strip);
    if (!comment || may_stay) break;
    dropped += line_ends_of_comment(token);
    if (sc->notes_dropped) note_dropped_comment(sc, token);
    scan_after_comment(sc, token);
  }
  token->dropped_lines = cap_int16(dropped);
}

// The full scan of a token, out of line, so that the short way
// (scan_plain_token) needs none of its registers.
__attribute__((noinline)) void scan_full(ScanState* sc, Token* token) {
  scan_one(sc, token, false);
  // Without -x every token goes to the layout: the test of that first.
  if (ModernMode::comments_read_as_blanks && sc->opt_strip) return drop_stripped_comments(sc, token);
  token->dropped_lines = 0;
}

}  // namespace

template <>
void scan_token<ModernMode>(ScanState* sc, Token* token) {
  if (!scan_plain_token(sc, token)) scan_full(sc, token);
  // A line end tells the step nothing but that the next token begins a
  // line, which note_next then still says.
  if (sc->note_next && (token->kind != TK_NEWLINE || sc->regions_seen)) note_region_token(sc, token);
}
