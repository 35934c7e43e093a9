/*
 * Pins where plim puts braces, line breaks, empty lines and indentation when it lays out blocks.
 * Each test hands expect_cases a table whose rows hold a case name, an input text, the options and
 * the output expected for them. Rows that share one input show what a single option changes, often
 * -b, which breaks lines around braces and leaves an empty line after a top-level block. The rows
 * do not depend on each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cases.h"

namespace {

std::string sp(int n) { return std::string(n, ' '); }

TEST(Braces, IfBlockInsideAFunction) {
  const std::string in = "void f() {\nif (a) { b(); }\n}\n";
  // With -b the output ends in two line ends: one closes the '}' line, the other makes the empty
  // line owed after a top-level block. With -x the two blanks before 'if' are one after the '{'
  // and one for the line end.
  expect_cases({
      {"no option", in, {}, "void f () {\n    if (a) { b (); }\n}\n"},
      {"-l alone changes nothing", in, {"-l"}, "void f () {\n    if (a) { b (); }\n}\n"},
      {"-b", in, {"-b"},
       "void f ()\n"
       "{\n"
       "    if (a)\n"
       "    {\n"
       "        b ();\n"
       "    }\n"
       "}\n"
       "\n"},
      {"-b -l", in, {"-b", "-l"},
       "void f () {\n"
       "    if (a) {\n"
       "        b ();\n"
       "    }\n"
       "}\n"
       "\n"},
      // The line ends become blanks; no blank goes before either brace.
      {"-x", in, {"-x"}, "void f(){  if(a){ b();} } \n"},
      {"-x -b", in, {"-x", "-b"}, "void f()\n{\nif(a)\n{\nb();\n}\n}\n\n"},
  });
}

TEST(Braces, EmptyPairStaysTogether) {
  // The last line end of the input counts with -b: with it the output ends in an empty line,
  // without it in a single line end.
  expect_cases({
      {"no option", "void h() {}\n", {}, "void h () { }\n"},
      {"blank inside the input", "void h() { }\n", {}, "void h () { }\n"},
      {"-b", "void h() {}\n", {"-b"}, "void h () { }\n\n"},
      {"-b without a final line end", "void h() {}", {"-b"}, "void h () { }\n"},
      {"-x", "void h() {}\n", {"-x"}, "void h(){} \n"},
      {"-x -b", "void h() {}\n", {"-x", "-b"}, "void h(){}\n\n"},
      {"-b inside a function", "void f() { while (x) {} }\n", {"-b"},
       "void f ()\n{\n    while (x) { }\n}\n\n"},
      // Only a '}' that is the very next token keeps the pair together.
      {"-b with a line end between", "void h() {\n}\n", {"-b"}, "void h ()\n{\n}\n\n"},
  });
}

// The empty line comes after the '}' of a top-level block, or after a ';' that directly follows
// the brace. A declarator such as 's' goes below the empty line.
TEST(Braces, ReformatLeavesAnEmptyLineAfterATopLevelBlock) {
  expect_cases({
      {"function then declaration", "int g() { return 0; }\nint z;\n", {"-b"},
       "int g ()\n{\n    return 0;\n}\n\nint z;\n"},
      {"function then declaration on one line", "int g() { return 0; } int z;", {"-b"},
       "int g ()\n{\n    return 0;\n}\n\nint z;\n"},
      {"two functions", "void f() {}\nvoid g() {}\n", {"-b"},
       "void f () { }\n\nvoid g () { }\n\n"},
      {"struct ended by a semicolon", "struct S { int a; };\n", {"-b"},
       "struct S\n{\n    int a;\n};\n\n"},
      {"struct with a declarator", "struct S { int a; } s;\n", {"-b"},
       "struct S\n{\n    int a;\n}\n\ns;\n"},
      {"struct with a declarator, no option", "struct S { int a; } s;\n", {},
       "struct S { int a; } s;\n"},
  });
}

// The '}' before 'else' closes a nested block, so -b breaks the line there but adds no empty line;
// only the function's own '}' gets one.
TEST(Braces, ElseAfterClosingBrace) {
  const std::string in = "void f() {\nif (a) {\nx;\n} else {\ny;\n}\n}\n";
  expect_cases({
      {"no option", in, {},
       "void f () {\n"
       "    if (a) {\n"
       "        x;\n"
       "    } else {\n"
       "        y;\n"
       "    }\n"
       "}\n"},
      {"-b", in, {"-b"},
       "void f ()\n"
       "{\n"
       "    if (a)\n"
       "    {\n"
       "        x;\n"
       "    }\n"
       "    else\n"
       "    {\n"
       "        y;\n"
       "    }\n"
       "}\n"
       "\n"},
  });
}

// With -b the line end after the header leaves a blank. Under -l the brace adds its own, hence the
// two blanks before '{' in the last case.
TEST(Braces, OpeningBraceAlreadyAtALineStart) {
  expect_cases({
      // The ';' before it owes a break, so the '{' starts a line: no extra
      // line break and no blank.
      {"after a statement", "void f() {\nx;\n{\ny;\n}\n}\n", {"-b"},
       "void f ()\n{\n    x;\n    {\n        y;\n    }\n}\n\n"},
      // Here the output line still has text: the line end leaves a blank on
      // it, then the brace breaks the line.
      {"on the line after the header", "int f()\n{\nx;\n}\n", {"-b"},
       "int f () \n{\n    x;\n}\n\n"},
      {"on the line after the header, -l", "int f()\n{\nx;\n}\n", {"-b", "-l"},
       "int f ()  {\n    x;\n}\n\n"},
  });
}

// Traced for the nested case: the stray '}' takes the level from 0 to -1, the function's '{'
// brings it back to 0, so 'if' stays at column 0, and the inner '{' makes it 1, so 'x;' gets 4
// blanks.
TEST(Braces, SurplusClosingBrace) {
  expect_cases({
      // The level goes to -1: the next block's contents are not indented.
      {"no option", "}\nint f() {\nx;\n}\n", {}, "}\nint f () {\nx;\n}\n"},
      {"nested block after it", "}\nvoid f() {\nif (a) {\nx;\n}\n}\n", {},
       "}\nvoid f () {\nif (a) {\n    x;\n}\n}\n"},
      // The brace count stays at 0, so the later block is still top level
      // and gets its empty line.
      {"-b", "}\nint f() {\nx;\n}\nint z;\n", {"-b"},
       "}\n\nint f ()\n{\nx;\n}\n\nint z;\n"},
  });
}

// A '(' left open must not outlast the brace: after it, statements get the plain block
// indentation, 4 columns inside the block and 0 behind it.
TEST(Braces, BraceClosesAnOpenParenthesis) {
  expect_cases({
      {"opening brace, no option", "f(a {\nx;\ny;\n}\n", {}, "f (a {\n    x;\n    y;\n}\n"},
      {"opening brace, -b", "f(a { x; y; }\n", {"-b"}, "f (a\n{\n    x;\n    y;\n}\n\n"},
      {"closing brace", "{\nf(a }\nx;\ny;\n", {}, "{\n    f (a }\nx;\ny;\n"},
  });
}

// Tabs change the characters, not the columns: with -t8 and width 4, level 2 is 8 columns, one
// tab, and level 3 is 12, a tab and 4 blanks.
TEST(Braces, NestedBlocksAtSeveralWidths) {
  const std::string in = "void f() {\nif (a) {\nwhile (b) {\nc();\n}\n}\n}\n";
  // Seven nested blocks put 'x;' at level 7: 5 levels of 8 columns and 2 levels of 2 make 44, or
  // five tabs and four blanks with -t8.
  std::string deep;
  for (int i = 0; i < 7; i++) deep += "{\n";
  deep += "x;\n";
  for (int i = 0; i < 7; i++) deep += "}\n";
  expect_cases({
      {"-i2", in, {"-i2"},
       "void f () {\n  if (a) {\n    while (b) {\n      c ();\n    }\n  }\n}\n"},
      {"-i8", in, {"-i8"},
       "void f () {\n" + sp(8) + "if (a) {\n" + sp(16) + "while (b) {\n" + sp(24) +
           "c ();\n" + sp(16) + "}\n" + sp(8) + "}\n}\n"},
      {"-t8 with width 4", in, {"-t8"},
       "void f () {\n    if (a) {\n\twhile (b) {\n\t    c ();\n\t}\n    }\n}\n"},
      {"-t8 -i8", in, {"-t8", "-i8"},
       "void f () {\n\tif (a) {\n\t\twhile (b) {\n\t\t\tc ();\n\t\t}\n\t}\n}\n"},
      {"-b -i2", "void f() { if (a) { while (b) { c(); } } }\n", {"-b", "-i2"},
       "void f ()\n{\n  if (a)\n  {\n    while (b)\n    {\n      c ();\n    }\n  }\n}\n\n"},
      // Beyond level 5 each level adds 2 columns at width 8.
      {"seven levels, -i8", deep, {"-i8"},
       "{\n" + sp(8) + "{\n" + sp(16) + "{\n" + sp(24) + "{\n" + sp(32) + "{\n" + sp(40) +
           "{\n" + sp(42) + "{\n" + sp(44) + "x;\n" + sp(42) + "}\n" + sp(40) + "}\n" +
           sp(32) + "}\n" + sp(24) + "}\n" + sp(16) + "}\n" + sp(8) + "}\n}\n"},
      {"seven levels, -t8 -i8", deep, {"-t8", "-i8"},
       "{\n\t{\n\t\t{\n\t\t\t{\n\t\t\t\t{\n\t\t\t\t\t{\n\t\t\t\t\t  {\n"
       "\t\t\t\t\t    x;\n"
       "\t\t\t\t\t  }\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n"},
  });
}

}  // namespace
