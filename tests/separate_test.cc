#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/token.h"
#include "output/separate.h"

namespace {

const char never_joins[] = "();,[]{}?~ \t\n";

struct JoinCase {
  TokenKind kind;       // of the text written last
  const char* written;  // its last characters
  const char* next;
  bool joins;
};

// texts_join on the pairs that must be parted, and on some that need not.
TEST(SeparateTest, TextsThatReadAsOne) {
  const JoinCase cases[] = {
      {TK_WORD, "a", "b", true},          {TK_WORD, "u8", "\"x\"", true},
      {TK_WORD, "a", "(", false},         {TK_NUMBER, "1", ".5", true},
      {TK_NUMBER, "1e", "-2", true},      {TK_NUMBER, "1", "-2", false},
      {TK_STRING, "\"x\"", "sv", true},   {TK_STRING, "\"x\"", "1", false},
      {TK_OPERATOR, "<=", ">", true},     {TK_ARROW, "->", "*", true},
      {TK_OPERATOR, "<", ":", true},      {TK_OPERATOR, "%:", "%:", true},
      {TK_OPERATOR, "/", "/", true},      {TK_OPERATOR, "/", "*", true},
      {TK_DOT, ".", "5", true},           {TK_OPERATOR, "+", "a", false},
      {TK_BLOCK_COMMENT, "*/", "/", false}, {'\\', "\\", "u00e9", true},
  };
  for (const JoinCase& c : cases) {
    std::string w = c.written;
    int last = static_cast<unsigned char>(w.back());
    int before_last = w.size() > 1 ? static_cast<unsigned char>(w[w.size() - 2]) : 0;
    EXPECT_EQ(texts_join(c.kind, before_last, last, c.next), c.joins)
        << c.written << " then " << c.next;
  }
}

// The writer asks texts_join only where may_join lets a pair through: for
// every kind, every last two characters that matter and every next
// character, a join must pass the filter. Only the stray backslash, a kind
// of its own, ends in a backslash: no other token's text does. The
// characters that never join (the test below) are left out: texts_join
// errs towards true, and after a backslash it is true for all.
TEST(SeparateTest, TheFilterLetsEveryJoinThrough) {
  const TokenKind kinds[] = {TK_WORD,     TK_NUMBER,  TK_STRING, TK_CHAR,  TK_OPERATOR,
                             TK_STAR,     TK_INCDEC,  TK_SCOPE,  TK_ARROW, TK_COLON,
                             TK_DOT,      TK_SPLICE,  '\\',     '#',
                             TK_PREPROCESSOR, TK_BLOCK_COMMENT, TK_LINE_COMMENT, '$', '@'};
  const int before[] = {0, '-', '<', '%', ':', '.', 'a', ' '};
  for (TokenKind k : kinds)
    for (int b : before)
      for (int a = 0; a < 256; a++)
        for (int c = 1; c < 256; c++) {
          if ((a == '\\' && k != '\\') || strchr(never_joins, c)) continue;
          const char next[2] = {static_cast<char>(c), 0};
          if (!texts_join(k, b, a, next)) continue;
          ASSERT_TRUE(may_join(k, c)) << "kind " << k << ", " << b << " " << a << " then " << c;
        }
}

// The characters that most tokens written with no blank start with never
// reach texts_join.
TEST(SeparateTest, PunctuationThatNeverJoins) {
  for (char c : std::string(never_joins))
    for (TokenKind k : {TK_WORD, TK_NUMBER, TK_OPERATOR, TokenKind('\\')})
      EXPECT_FALSE(may_join(k, static_cast<unsigned char>(c))) << c;
}

}  // namespace
