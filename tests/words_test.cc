/*
 * Feeds short pieces of C++ text to the formatter and compares the whole output, so a change in a
 * blank or a line break shows up. Most tests hand a table to expect_cases, each row holding a
 * name, the input, the options and the expected text; one blank test calls formatted on its own
 * table, once plain and once with -x. Without options the input's line ends are kept and its lines
 * re-indented, with -b the formatter chooses the line breaks, and with -x line ends turn into
 * blanks. The keyword test stands apart: it compares two sort functions directly and formats
 * nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/word_sorts.h"
#include "support/cases.h"

namespace {

// The count comes first, and the parentheses matter: braces would select the constructor that
// takes a list of characters.
std::string repeat(int n, char c) { return std::string(n, c); }

// A label stands at the depth of its switch line and the statements below it one level deeper. In
// the first row switch, case and default all get 4 blanks and the statements 8, whatever the input
// had. A label that is not first on its line moves to a new one even without options, while the
// statements after it may stay beside it.
TEST(WordsLabels, SwitchBodies) {
  // With -x the blank at the end of the output comes from the input's last line end; the line end
  // that follows it is the output's own.
  expect_cases({
      {"labels one level less deep than statements",
       "void f() {\n"
       "switch (x) {\n"
       "        case 1:\n"
       "y = 1;\n"
       "  break;\n"
       "    default:\n"
       "y = 2;\n"
       "}\n"
       "}\n",
       {},
       "void f () {\n"
       "    switch (x) {\n"
       "    case 1:\n"
       "        y = 1;\n"
       "        break;\n"
       "    default:\n"
       "        y = 2;\n"
       "    }\n"
       "}\n"},
      {"a second case starts its own line",
       "switch (x) {\ncase 1: case 2: y = 1; break;\n}\n", {},
       "switch (x) {\n"
       "case 1:\n"
       "case 2: y = 1; break;\n"
       "}\n"},
      {"case after a statement on the same line",
       "switch (x) {\ncase 1: y = 1; case 2: y = 2;\n}\n", {},
       "switch (x) {\n"
       "case 1: y = 1;\n"
       "case 2: y = 2;\n"
       "}\n"},
      {"every label and statement on a line of its own, -b",
       "void f() { switch (x) { case 1: case 2: y = 1; break; default: y = 2; } }\n",
       {"-b"},
       "void f ()\n"
       "{\n"
       "    switch (x)\n"
       "    {\n"
       "    case 1:\n"
       "    case 2:\n"
       "        y = 1;\n"
       "        break;\n"
       "    default:\n"
       "        y = 2;\n"
       "    }\n"
       "}\n"
       "\n"},
      {"label inside an if block",
       "void f() {\n    if (a) { case 3: z; }\n}\n", {},
       "void f () {\n"
       "    if (a) {\n"
       "    case 3: z; }\n"
       "}\n"},
      {"never moved, -x", "switch (x) { case 1: case 2: y = 1; break; }\n", {"-x"},
       "switch(x){ case 1:case 2:y=1;break;} \n"},
  });
}

// The word public is a label in a class body but part of the heading after "class D :", so both
// uses are covered: the first is outdented and starts a line, the second must do neither.
TEST(WordsLabels, ClassBodies) {
  // In the -x row a word after a line end has two blanks before it, the line end's and the word's
  // own, while the closing brace has just the line end's.
  expect_cases({
      {"access labels at the class line's depth",
       "class C {\n"
       "  public:\n"
       "int a;\n"
       "      private:\n"
       " int b;\n"
       "protected:\n"
       "            int c;\n"
       "};\n",
       {},
       "class C {\n"
       "public:\n"
       "    int a;\n"
       "private:\n"
       "    int b;\n"
       "protected:\n"
       "    int c;\n"
       "};\n"},
      {"access labels, -b",
       "class C { public: int a; private: int b; protected: int c; };\n", {"-b"},
       "class C\n"
       "{\n"
       "public:\n"
       "    int a;\n"
       "private:\n"
       "    int b;\n"
       "protected:\n"
       "    int c;\n"
       "};\n"
       "\n"},
      {"base specifier stays on its line",
       "struct O {\n    class D : public B {\n    };\n};\n", {},
       "struct O {\n    class D : public B {\n    };\n};\n"},
      // The outdent of "public" must not reach the brace's own line.
      {"base specifier, -b", "struct O { class D : public B { int x; }; };\n", {"-b"},
       "struct O\n"
       "{\n"
       "    class D : public B\n"
       "    {\n"
       "        int x;\n"
       "    };\n"
       "};\n"
       "\n"},
      {"never moved, -x", "class C {\npublic:\n    int a;\n};\n", {"-x"},
       "class C{  public:  int a; }; \n"},
  });
}

// A word that differs from a label keyword in case or length is an ordinary name. It stays on its
// line, and its colon gets a blank on both sides, where a real label has none before the colon.
// Under -b the break before PUBLIC comes from the semicolon, not from the word.
TEST(WordsLabels, OnlyExactWholeKeywords) {
  expect_cases({
      {"ordinary words with a colon",
       "void f() {\n"
       "    x = 1; Case: y;\n"
       "cases = 2;\n"
       "    publicity: w; privates; Default: v;\n"
       "}\n",
       {},
       "void f () {\n"
       "    x = 1; Case : y;\n"
       "    cases = 2;\n"
       "    publicity : w; privates; Default : v;\n"
       "}\n"},
      {"ordinary colons break no line, -b", "Case: y; PUBLIC: z;\n", {"-b"},
       "Case : y;\nPUBLIC : z;\n"},
  });
}

// The inline sort turns words away by their length and first letter: it
// must give every keyword, and the names that share a keyword's length and
// first letter or differ from one by a letter, the sort the table gives.
TEST(WordSorts, InlineTestAgreesWithTable) {
  // Each entry starts with a lower-case letter and has at least two characters; the variants built
  // below depend on both.
  const char* keywords[] = {
      "bool", "char", "char8_t", "char16_t", "char32_t", "double", "float", "int", "long", "short", "signed",
      "unsigned", "void", "wchar_t", "auto", "const", "volatile", "if", "for", "while", "switch", "catch",
      "return", "throw", "co_return", "co_yield", "co_await", "case", "sizeof", "alignof", "alignas",
      "decltype", "noexcept", "typeid", "static_assert", "explicit", "static_cast", "dynamic_cast",
      "const_cast", "reinterpret_cast", "operator", "template", "class", "struct", "union", "enum",
      "namespace", "public", "private", "protected", "default", "new", "delete", "else", "do", "try",
      "override", "final", "mutable", "requires", "typename", "extern", "asm", "break", "concept",
      "consteval", "constexpr", "constinit", "continue", "export", "friend", "goto", "inline", "register",
      "static", "thread_local", "typedef", "using", "virtual", "and", "and_eq", "bitand", "bitor", "compl",
      "not", "not_eq", "or", "or_eq", "xor", "xor_eq"};
  for (const char* k : keywords) {
    std::string word = k;
    // In ASCII a small letter lies 32 above its capital, so 'c' (99) becomes 'C' (67).
    std::string capital = std::string(1, static_cast<char>(word[0] - 32)) + word.substr(1);
    // For "for" this gives "for", "fors", "fo_", "_or" and "For": the keyword, then one character
    // too long, a wrong last letter, a wrong first letter and a wrong case.
    std::vector<std::string> words = {word, word + "s", word.substr(0, word.size() - 1) + "_", "_" + word.substr(1),
                                      capital};
    for (const std::string& w : words) {
      // The longest word tried is "reinterpret_casts" with 17 characters, so 32 bytes hold it with
      // zeros behind it. The zero fill also matters for short words, since string::copy adds no
      // terminator.
      char buffer[32] = {};  // sort_of_word reads 16 bytes
      w.copy(buffer, w.size());
      int length = static_cast<int>(w.size());
      Sort sort = sort_of_word_inline(buffer, length);
      EXPECT_EQ(sort, sort_of_word(buffer, length)) << w;
      // Agreement alone would also hold if both functions called everything a name, so the keyword
      // itself must get another sort. The variants are held to the table's answer, whatever it is.
      if (w == word) {
        EXPECT_NE(sort, SORT_NAME) << w;
      }
    }
  }
}

// Lines that continue a statement go one level deeper than its first line, and a third line goes
// no deeper than the second. The semicolon ends this, so the next statement is back at the old
// depth. The body of an if without braces gets its indentation in the same way.
TEST(WordsContinuation, StatementOverInputLines) {
  expect_cases({
      {"arguments over three lines",
       "void f() {\n"
       "    call(a,\n"
       "b,\n"
       "  c);\n"
       "    y = 2;\n"
       "}\n",
       {},
       "void f () {\n"
       "    call (a,\n"
       "        b,\n"
       "        c);\n"
       "    y = 2;\n"
       "}\n"},
      {"declaration over three lines", "int\nx\n= 1;\ny;\n", {},
       "int\n    x\n    = 1;\ny;\n"},
      {"body of an if without braces", "if (a)\nx = 1;\ny = 2;\n", {},
       "if (a)\n    x = 1;\ny = 2;\n"},
  });
}

// Four blanks, 70 letters and " =" fill 76 columns. A one-letter word makes 77 and stays; a
// two-letter word makes 78 and moves to a continuation line. From 75 columns two letters make 77
// again and stay. The blank before the word is not part of the sum.
TEST(WordsWidth, BreakBeforeColumn77) {
  const std::string a70 = repeat(70, 'A');
  const std::string a69 = repeat(69, 'A');
  expect_cases({
      {"76 columns and a one-letter word", "{\n    " + a70 + " = b;\n}\n", {},
       "{\n    " + a70 + " = b;\n}\n"},
      {"76 columns and a two-letter word", "{\n    " + a70 + " = bc;\n}\n", {},
       "{\n    " + a70 + " =\n        bc;\n}\n"},
      {"75 columns and a two-letter word", "{\n    " + a69 + " = bc;\n}\n", {},
       "{\n    " + a69 + " = bc;\n}\n"},
  });
}

// Punctuation may fill column 80 itself, unlike words, which already move when they would pass 77.
// In the third row 78 letters and " (" take up 80 columns, so the closing parenthesis wraps, and
// the new line is indented one level because the statement is still under way.
TEST(WordsWidth, WriterWrapsOtherTokensAt80) {
  expect_cases({
      {"';' filling column 80", repeat(79, 'A') + ";\n", {}, repeat(79, 'A') + ";\n"},
      {"';' past column 80", repeat(80, 'A') + ";\n", {}, repeat(80, 'A') + "\n    ;\n"},
      {"')' past column 80", repeat(78, 'A') + "();\n", {},
       repeat(78, 'A') + " (\n    );\n"},
      // The blank before '=' is what passes column 80, so the new line starts
      // with the indentation and that blank.
      {"a blank past column 80", repeat(80, 'A') + " = b;\nc;\n", {},
       repeat(80, 'A') + "\n     = b;\nc;\n"},
  });
}

// In the first row "    x =" is 7 columns and the literal 73, which passes 77, so the literal
// moves. At the continuation depth of 8 it would reach 81, so the indentation drops by one level
// to 4 and the line ends at 77.
TEST(WordsLiterals, LongAndMultiLineStrings) {
  const std::string lit73 = "\"" + repeat(71, 's') + "\"";
  const std::string c66 = repeat(66, 'c');
  // In the last row the value line has 11 columns before the literal. Its first line adds 3, well
  // within the limit; its full 71 characters would give 82.
  expect_cases({
      {"73-character literal goes as deep as 80 columns allow",
       "void f() {\n    x = " + lit73 + ";\n}\n", {},
       "void f () {\n    x =\n    " + lit73 + ";\n}\n"},
      {"literal over a line end keeps its second line",
       "void f() {\n    x = \"abc\n  def\" + y;\n    z;\n}\n", {},
       "void f () {\n    x = \"abc\n  def\" + y;\n    z;\n}\n"},
      // The whole literal would pass column 77; its first line does not.
      {"only the first line of a literal counts for the width",
       "void f() {\n    value = \"ab\n" + c66 + "\" + y;\n}\n", {},
       "void f () {\n    value = \"ab\n" + c66 + "\" + y;\n}\n"},
  });
}

// A word or literal after each kind of token: without options and with -x.
struct BlankRow {
  // Names the token that comes before the word, and labels the row in a failure message.
  const char* after;
  // Has no final line end, so with -x no blank for one appears at the end of the output.
  const char* input;
  // Expected output without options, less the line end that the test appends.
  const char* plain;
  const char* stripped;
};

// With -x a word still keeps its blank after '{', '.', '->' and infix '::', but not after ';',
// ':', ',' or an infix operator. Prefix operators have no blank after them in either column.
const BlankRow kBlanks[] = {
    {"'('", "f(w);", "f (w);", "f(w);"},
    {"'['", "a[1];", "a [1];", "a[1];"},
    {"'++'", "++w;", "++w;", "++w;"},
    {"'--'", "x = --w;", "x= --w;", "x= --w;"},
    {"prefix operator", "x = !w;", "x = !w;", "x= !w;"},
    {"prefix '::'", "::w;", "::w;", "::w;"},
    {"';'", "a; w;", "a; w;", "a;w;"},
    {"':'", "a ? b : 'w';", "a ? b : 'w';", "a?b:'w';"},
    {"','", "f(a, \"w\");", "f (a, \"w\");", "f(a,\"w\");"},
    {"'*'", "int *w;", "int * w;", "int *w;"},
    {"infix operator", "a = w;", "a = w;", "a=w;"},
    {"infix '::'", "A::w;", "A :: w;", "A:: w;"},
    {"'.'", "a.w;", "a . w;", "a. w;"},
    {"'->'", "p->w;", "p -> w;", "p-> w;"},
    {"'{'", "{w;}", "{ w; }", "{ w;}"},
    {"'}'", "{} w;", "{ } w;", "{} w;"},
    {"')'", "(a) w;", "(a) w;", "(a) w;"},
    {"']'", "a[1] w;", "a [1] w;", "a[1] w;"},
    {"word", "int w;", "int w;", "int w;"},
    {"number", "1 w;", "1 w;", "1 w;"},
    {"string", "\"s\" \"t\";", "\"s\" \"t\";", "\"s\" \"t\";"},
    {"character literal", "'c' w;", "'c' w;", "'c' w;"},
    // After an input line end: at a line start without options; after the
    // line end's own blank with -x.
    {"line end", "int\nw;", "int\n    w;", "int  w;"},
    {"'(' then line end", "f(\nw);", "f (\n    w);", "f(  w);"},
};

TEST(WordsBlank, BeforeWordsAfterEachKindOfToken) {
  for (const BlankRow& row : kBlanks) {
    SCOPED_TRACE(row.after);
    EXPECT_EQ(formatted(row.input), std::string(row.plain) + "\n");
    EXPECT_EQ(formatted(row.input, {"-x"}), std::string(row.stripped) + "\n");
  }
}

// Under -b an input line end breaks no line but leaves one blank, however many follow each other,
// and the word then adds its own. This holds even after '(', where a word on the same line would
// get no blank at all.
TEST(WordsBlank, AfterInputLineEndUnderReformat) {
  expect_cases({
      {"two blanks", "int\na;\n", {"-b"}, "int  a;\n"},
      {"after '('", "f(\nw);\n", {"-b"}, "f (  w);\n"},
      {"several line ends make one blank", "f(a,\n\n\nb);\n", {"-b"}, "f (a,  b);\n"},
  });
}

}  // namespace
