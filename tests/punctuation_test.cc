/*
 * Pins the blanks, line ends and empty lines written around punctuation, in the default layout and
 * under -b and -x. A table of single statements covers plain spacing. The later tests cover what
 * depends on context: statement ends, line ends in the input, unbalanced parentheses, preprocessor
 * lines and colons. Expected texts are exact, down to double blanks and a blank at the end of a
 * line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cases.h"

namespace {

// One statement on a line of its own: its layout without options and with -x.
struct SpacingRow {
  // None of the three texts holds a final line end; the test adds it, since it runs each row with
  // and without one in the input.
  const char* line;
  const char* plain;
  const char* stripped;
};

// Spacing turns on whether an operator counts as prefix or infix. In "x = -1;" the minus is prefix
// and stays on its operand; after return it is spaced as infix, "return - 1;". Under -x a prefix
// operator keeps a blank before it, as in "x= -1;", but not right after an opening bracket, as in
// "b[-1]".
const SpacingRow kSpacing[] = {
    {"f(x, y);", "f (x, y);", "f(x,y);"},
    {"a[i][j] = b[-1];", "a [i][j] = b [-1];", "a[i][j]=b[-1];"},
    {"x = -1;", "x = -1;", "x= -1;"},
    {"return -1;", "return - 1;", "return-1;"},
    {"if (a && !b) c;", "if (a && !b) c;", "if(a&& !b) c;"},
    {"f(-1, &x);", "f (-1, &x);", "f(-1, &x);"},
    {"x = ++i + j--;", "x= ++i + j--;", "x= ++i+j--;"},
    {"a = {1, 2};", "a= { 1, 2 };", "a={ 1,2};"},
    {"std::cout << a;", "std :: cout << a;", "std:: cout<<a;"},
    {"::g();", "::g ();", "::g();"},
    {"char *p = *q;", "char * p = * q;", "char *p= *q;"},
    {"int **r;", "int ** r;", "int **r;"},
    {"a.b = p->x;", "a . b = p -> x;", "a. b=p-> x;"},
    {"t = a ? -1 : +1;", "t = a ? -1 : +1;", "t=a? -1: +1;"},
    {"lab: x;", "lab : x;", "lab:x;"},
    // Under -x an infix operator keeps its blank after a number, a literal
    // or '++', and loses it after a word or ')'.
    {"x = 1 + 2;", "x = 1 + 2;", "x=1 +2;"},
    {"s = \"a\" + t;", "s = \"a\" + t;", "s=\"a\" +t;"},
    {"x = i++ + j;", "x = i++ + j;", "x=i++ +j;"},
    {"y = f(x) - 1;", "y = f (x) - 1;", "y=f(x)-1;"},
    {"z = a[1] * 2;", "z = a [1] * 2;", "z=a[1] *2;"},
};

TEST(PunctuationSpacing, EachStatementWithAndWithoutFinalLineEnd) {
  for (const SpacingRow& row : kSpacing) {
    SCOPED_TRACE(row.line);
    std::string line = row.line;
    std::string plain = row.plain;
    std::string stripped = row.stripped;
    // Without options a final line end in the input makes no difference: one is added where it is
    // missing and not doubled where it is present.
    EXPECT_EQ(formatted(line + "\n"), plain + "\n");
    EXPECT_EQ(formatted(line), plain + "\n");
    // The input's line end becomes a blank under -x; the run adds the line end.
    EXPECT_EQ(formatted(line + "\n", {"-x"}), stripped + " \n");
    EXPECT_EQ(formatted(line, {"-x"}), stripped + "\n");
  }
}

// Under -b a ';' or ',' ends the line when no parenthesis is open, so the for header stays whole
// while "int a, b;" is split. After a closing brace the line end waits for a following ';' or ',',
// and the empty line after a top-level block comes after its "};".
TEST(PunctuationStatementEnds, SemicolonsAndCommas) {
  expect_cases({
      {"semicolons inside for parentheses keep the line, -b",
       "void f() { for (i = 0; i < n; i++) x = 1; }\n", {"-b"},
       "void f ()\n"
       "{\n"
       "    for (i = 0; i < n; i++) x = 1;\n"
       "}\n"
       "\n"},
      {"comma outside parentheses ends the line, -b",
       "void f() { int a, b; }\n", {"-b"},
       "void f ()\n"
       "{\n"
       "    int a,\n"
       "    b;\n"
       "}\n"
       "\n"},
      {"comma inside parentheses keeps the line, -b",
       "f(a, b); g(c);\n", {"-b"},
       "f (a, b);\n"
       "g (c);\n"},
      {"two semicolons stay together, -b", "x;;\ny;\n", {"-b"}, "x;;\ny;\n"},
      {"semicolon after a top-level brace, -b",
       "struct S { int a; };\nint b;\n", {"-b"},
       "struct S\n"
       "{\n"
       "    int a;\n"
       "};\n"
       "\n"
       "int b;\n"},
      {"no empty line after a top-level '};' without -b",
       "struct S { int a; };\nint b;\n", {},
       "struct S { int a; };\nint b;\n"},
      {"comma after an inner brace, -b", "int m[] = { {1}, {2} };\n", {"-b"},
       "int m []=\n"
       "{\n"
       "    {\n"
       "        1\n"
       "    },\n"
       "    {\n"
       "        2\n"
       "    }\n"
       "};\n"
       "\n"},
  });
}

// A '+' followed by a line end counts as prefix, so it loses the blank before it: "a+", against "1
// + 2" within a line. Under -b and -x the line end and the next line's start then leave two
// blanks, "a+  b".
TEST(PunctuationOperators, OperatorAtEndOfInputLineIsPrefix) {
  const std::string input =
      "void f() {\n"
      "    x = a +\n"
      "        b;\n"
      "    y;\n"
      "}\n";
  expect_cases({
      {"continuation line", input, {},
       "void f () {\n"
       "    x = a+\n"
       "        b;\n"
       "    y;\n"
       "}\n"},
      {"joined, -b", input, {"-b"},
       "void f ()\n"
       "{\n"
       "    x = a+  b;\n"
       "    y;\n"
       "}\n"
       "\n"},
      {"joined, -x", input, {"-x"}, "void f(){  x=a+  b;  y; } \n"},
  });
}

// A surplus ')' must not upset the count for later statements: under -b, "g (b);" and "h;" still
// get their own lines. An unclosed '(' leaves the statement open, so "b;" is indented as a
// continuation until the brace resets it and "d;" is back at column 0.
TEST(PunctuationParentheses, UnbalancedParentheses) {
  expect_cases({
      {"surplus ')' still lets ';' end the statement", "f(a));\ng;\n", {},
       "f (a));\ng;\n"},
      {"surplus ')', -b", "f(a)); g(b); h;\n", {"-b"}, "f (a));\ng (b);\nh;\n"},
      {"unclosed '(' keeps the statement open until a brace",
       "f(a;\nb;\n{\nc;\n}\nd;\n", {},
       "f (a;\n"
       "    b;\n"
       "{\n"
       "    c;\n"
       "}\n"
       "d;\n"},
      {"unclosed '(', -b", "f(a; b; { c; } d;\n", {"-b"},
       "f (a; b;\n"
       "{\n"
       "    c;\n"
       "}\n"
       "\n"
       "d;\n"},
      // The preprocessor line closes the parentheses but not the statement.
      {"unclosed '(' ends at a preprocessor line, -b", "f(a; #define X\nb; c;\n",
       {"-b"},
       "f (a;\n"
       "#define X\n"
       "    b;\n"
       "c;\n"},
  });
}

// A directive starts at column 0 on its own line, however deep the block, and the code after it
// returns to the block's indentation. Under -x it keeps a line end on both sides, because a
// directive runs to the end of its line; the blank in "x; " is the input's line end.
TEST(PunctuationPreprocessor, LinesOfTheirOwn) {
  expect_cases({
      {"after code on the same line", "int c; #define X 1\nint d;\n", {},
       "int c;\n#define X 1\nint d;\n"},
      {"inside a block at column 0",
       "void f() {\n"
       "    x;\n"
       "        #define Y 2\n"
       "    y; #undef Y\n"
       "    z;\n"
       "}\n",
       {},
       "void f () {\n"
       "    x;\n"
       "#define Y 2\n"
       "    y;\n"
       "#undef Y\n"
       "    z;\n"
       "}\n"},
      {"inside a block, -b", "void f() { int c; #define X 1\nint d; }\n", {"-b"},
       "void f ()\n"
       "{\n"
       "    int c;\n"
       "#define X 1\n"
       "    int d;\n"
       "}\n"
       "\n"},
      {"after code, -x", "int c; #define X 1\nint d;\n", {"-x"},
       "int c;\n#define X 1\nint d; \n"},
      {"inside a block, -x",
       "void f() {\n"
       "    x;\n"
       "#define Y\n"
       "    y;\n"
       "}\n",
       {"-x"},
       "void f(){  x; \n"
       "#define Y\n"
       "y; } \n"},
  });
}

// A goto label is indented like any statement and shares its line with what follows. The -b bit
// field ends without an empty line after "};" because its input has no final line end.
TEST(PunctuationColons, ColonsThatEndNoLabel) {
  expect_cases({
      {"goto label", "void f() {\nagain: x;\n}\n", {},
       "void f () {\n    again : x;\n}\n"},
      {"goto label keeps its line, -b", "again: x;\n", {"-b"}, "again : x;\n"},
      {"bit field", "struct S { int a : 3; };\n", {}, "struct S { int a : 3; };\n"},
      {"bit field, -x", "struct S { int a : 3; };", {"-x"},
       "struct S{ int a:3;};\n"},
      {"bit field keeps its line, -b", "struct S { int a : 3; };", {"-b"},
       "struct S\n"
       "{\n"
       "    int a : 3;\n"
       "};\n"},
      {"conditional, -b", "t = a ? b : c;\n", {"-b"}, "t = a ? b : c;\n"},
      {"after '('", "f(:a);\n", {}, "f (: a);\n"},
      {"after '['", "a[:b];\n", {}, "a [: b];\n"},
  });
}

// '(' takes a blank after a name or ')', but none after a prefix operator, '++', ']' or '['.
TEST(PunctuationParentheses, OpeningParenthesisAfterOperators) {
  expect_cases({
      {"after a prefix operator", "y = -(a + b);\n", {}, "y = -(a + b);\n"},
      {"after a prefix operator, -x", "y = -(a + b);\n", {"-x"}, "y= -(a+b); \n"},
      {"after '++'", "++(*p);\n", {}, "++(* p);\n"},
      {"after ')'", "f(x)(y);\n", {}, "f (x) (y);\n"},
      {"after ')', -x", "f(x)(y);", {"-x"}, "f(x)(y);\n"},
      {"after ']'", "a[0](1);\n", {}, "a [0](1);\n"},
      {"after '['", "a[(b)];\n", {}, "a [(b)];\n"},
  });
}

// '++' after an operand joins it. Before an operand it takes a blank in front, except at the start
// of a line, and a '+' just before it gives up its own: "y+ ++z".
TEST(PunctuationIncDec, AfterWordsParenthesesAndAtLineStart) {
  expect_cases({
      {"in a block",
       "void f() {\n"
       "    i++;\n"
       "    ++i;\n"
       "    a[i]--;\n"
       "    (p)++;\n"
       "    x = y + ++z;\n"
       "}\n",
       {},
       "void f () {\n"
       "    i++;\n"
       "    ++i;\n"
       "    a [i]--;\n"
       "    (p)++;\n"
       "    x = y+ ++z;\n"
       "}\n"},
      {"blanks are the same under -x", "i; ++j; k++; (p)--;", {"-x"},
       "i; ++j;k++;(p)--;\n"},
  });
}

// Under -b an input line end becomes a blank; the token after it sees a line
// end in prev_kind but its real neighbour in last_kind.
TEST(PunctuationSpacing, AfterAnInputLineEndUnderReformat) {
  // A token that reads the line end adds its own blank to the one the line end left, giving two:
  // "i  ++;". One that reads its real neighbour '(' adds none, giving "f ( -1);".
  expect_cases({
      {"'(' reads prev_kind", "-\n(a);", {"-b"}, "-  (a);\n"},
      {"operator reads last_kind", "f(\n-1);", {"-b"}, "f ( -1);\n"},
      {"infix operator", "x\n= 1;", {"-b"}, "x  = 1;\n"},
      {"star reads last_kind", "f(\n*p);", {"-b"}, "f ( * p);\n"},
      {"'++' reads prev_kind", "i\n++;", {"-b"}, "i  ++;\n"},
      {"colon reads prev_kind", "a ? b\n: c;", {"-b"}, "a ? b  : c;\n"},
      {"dot", "a\n.b;", {"-b"}, "a  . b;\n"},
  });
}

}  // namespace
