/*
 * Feeds inputs held in memory to scan_token and read_char and compares what comes back, with its
 * column, against expected values. Most tests are tables of rows: check_cases passes each row to
 * scan_all, which collects tokens until the input ends or an error token appears, and the two
 * lists must match in length, order and content. The byte sweep works out its expectations with
 * column_after and without, which restate the reader's rules independently of the scanner. Every
 * input gets its own ScanState, opened on memory and then reset before the first read, so nothing
 * carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/token.h"
#include "output/writer.h"
#include "platform/instream.h"
#include "support/probes.h"
#include "tokens/scanner.h"

using namespace std::string_literals;

namespace {

// One token as the tables state it. The text is a copy, because scan_all reuses a single Token and
// overwrites it on the next scan. Columns count from 1, except that a newline token has column 0.
struct Tok {
  int kind;
  std::string text;
  int column;
};

// The text of an error token is never used, so it is not compared.
bool operator==(const Tok& a, const Tok& b) {
  // An error token must still match in kind and column, so the tables pin down where the
  // unfinished or overlong token began.
  return a.kind == b.kind && a.column == b.column && (a.kind == TK_ERROR || a.text == b.text);
}

// GoogleTest finds this by argument-dependent lookup and calls it when a comparison fails, so it
// must stay in the same namespace as Tok.
void PrintTo(const Tok& t, std::ostream* os) {
  // Printable kinds appear as the character itself, so ';' reads as ';' and not 59. A blank and
  // everything outside 33 to 126 appear as a number.
  if (t.kind > ' ' && t.kind < 127)
    *os << "'" << static_cast<char>(t.kind) << "'";
  else
    *os << t.kind;
  *os << " \"";
  // The guard tests use texts of about 800 characters. One of 799 is shown as its first 20
  // characters followed by its full length.
  std::string shown = t.text.size() > 40 ? t.text.substr(0, 20) : t.text;
  // The loop variable is unsigned so that a byte such as 0xE9 prints as \xe9. As a negative char
  // it would be sign-extended by the cast to int and print as ffffffe9.
  for (unsigned char c : shown) {
    if (c == '\n')
      *os << "\\n";
    else if (c < ' ' || c >= 127)
      *os << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    else
      *os << c;
  }
  // The size and the column are written after the hex escapes, which is why each escape switches
  // the stream back to decimal.
  if (shown.size() < t.text.size()) *os << "...(" << t.text.size() << " chars)";
  *os << "\" @" << t.column;
}

// Short names for the token kinds used in the tables. Punctuation and stray bytes have no name
// here: their kind is their character code, as in {';', ";", 7} or {233, "\xe9", 1}.
constexpr int W = TK_WORD, N = TK_NUMBER, S = TK_STRING, C = TK_CHAR, O = TK_OPERATOR,
              ST = TK_STAR, ID = TK_INCDEC, SC = TK_SCOPE, AR = TK_ARROW, CO = TK_COLON,
              D = TK_DOT, BC = TK_BLOCK_COMMENT, LC = TK_LINE_COMMENT, PP = TK_PREPROCESSOR,
              NL = TK_NEWLINE, ER = TK_ERROR;

// Scans input from its start until TK_EOF (not listed) or TK_ERROR (listed
// last, since nothing after it is ever used).
std::vector<Tok> scan_all(const std::string& input, int tab_width) {
  // One ScanState serves the whole input, because scan_token continues from where the previous
  // call stopped, including inside a comment that a directive left open.
  auto owner = std::make_unique<ScanState>();
  ScanState& scan = *owner;
  in_open_memory(&scan.input, input.data(), input.size());
  scanner_reset(&scan, static_cast<int16_t>(tab_width), false, false);
  auto token = std::make_unique<Token>();
  token_init(token.get());
  std::vector<Tok> tokens;
  // The bound stops a scanner that no longer advances from looping forever. If each token takes at
  // least one byte, an input of n bytes needs at most n calls plus one for TK_EOF, and the loop
  // allows n + 2.
  for (size_t i = 0; i <= input.size() + 1; i++) {
    // Stale text from an earlier token must never show through.
    std::memset(token->own_text, 'Q', sizeof token->own_text);
    scan_token<DefaultMode>(&scan, token.get());
    if (token->kind == TK_EOF) return tokens;
    // With the buffer filled with 'Q' beforehand, a zero byte can only be there if this scan wrote
    // it.
    EXPECT_NE(std::memchr(token->own_text, 0, sizeof token->own_text), nullptr) << "unterminated text";
    // The layout trusts these two instead of measuring the text again.
    EXPECT_EQ(token->length, static_cast<int32_t>(std::strlen(token->text))) << token->text;
    EXPECT_EQ(token->width, text_width(token->text)) << token->text;
    // The copy stops at the first zero byte, so the token for a NUL byte is listed with kind 0 and
    // an empty text.
    tokens.push_back({token->kind, std::string(token->text), token->start_column});
    if (token->kind == TK_ERROR) return tokens;
  }
  // Reached only when the bound runs out without TK_EOF or TK_ERROR. The tokens gathered so far
  // are still returned, so the caller's comparison can show where scanning went astray.
  ADD_FAILURE() << "no end of input after " << input.size() + 2 << " tokens";
  return tokens;
}

struct ScanCase {
  const char* name;
  // A std::string and not a C string, so that rows written with the s suffix can hold NUL bytes.
  std::string input;
  // Narrowed to int16_t by scan_all, so it must fit that range.
  int tab_width;
  std::vector<Tok> expected;
};

// Uses EXPECT, so a failing row does not stop the later ones, and the trace puts the row's name in
// the failure message.
void check_cases(const std::vector<ScanCase>& cases) {
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan_all(c.input, c.tab_width), c.expected);
  }
}

// A tab runs to the next multiple of the tab width: in "\tab\tc" at width 8 the first tab reaches
// column 8, so "ab" starts at 9, and the second reaches 16, so "c" starts at 17. Operators take
// the longest match first, so ">>>=" gives ">>" then ">=", yet "**" stays two stars. A line
// comment or directive swallows its line end, so no newline token follows it, and a string or
// block comment may span lines, after which columns count from the last line start.
TEST(ScanToken, ColumnsKindsAndTexts) {
  check_cases({
      {"two blanks", "int  x;", 8, {{W, "int", 1}, {W, "x", 6}, {';', ";", 7}}},
      {"tabs, width 8", "\tab\tc\n", 8, {{W, "ab", 9}, {W, "c", 17}, {NL, "\n", 0}}},
      {"tabs, width 4", "\tab\tc\n", 4, {{W, "ab", 5}, {W, "c", 9}, {NL, "\n", 0}}},
      {"tab that starts on a tab stop", "abc\td\te", 4,
       {{W, "abc", 1}, {W, "d", 5}, {W, "e", 9}}},
      {"tab width 0 counts a tab as one column", "\ta\t\tb", 0, {{W, "a", 2}, {W, "b", 5}}},
      // The word reads the tab ahead; read again, it must reach column 8, not 16.
      {"tab given back with its column", "ab\tc", 8, {{W, "ab", 1}, {W, "c", 9}}},
      {"columns restart on every line", "a\n  b\n\tc", 8,
       {{W, "a", 1}, {NL, "\n", 0}, {W, "b", 3}, {NL, "\n", 0}, {W, "c", 9}}},
      {"characters read ahead keep their columns", "ab+cd x.y 1ee+5", 8,
       {{W, "ab", 1}, {O, "+", 3}, {W, "cd", 4}, {W, "x", 7}, {D, ".", 8}, {W, "y", 9},
        {N, "1ee", 11}, {O, "+", 14}, {N, "5", 15}}},

      {"numbers", "1e+5 1ee+5 1_0 0x1F .5 1.2.3 12L 1E-3 1-2", 8,
       {{N, "1e+5", 1}, {N, "1ee", 6}, {O, "+", 9}, {N, "5", 10}, {N, "1", 12}, {W, "_0", 13},
        {N, "0x1F", 16}, {N, ".5", 21}, {N, "1.2.3", 24}, {N, "12L", 30}, {N, "1E-3", 34},
        {N, "1", 39}, {O, "-", 40}, {N, "2", 41}}},
      {"words", "_x1 A_b2 x1.5", 8,
       {{W, "_x1", 1}, {W, "A_b2", 5}, {W, "x1", 10}, {N, ".5", 12}}},
      {"dots", "a.b..c...d ..5 ....", 8,
       {{W, "a", 1}, {D, ".", 2}, {W, "b", 3}, {D, "..", 4}, {W, "c", 6}, {D, "...", 7},
        {W, "d", 10}, {D, "..", 12}, {N, "5", 14}, {D, "....", 16}}},

      {"arrow, scope, increment", "a->b::c++", 8,
       {{W, "a", 1}, {AR, "->", 2}, {W, "b", 4}, {SC, "::", 5}, {W, "c", 7}, {ID, "++", 8}}},
      {"longest operator first (1)", "->* --= >>>= <<=<< :::", 8,
       {{AR, "->", 1}, {ST, "*", 3}, {ID, "--", 5}, {O, "=", 7}, {O, ">>", 9}, {O, ">=", 11},
        {O, "<<=", 14}, {O, "<<", 17}, {SC, "::", 20}, {CO, ":", 22}}},
      {"longest operator first (2)", "/=/ *=** +++= -=->-", 8,
       {{O, "/=", 1}, {O, "/", 3}, {O, "*=", 5}, {ST, "*", 7}, {ST, "*", 8}, {ID, "++", 10},
        {O, "+=", 12}, {O, "-=", 15}, {AR, "->", 17}, {O, "-", 19}}},
      {"longest operator first (3)", "&&&=|||= &|+- <=> ~?=", 8,
       {{O, "&&", 1}, {O, "&=", 3}, {O, "||", 5}, {O, "|=", 7}, {O, "&", 10}, {O, "|", 11},
        {O, "+", 12}, {O, "-", 13}, {O, "<=", 15}, {O, ">", 17}, {O, "~", 19}, {O, "?", 20},
        {O, "=", 21}}},
      {"longest operator first (4)", "==!=!^=^%=%", 8,
       {{O, "==", 1}, {O, "!=", 3}, {O, "!", 5}, {O, "^=", 6}, {O, "^", 8}, {O, "%=", 9},
        {O, "%", 11}}},
      {"punctuation is its own kind", "{}()[];,@$\\`", 8,
       {{'{', "{", 1}, {'}', "}", 2}, {'(', "(", 3}, {')', ")", 4}, {'[', "[", 5},
        {']', "]", 6}, {';', ";", 7}, {',', ",", 8}, {'@', "@", 9}, {'$', "$", 10},
        {'\\', "\\", 11}, {'`', "`", 12}}},

      {"string ending in an escaped backslash", R"("a\\"b)", 8,
       {{S, R"("a\\")", 1}, {W, "b", 6}}},
      {"escaped quote inside a string", R"("a\"b"c)", 8, {{S, R"("a\"b")", 1}, {W, "c", 7}}},
      {"backslashes then an escaped quote", R"("\\\"x" y)", 8,
       {{S, R"("\\\"x")", 1}, {W, "y", 9}}},
      {"char literals", R"('\\'x '\''y '' 'ab')", 8,
       {{C, R"('\\')", 1}, {W, "x", 5}, {C, R"('\'')", 7}, {W, "y", 11}, {C, "''", 13},
        {C, "'ab'", 16}}},
      {"string over a newline", "\"a\nb\" c", 8, {{S, "\"a\nb\"", 1}, {W, "c", 4}}},
      {"comment marks inside literals", R"("/*//" '/*')", 8,
       {{S, R"("/*//")", 1}, {C, "'/*'", 8}}},

      {"line comment consumes its newline", "a // x\nb", 8,
       {{W, "a", 1}, {LC, "// x", 3}, {W, "b", 1}}},
      {"line comment keeps tabs and comment marks", "x\t//\ty /* z\n", 8,
       {{W, "x", 1}, {LC, "//\ty /* z", 9}}},
      {"empty line comment", "//\n\n", 8, {{LC, "//", 1}, {NL, "\n", 0}}},
      {"block comments the opening star cannot close", "/*/ x */y /***/z", 8,
       {{BC, "/*/ x */", 1}, {W, "y", 9}, {BC, "/***/", 11}, {W, "z", 16}}},
      {"block comment over lines", "a /* 1\n  2 */ b", 8,
       {{W, "a", 1}, {BC, "/* 1\n  2 */", 3}, {W, "b", 8}}},
      {"stars before the close", "/* a **/b /* // */x", 8,
       {{BC, "/* a **/", 1}, {W, "b", 9}, {BC, "/* // */", 11}, {W, "x", 19}}},

      {"directive with a line comment", "#include <a.h> // c\nint", 8,
       {{PP, "#include <a.h> // c", 1}, {W, "int", 1}}},
      {"'#' in mid-line", "x # y\nz", 8, {{W, "x", 1}, {PP, "# y", 3}, {W, "z", 1}}},
      {"backslash does not continue a directive", "#define A \\\n  b\n", 8,
       {{PP, "#define A \\", 1}, {W, "b", 3}, {NL, "\n", 0}}},
      {"directive holding a closed comment", "#if /* c */ x\ny", 8,
       {{PP, "#if /* c */ x", 1}, {W, "y", 1}}},
      {"directive at the end of input", "  #endif", 8, {{PP, "#endif", 3}}},

      {"form feed alone on a line", "\f\nx", 8, {{12, "\f", 1}, {NL, "\n", 0}, {W, "x", 1}}},
      {"vertical tab is no blank", "a\vb", 8, {{W, "a", 1}, {11, "\v", 2}, {W, "b", 3}}},
      {"NUL byte", "a\0b"s, 8, {{W, "a", 1}, {0, "", 2}, {W, "b", 3}}},
      {"bytes 233 and 255", "\xe9 ab\xff" "cd", 8,
       {{233, "\xe9", 1}, {W, "ab", 3}, {255, "\xff", 5}, {W, "cd", 6}}},
      {"carriage returns dropped", "a\r\nx\ry \"p\r\nq\"\r\n", 8,
       {{W, "a", 1}, {NL, "\n", 0}, {W, "xy", 1}, {S, "\"p\nq\"", 4}, {NL, "\n", 0}}},
      {"Ctrl-Z ends the input", "a\x1a b\n", 8, {{W, "a", 1}}},
  });
}

