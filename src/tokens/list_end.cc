// A small reading of C++'s tokens over raw bytes: brackets, commas,
// literals and names, enough to find a list's end. What it cannot read
// as the scanner would (comments, directives, splices, raw strings) stops
// it with no, so that the answer follows from the tokens alone.
#include "tokens/list_end.h"

#include "tokens/reader.h"

namespace {

struct Look {
  ScanState* scan;
  int at;  // bytes read past the scanner's position
};

// The byte k places on, or -1 past the input's end or the bytes' bound.
int byte_at(Look* l, int k) {
  if (k >= LIST_LOOK_BYTES) return -1;
  const InStream* in = &l->scan->input;
  if (in->end - in->pos > k) return in->pos[k];
  return peek_past_block(l->scan, k);
}

bool name_char(int ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '$' ||
         ch >= 0x80;
}

bool digit(int ch) { return ch >= '0' && ch <= '9'; }

// Past a quoted literal from its opening quote: false when a line end or
// the bounds come first.
bool skip_quoted(Look* l, int quote) {
  for (int k = l->at + 1;; k++) {
    int ch = byte_at(l, k);
    if (ch < 0 || ch == '\n' || ch == '\r') return false;
    if (ch == '\\') {
      k++;
      if (byte_at(l, k) < 0) return false;
    } else if (ch == quote) {
      l->at = k + 1;
      return true;
    }
  }
}

// Past a name or a number (a pp-number: digits, letters, '.', digit
// separators and the signs of exponents).
void skip_word(Look* l, bool number) {
  int k = l->at;
  for (;;) {
    int ch = byte_at(l, k);
    if (name_char(ch) || (number && ch == '.')) {
      k++;
    } else if (number && ch == '\'' && name_char(byte_at(l, k + 1))) {
      k += 2;
    } else if (number && (ch == '+' || ch == '-')) {
      int e = byte_at(l, k - 1) | 0x20;
      if (e != 'e' && e != 'p') break;
      k++;
    } else {
      break;
    }
  }
  l->at = k;
}

}  // namespace

bool list_ends_in_comma(ScanState* scan, int open, bool last_comma) {
  Look l{scan, 0};
  for (int tokens = 0; tokens < LIST_LOOK_TOKENS; tokens++) {
    int ch = byte_at(&l, l.at);
    while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v') ch = byte_at(&l, ++l.at);
    if (ch < 0) return false;
    int after = byte_at(&l, l.at + 1);
    bool comma = false;
    if (ch == '"' || ch == '\'') {
      if (!skip_quoted(&l, ch)) return false;
    } else if (name_char(ch) || (ch == '.' && digit(after))) {
      bool number = digit(ch) || ch == '.';
      int from = l.at;
      skip_word(&l, number);
      int quote = byte_at(&l, l.at);
      if (quote == '"' && !number && byte_at(&l, l.at - 1) == 'R') return false;  // a raw string
      // A prefix (u8"", L'x') or a literal's suffix belongs to the literal.
      if ((quote == '"' || quote == '\'') && !number && !skip_quoted(&l, quote)) return false;
      if (l.at == from) return false;
    } else {
      switch (ch) {
        case '/':
          if (after == '/' || after == '*') return false;
          break;
        case '#':
        case '\\':
          return false;
        case '%':
          if (after == ':') return false;  // "%:" is a '#'
          if (after == '>') {
            if (--open == 0) return last_comma;
            l.at++;
          }
          break;
        case '<':
          // "<:" is a '[' but for "<::" not before ':' or '>'.
          if (after == '%' || (after == ':' && !(byte_at(&l, l.at + 2) == ':' && byte_at(&l, l.at + 3) != ':' &&
                                                 byte_at(&l, l.at + 3) != '>'))) {
            open++;
            l.at++;
          }
          break;
        case ':':
          if (after == '>') {
            if (--open == 0) return false;
            l.at++;
          }
          break;
        case '(':
        case '[':
        case '{':
          open++;
          break;
        case '}':
          if (--open == 0) return last_comma;
          break;
        case ')':
        case ']':
          if (--open == 0) return false;
          break;
        case ',':
          comma = true;
          break;
        default:
          break;
      }
      l.at++;
    }
    last_comma = comma;
  }
  return false;
}
