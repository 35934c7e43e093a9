// The token record and the token kinds.
#ifndef PLIM_CORE_TOKEN_H
#define PLIM_CORE_TOKEN_H

#include <cstdint>

// A 16-bit signed code: a character stands for itself; a class of tokens
// has a lower-case letter, which no single-character token can carry.
typedef int16_t TokenKind;

constexpr TokenKind TK_EOF = -1;
constexpr TokenKind TK_NEWLINE = '\n';
constexpr TokenKind TK_WORD = 'a';
constexpr TokenKind TK_NUMBER = '0';
constexpr TokenKind TK_STRING = '"';
constexpr TokenKind TK_CHAR = '\'';
constexpr TokenKind TK_OPERATOR = '+';
constexpr TokenKind TK_STAR = '*';
constexpr TokenKind TK_INCDEC = 'f';
constexpr TokenKind TK_SCOPE = 'e';
constexpr TokenKind TK_ARROW = 'g';
constexpr TokenKind TK_COLON = ':';
constexpr TokenKind TK_DOT = '.';
constexpr TokenKind TK_BLOCK_COMMENT = 'c';
constexpr TokenKind TK_LINE_COMMENT = 'd';
constexpr TokenKind TK_PREPROCESSOR = '#';
constexpr TokenKind TK_ERROR = 'z';
constexpr TokenKind TK_UNARY = 'u';  // given by the layout engine only

enum { TOKEN_TEXT_SIZE = 800 };

struct Token {
  TokenKind kind;
  int16_t start_column;        // input column of the first character
  int16_t length;              // characters of text
  int16_t width;               // characters before the first line feed
  Token* prev;
  Token* next;
  char text[TOKEN_TEXT_SIZE];  // terminated; at most 799 characters
};

#endif