// Input that ends inside a block comment, string or char literal gives one error token at the
// column where that token began. A line comment also needs its newline, unlike a directive, which
// may end with the input. Ctrl-Z counts as the end even when a closing quote follows it.
TEST(ScanToken, UnfinishedTokensAreErrors) {
  check_cases({
      {"block comment", "x /* a\n", 8, {{W, "x", 1}, {ER, "", 3}}},
      {"block comment ending in a star", "/* a *", 8, {{ER, "", 1}}},
      {"string", "x \"abc", 8, {{W, "x", 1}, {ER, "", 3}}},
      {"string ending in an escaped quote", R"("a\")", 8, {{ER, "", 1}}},
      {"char literal", "'a", 8, {{ER, "", 1}}},
      {"char literal ending in an escaped quote", R"('\')", 8, {{ER, "", 1}}},
      {"line comment without a final newline", "a\n// end", 8,
       {{W, "a", 1}, {NL, "\n", 0}, {ER, "", 1}}},
      {"Ctrl-Z inside a string", "\"ab\x1a\"\n", 8, {{ER, "", 1}}},
  });
}

// Pins the longest text of each kind from both sides. Words, numbers, dots, block comments and
// strings fit at 799 characters and fail at 800; char literals fit at 798 and line comments at
// 797. A directive does not fail: it is cut after 798 characters, and the rest of its line is
// scanned as ordinary tokens.
TEST(ScanToken, TextGuard) {
  // With the '#' in front this makes a directive of exactly 798 characters.
  const std::string p797(797, 'p');
  check_cases({
      {"word of 799", std::string(799, 'w') + ";", 8,
       {{W, std::string(799, 'w'), 1}, {';', ";", 800}}},
      {"word of 800", std::string(800, 'w'), 8, {{ER, "", 1}}},
      {"number of 799", std::string(799, '7') + ";", 8,
       {{N, std::string(799, '7'), 1}, {';', ";", 800}}},
      {"number of 800", std::string(800, '7'), 8, {{ER, "", 1}}},
      {"number of 799 with an exponent", std::string(796, '1') + "e+5", 8,
       {{N, std::string(796, '1') + "e+5", 1}}},
      {"number of 800 with an exponent", std::string(797, '1') + "e+5", 8, {{ER, "", 1}}},
      {"dots 799", std::string(799, '.') + "x", 8,
       {{D, std::string(799, '.'), 1}, {W, "x", 800}}},
      {"dots 800", std::string(800, '.'), 8, {{ER, "", 1}}},
      {"block comment of 799", "/*" + std::string(795, 'c') + "*/\n", 8,
       {{BC, "/*" + std::string(795, 'c') + "*/", 1}, {NL, "\n", 0}}},
      {"block comment of 800", "/*" + std::string(796, 'c') + "*/\n", 8, {{ER, "", 1}}},
      {"string of 799", "\"" + std::string(797, 's') + "\";", 8,
       {{S, "\"" + std::string(797, 's') + "\"", 1}, {';', ";", 800}}},
      {"string of 800", "\"" + std::string(798, 's') + "\";", 8, {{ER, "", 1}}},
      {"char literal of 798", "'" + std::string(796, 'c') + "';", 8,
       {{C, "'" + std::string(796, 'c') + "'", 1}, {';', ";", 799}}},
      {"char literal of 799", "'" + std::string(797, 'c') + "';", 8, {{ER, "", 1}}},
      {"line comment of 797", "//" + std::string(795, 'l') + "\nx", 8,
       {{LC, "//" + std::string(795, 'l'), 1}, {W, "x", 1}}},
      {"line comment of 798", "//" + std::string(796, 'l') + "\nx", 8, {{ER, "", 1}}},
      {"directive of 798", "#" + p797 + "\nx", 8, {{PP, "#" + p797, 1}, {W, "x", 1}}},
      // The character at the cut starts the next token; the rest of the line follows.
      {"directive cut at 798", "#" + p797 + "y+z\nw", 8,
       {{PP, "#" + p797, 1}, {W, "y", 799}, {O, "+", 800}, {W, "z", 801}, {NL, "\n", 0},
        {W, "w", 1}}},
  });
}

