#include "output/separate.h"

#include <cstring>

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Characters of names (and pp-numbers) as -m reads them, the escape '\'
// of \u names included.
bool is_name_char(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '$' ||
         c >= 0x80 || c == '\\';
}

// Whether punctuation ending in b, a and punctuation starting with c would
// make a longer operator, a digraph, a number or a comment.
bool punctuation_joins(int b, int a, int c) {
  if (c == '=' && a != 0 && strchr("+-*/%&|^!=<>", a)) return true;
  if (a == c && a != 0 && strchr("+-&|<>:#=.", a)) return true;
  switch (a) {
    case '-':
      return c == '>';
    case '>':
      return b == '-' && c == '*';  // ->*
    case '=':
      return b == '<' && c == '>';  // <=>
    case '<':
      return c == ':' || c == '%';
    case '%':
      return c == '>' || c == ':';
    case ':':
      return c == '>' || (b == '%' && c == '%');  // :> and %:%:
    case '.':
      return c == '*' || is_digit(c);
    case '/':
      return c == '/' || c == '*';
    case '\\':
      return true;  // a stray backslash: \u starts a name
    default:
      return false;
  }
}

}  // namespace

bool texts_join(TokenKind last_kind, int before_last, int last, const char* next) {
  int c = static_cast<unsigned char>(next[0]);
  if (c == 0 || last == ' ' || last == '\t' || last == 0) return false;
  switch (last_kind) {
    case TK_BLOCK_COMMENT:
    case TK_LINE_COMMENT:
      return false;
    case TK_WORD:
      return is_name_char(c) || c == '"' || c == '\'';
    case TK_NUMBER:
      return is_name_char(c) || c == '.' || c == '\'' ||
             ((c == '+' || c == '-') && strchr("eEpP", last) != nullptr);
    case TK_STRING:
    case TK_CHAR:
      return is_name_char(c) && !is_digit(c);
    default:
      return punctuation_joins(before_last, last, c);
  }
}