// The x really stands at column 40001, but the count stops at 32767, the largest int16_t. A
// further tab must not wrap it round, and the next newline must start it afresh, so z is at 1.
TEST(ScanToken, ColumnSaturatesOnVeryLongLines) {
  check_cases({
      {"40000 blanks", std::string(40000, ' ') + "x\t y\nz", 8,
       {{W, "x", 32767}, {W, "y", 32767}, {NL, "\n", 0}, {W, "z", 1}}},
  });
}

// Texts end at their first zero byte, so a stored NUL would cut them short; inside a token body it
// is left out. It still takes up a column: in the string row the quote opens at 5 and the ';' is
// at 10, although the stored text has only four characters.
TEST(ScanToken, NulInsideATextIsNotStored) {
  check_cases({
      {"block comment", "/* a\0b */"s, 8, {{BC, "/* ab */", 1}}},
      {"line comment", "// a\0b\nx"s, 8, {{LC, "// ab", 1}, {W, "x", 1}}},
      {"string", "s = \"a\0b\";"s, 8,
       {{W, "s", 1}, {O, "=", 3}, {S, "\"ab\"", 5}, {';', ";", 10}}},
      {"char literal", "'a\0b'"s, 8, {{C, "'ab'", 1}}},
      {"directive", "#x\0y\nz"s, 8, {{PP, "#xy", 1}, {W, "z", 1}}},
      {"NULs between tokens stay tokens", "a\0\0b"s, 8,
       {{W, "a", 1}, {0, "", 2}, {0, "", 3}, {W, "b", 4}}},
  });
}

TEST(ScanToken, CommentLeftOpenByADirective) {
  check_cases({
      {"rest ends mid-line, code after it", "#define X /* a\n   b */ int y;\nz", 8,
       {{PP, "#define X /* a", 1}, {BC, "b */", 4}, {W, "int", 9}, {W, "y", 13},
        {';', ";", 14}, {NL, "\n", 0}, {W, "z", 1}}},
      {"rest over lines, after a tab", "#if 1 /* a\n\tb\n c */x", 8,
       {{PP, "#if 1 /* a", 1}, {BC, "b\n c */", 9}, {W, "x", 6}}},
      {"second comment left open", "#x /* a */ b /* c\nd */", 8,
       {{PP, "#x /* a */ b /* c", 1}, {BC, "d */", 1}}},
      {"the opening star does not close", "#x /*/ y\nz */", 8,
       {{PP, "#x /*/ y", 1}, {BC, "z */", 1}}},
      {"opens after a string ending in a backslash", "#x \"\\\\\" /* c\n d */", 8,
       {{PP, R"(#x "\\" /* c)", 1}, {BC, "d */", 2}}},
      {"inside a string", "#define S \"/*\"\nx", 8, {{PP, "#define S \"/*\"", 1}, {W, "x", 1}}},
      {"inside a string after an escaped quote", R"(#x "\"/*")" "\ny", 8,
       {{PP, R"(#x "\"/*")", 1}, {W, "y", 1}}},
      {"inside a char literal", "#x '/*'\ny", 8, {{PP, "#x '/*'", 1}, {W, "y", 1}}},
      {"after a line comment", "#x // /*\ny", 8, {{PP, "#x // /*", 1}, {W, "y", 1}}},
      {"end of input inside the rest", "#x /* a\nb", 8, {{PP, "#x /* a", 1}, {ER, "", 1}}},
      // With no line end, the line simply ends with the input.
      {"end of input on the directive itself", "#x /* a", 8, {{PP, "#x /* a", 1}}},
  });
}

// Input column of the character after text, as the reader counts it: a
// carriage return counts nothing, a tab runs to its stop.
int column_after(const std::string& text) {
  // Holds the column of the last character counted, with 0 standing for the start of a line.
  int column = 0;
  for (char c : text) {
    if (c == '\r') continue;
    // The 8 matches the tab width that the byte sweep passes to scan_all. From column 2 a tab
    // gives (2 + 8) / 8 * 8 = 8, and from column 8 it gives 16, so a tab always moves on by at
    // least one.
    column = c == '\n' ? 0 : c == '\t' ? (column + 8) / 8 * 8 : column + 1;
  }
  return column + 1;
}

// To drop NUL, callers must build the set as "\r"s + '\0'. A plain literal "\r\0" would convert to
// a string holding only the carriage return.
std::string without(std::string text, const std::string& dropped) {
  std::string kept;
  for (char c : text)
    if (dropped.find(c) == std::string::npos) kept += c;
  return kept;
}

// Long runs of a token body are taken many bytes at a time; every byte
// value, at any place in such a run, must end it or be kept exactly as one
// read at a time would.
TEST(ScanToken, EveryByteInsideALongRun) {
  for (int b = 0; b < 256; b++) {
    // Places at the start of the run, inside it, on both sides of offset 16, and just before
    // offset 32. None is the last of the 40 bytes, so an 'a' always follows the byte under test; a
    // backslash therefore never escapes the closing quote.
    for (int k : {0, 3, 15, 16, 31}) {
      SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(k));
      std::string run(40, 'a');
      run[k] = static_cast<char>(b);
      bool ends_input = b == IN_CTRL_Z;
      // A carriage return counts as a word character here because the reader drops it, so the
      // letters on both sides join into one word. b stays within 0 to 255, as isalnum requires.
      bool word_char = std::isalnum(b) || b == '_' || b == '\r';

      std::string name = "w" + run;  // a word, whatever the byte is
      std::vector<Tok> word = scan_all(name + " x", 8);
      ASSERT_FALSE(word.empty());
      if (word_char) {
        ASSERT_EQ(word.size(), 2u);
        EXPECT_EQ(word[0], (Tok{W, without(name, "\r"), 1}));
        // The name has 41 characters, so x is at column 43, or at 42 when one of them is a
        // carriage return.
        EXPECT_EQ(word[1], (Tok{W, "x", column_after(name + " ")}));
      } else {
        // For '+' at place 3 the name is "waaa+aaa...", so stop is 4 and the word is "waaa". Later
        // tokens are not checked, since they depend on the byte: a quote, for one, opens a literal
        // that never closes.
        size_t stop = name.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
        EXPECT_EQ(word[0], (Tok{W, name.substr(0, stop), 1}));
      }

      std::vector<Tok> comment = scan_all("/*" + run + "*/ x", 8);
      ASSERT_FALSE(comment.empty());
      if (ends_input) {
        EXPECT_EQ(comment[0].kind, ER);
      } else {
        ASSERT_EQ(comment.size(), 2u);
        EXPECT_EQ(comment[0], (Tok{BC, "/*" + without(run, "\r"s + '\0') + "*/", 1}));
        EXPECT_EQ(comment[1], (Tok{W, "x", column_after("/*" + run + "*/ ")}));
      }

      std::vector<Tok> string = scan_all("\"" + run + "\" x", 8);
      ASSERT_FALSE(string.empty());
      if (ends_input) {
        EXPECT_EQ(string[0].kind, ER);
      } else if (b == '"') {
        // The byte itself closes the string, so at place 0 the text is just two quotes. What
        // follows holds another opening quote and is left unchecked.
        EXPECT_EQ(string[0], (Tok{S, "\"" + run.substr(0, k) + "\"", 1}));
      } else {
        ASSERT_EQ(string.size(), 2u);
        EXPECT_EQ(string[0], (Tok{S, "\"" + without(run, "\r"s + '\0') + "\"", 1}));
        EXPECT_EQ(string[1], (Tok{W, "x", column_after("\"" + run + "\" ")}));
      }

      // A directive line is tracked for the "/*" it may leave open; a quote
      // before it opens a literal that hides it.
      std::vector<Tok> directive = scan_all("#" + run + " /* open\n rest */ x", 8);
      bool continues = b != '"' && b != '\'' && b != '\n' && !ends_input;
      ASSERT_FALSE(directive.empty());
      EXPECT_EQ(directive[0].kind, PP);
      if (continues) {
        ASSERT_EQ(directive.size(), 3u);
        EXPECT_EQ(directive[0].text, "#" + without(run, "\r"s + '\0') + " /* open");
        EXPECT_EQ(directive[1], (Tok{BC, "rest */", 2}));
      } else if (directive.size() > 1) {
        EXPECT_NE(directive[1].kind, BC);
      }
    }
  }
}

// One expected read. Bytes are given as 0 to 255, and the column is the one input_column reports
// right after that read.
struct Read {
  int ch;
  int column;
};

// Tests the reader without the tokenizer on top. A tab reports the column it reaches and not the
// one it starts from, so the tab in "a\tb" is at 8 and b at 9, while a newline reports 0. A
// dropped carriage return never appears as a read.
TEST(ReadChar, CharactersAndColumns) {
  struct Case {
    const char* name;
    std::string input;
    int tab_width;
    std::vector<Read> reads;  // then the end of input, twice
  };
  const Case cases[] = {
      {"tab and newline, width 8", "a\tb\nc", 8,
       {{'a', 1}, {'\t', 8}, {'b', 9}, {'\n', 0}, {'c', 1}}},
      {"tabs, width 4", "abc\t\t", 4, {{'a', 1}, {'b', 2}, {'c', 3}, {'\t', 4}, {'\t', 8}}},
      {"tabs, width 0", "\t\tx", 0, {{'\t', 1}, {'\t', 2}, {'x', 3}}},
      {"carriage returns dropped, Ctrl-Z ends", "a\r\r\nb\x1a" "c", 8,
       {{'a', 1}, {'\n', 0}, {'b', 1}}},
      {"bytes are not negative", "\xe9\xff\0"s, 8, {{233, 1}, {255, 2}, {0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owner = std::make_unique<ScanState>();
    ScanState& scan = *owner;
    in_open_memory(&scan.input, c.input.data(), c.input.size());
    scanner_reset(&scan, static_cast<int16_t>(c.tab_width), false, false);
    for (size_t i = 0; i < c.reads.size(); i++) {
      SCOPED_TRACE("read " + std::to_string(i));
      EXPECT_EQ(read_char(&scan), c.reads[i].ch);
      // Must follow read_char, because it gives the column of the character just read.
      EXPECT_EQ(input_column(&scan), c.reads[i].column);
    }
    // Reading twice shows that the end is lasting. In the Ctrl-Z row a 'c' still follows the mark,
    // and it must not come through on the second read.
    EXPECT_EQ(read_char(&scan), IN_END);
    EXPECT_EQ(read_char(&scan), IN_END);
  }
}

}  // namespace
