/*
 * Pins where comments land in the output and how they are wrapped, kept in shape, removed or
 * rejected. Most tests are tables for expect_cases, each row with a name, an input, options and
 * the expected text; the last one calls format_text itself because it also checks the error
 * message and status. Expected texts are built from blanks and word, so that the columns can be
 * added up: 35 is the usual place for a comment beside code, and 80 is the last column a line may
 * fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/cases.h"

namespace {

std::string blanks(int n) { return std::string(n, ' '); }

// A word of n letters, to make code end at a chosen output column.
std::string word(int n, char letter = 'v') { return std::string(n, letter); }


// The last row has 70 columns of code and a comment of 10, which together reach exactly 80. Any
// gap would push the comment past the edge, so it is dropped.
TEST(TrailingComment, ColumnOnTheGrid) {
  expect_cases({
      {"code to 6 goes to 35", "int a; /* note */\n", {},
       "int a;" + blanks(29) + "/* note */\n"},
      {"code to 38 goes to 40", word(37) + "; /* c */\n", {},
       word(37) + ";" + blanks(2) + "/* c */\n"},
      {"code to 39 leaves a gap of 3, at 42", word(38) + "; /* c */\n", {},
       word(38) + ";" + blanks(3) + "/* c */\n"},
      {"code to 60 goes to 62, line comment", word(59) + "; // c\n", {},
       word(59) + ";" + blanks(2) + "// c\n"},
      {"no room for a gap: follows the code directly", word(69) + "; /* note */\n", {},
       word(69) + ";/* note */\n"},
  });
}

// A comment takes the column used on the line directly above if it still ends by column 80. At 62,
// a comment of 18 columns ends at 80 and stays; one of 19 would end at 81 and goes back to 35. A
// line without a comment, such as 'y;' or an empty one, breaks the chain.
TEST(TrailingComment, FollowsTheColumnOfTheLineAbove) {
  expect_cases({
      {"line comments stay under the one above, only on the next line",
       word(37) + "; // one\n" + "x; // two\n" + "y;\n" + "z; // four\n", {},
       word(37) + ";" + blanks(2) + "// one\n" + "x;" + blanks(38) + "// two\n" + "y;\n" +
           "z;" + blanks(33) + "// four\n"},
      {"at 62 when it still ends by column 80",
       word(59) + "; /* a */\n" + "int b; /* " + word(12, 'w') + " */\n", {},
       word(59) + ";" + blanks(2) + "/* a */\n" + "int b;" + blanks(56) + "/* " +
           word(12, 'w') + " */\n"},
      {"back to 35 when one column too wide",
       word(59) + "; /* a */\n" + "int b; /* " + word(13, 'w') + " */\n", {},
       word(59) + ";" + blanks(2) + "/* a */\n" + "int b;" + blanks(29) + "/* " +
           word(13, 'w') + " */\n"},
      {"an empty line in between forgets the column",
       word(59) + "; /* a */\n\nint b; /* b */\n", {},
       word(59) + ";" + blanks(2) + "/* a */\n\nint b;" + blanks(29) + "/* b */\n"},
      // '/* b */' is measured against column 9, where the line of '/* a' began.
      {"after the end of a multi-line comment on the same line",
       "        x; /* a\n */ /* b */\n", {},
       "x;" + blanks(33) + "/* a\n" + blanks(25) + "*/" + blanks(12) + "/* b */\n"},
  });
}

// In the block case, 6 columns of code, 3 for the opening and 71 letters fill the 80 columns, so
// the other 5 letters of the 76 start the next line.
TEST(TrailingComment, TooWideForTheLine) {
  expect_cases({
      // The block comment runs to column 80 and goes on at the next line's start.
      {"block comment", "x = 1; /* " + word(76, 'x') + " */\n", {},
       "x = 1;/* " + word(71, 'x') + "\n" + word(5, 'x') + " */\n"},
      // The line comment moves whole; the line passed 80, so an empty line follows.
      {"line comment", "y = 2; // " + word(79, 'x') + "\n", {},
       "y = 2;\n// " + word(79, 'x') + "\n\n"},
  });
}

// A comment on a line of its own is laid out in one of two ways. Own-line puts it at the block's
// indentation; aligned puts it in the column for comments beside code. Being deeper than the line
// above makes it aligned, but not as the first thing in the input or after an empty line, a '{' or
// a preprocessor line, however deep it stands.
TEST(CommentAloneOnItsLine, AlignedOrOwnLine) {
  // With -i20 the code at level 2 starts at 40, already past 35, so the comment goes to 41. With
  // -t4 one tab covers 4 columns and 31 blanks make up the 35.
  expect_cases({
      {"deeper than the line above: aligned",
       "{\n    x = 1;\n            /* note */\n}\n", {},
       "{\n    x = 1;\n" + blanks(35) + "/* note */\n}\n"},
      {"aligned line comment follows the column above",
       word(37) + "; // one\n   // two\n", {},
       word(37) + ";" + blanks(2) + "// one\n" + blanks(40) + "// two\n"},
      {"aligned at a line start, right of an indentation deeper than 35",
       "{\n{\nx = 1;\n        /* note */\n}\n}\n", {"-i20"},
       "{\n" + blanks(20) + "{\n" + blanks(40) + "x = 1;\n" + blanks(41) + "/* note */\n" +
           blanks(20) + "}\n}\n"},
      {"aligned at a line start with tabs: tab, then blanks",
       "{\n    x = 1;\n        /* note */\n}\n", {"-t4"},
       "{\n\tx = 1;\n\t" + blanks(31) + "/* note */\n}\n"},
      {"same indentation: own-line", "{\n  x = 1;\n  /* note */\n}\n", {},
       "{\n    x = 1;\n    /* note */\n}\n"},
      {"after an empty line: own-line", "{\n    x = 1;\n\n            /* note */\n}\n", {},
       "{\n    x = 1;\n\n    /* note */\n}\n"},
      {"first thing after '{': own-line", "if (x) {\n        /* note */\n}\n", {},
       "if (x) {\n    /* note */\n}\n"},
      {"after a preprocessor line: own-line",
       "{\n    x = 1;\n#define Y 2\n        /* note */\n}\n", {},
       "{\n    x = 1;\n#define Y 2\n    /* note */\n}\n"},
      {"first line of the input: own-line", "        /* note */\nint x;\n", {},
       "/* note */\nint x;\n"},
      {"under an aligned comment, though the line above opened a block",
       "{   /* first */\n    /* second */\n  /* third */\n}\n", {},
       "{" + blanks(34) + "/* first */\n" + blanks(35) + "/* second */\n" +
           "    /* third */\n}\n"},
  });
}

// Later lines keep their offset from the place where the comment began. For the comment trailing
// '};', the opening is in column 6 and goes to 35, so 'more' from column 9 lands at 9 - 6 + 35 =
// 38 and the closing line from column 6 at 35. The empty line counts as column 1 and gets 1 - 6 +
// 35 = 30 blanks.
TEST(MultiLineBlockComment, KeepsItsShape) {
  // An own-line comment is measured from column 0, and the first blank of a later line comes on
  // top of the indentation. At level 1, '* text' one column deeper than the opening therefore
  // lands at 4 + 1 = 5.
  expect_cases({
      {"own-line at level 0", "   /*\n    * text\n    */\nint x;\n", {},
       "/*\n * text\n */\nint x;\n"},
      {"own-line at level 1, blanks", "{\n  /*\n   * text\n   */\n}\n", {},
       "{\n    /*\n     * text\n     */\n}\n"},
      {"own-line at level 1, tabs; a tab inside the text stays",
       "{\n\t/*\n\t * a\tb\n\t */\n}\n", {}, "{\n    /*\n     * a\tb\n     */\n}\n"},
      {"own-line at level 2, tabs", "{\n\t{\n\t\t/*\n\t\t * text\n\t\t */\n\t}\n}\n", {},
       "{\n    {\n        /*\n         * text\n         */\n    }\n}\n"},
      // The start column counts the tab as 4, the later lines count it as 8.
      {"-t4 at level 0", "\t/*\n\t * x\n\t */\n", {"-t4"}, "/*\n     * x\n     */\n"},
      {"-t4 at level 1", "{\n\t/*\n\t * x\n\t */\n}\n", {"-t4"}, "{\n\t/*\n\t * x\n\t */\n}\n"},
      // 'second' aims at 3 but cannot stand left of the indentation.
      {"lines shallower than the indentation",
       "{\n        /* first\n           second\n        third */\n}\n", {},
       "{\n    /* first\n     second\n    third */\n}\n"},
      {"aligned after code", "struct s {\n    int a;\n};   /* trail\n        more\n     */\n", {},
       "struct s {\n    int a;\n};" + blanks(33) + "/* trail\n" + blanks(38) + "more\n" +
           blanks(35) + "*/\n"},
      {"aligned after code, with an empty line inside",
       "struct s {\n    int a;\n};   /* trail\n\n        more\n     */\n", {},
       "struct s {\n    int a;\n};" + blanks(33) + "/* trail\n" + blanks(30) + "\n" +
           blanks(38) + "more\n" + blanks(35) + "*/\n"},
  });
}

TEST(MultiLineBlockComment, LaterLineBeyondColumn80) {
  expect_cases({
      // Aligned at 70, second line 11 columns deeper: it would start at 81.
      {"placed to end at column 80", word(67) + "; /* abcd\n" + blanks(80) + "more */\n", {},
       word(67) + ";" + blanks(2) + "/* abcd\n" + blanks(73) + "more */\n"},
      {"wider than 80: at the indentation, wrapped",
       "{\n    " + word(63) + "; /* abcd\n" + blanks(85) + word(85, 'z') + " */\n}\n", {},
       "{\n    " + word(63) + ";" + blanks(2) + "/* abcd\n    " + word(76, 'z') + "\n    " +
           word(9, 'z') + " */\n}\n"},
  });
}

// In the first row the indentation of 8, 'x = 1;', the opening with its blank and 62 letters end
// at column 79. One column is left for the two characters of the closing mark, so both move to the
// next line.
TEST(CommentDelimiter, NeverSplitByTheWrap) {
  expect_cases({
      // Written a character at a time, '*' would end the line and '/' start the next.
      {"closing */ at column 79", "{\n    x = 1; /* " + word(62, 'y') + "*/\n}\n", {"-i8"},
       "{\n        x = 1;/* " + word(62, 'y') + "\n        */\n}\n"},
      {"opening /* at column 79", word(78) + "; /* x */\n", {}, word(78) + ";\n/* x */\n"},
  });
}

// What counts for -c is the comment's column in the input: only one that starts in column 1 goes
// to column 0, and one in column 2 is indented as usual. The exception covers the first line
// alone; at level 2 the later lines still get 8 columns plus their offset of 1, which makes 9.
TEST(KeepColumnOneComments, Option) {
  expect_cases({
      {"-c: column-1 comments at level 2 go to column 0",
       "{\n    {\n        x = 1;\n/* note */\n// line\n    }\n}\n", {"-c"},
       "{\n    {\n        x = 1;\n/* note */\n// line\n    }\n}\n"},
      {"without -c they are indented",
       "{\n    {\n        x = 1;\n/* note */\n// line\n    }\n}\n", {},
       "{\n    {\n        x = 1;\n        /* note */\n        // line\n    }\n}\n"},
      {"-c: a comment in column 2 is indented", "{\n    {\n /* note */\n    }\n}\n", {"-c"},
       "{\n    {\n        /* note */\n    }\n}\n"},
      {"-c: later lines of a multi-line comment keep the normal indentation",
       "{\n    {\n/*\n * text\n */\n    }\n}\n", {"-c"},
       "{\n    {\n/*\n" + blanks(9) + "* text\n" + blanks(9) + "*/\n    }\n}\n"},
      // The ':' would read as a label's colon if the -10 outlived the comment.
      {"-c: code after the comment is laid out as usual", "/* note */ a ? b : d;\n", {"-c"},
       "/* note */ a ? b : d;\n"},
      // The line comment stays on the 'y = z+' line (aligned at 35); the
      // block comment starts under it.
      {"-b: under an aligned comment, aligned", "y = z +\n// one\n/* two */\nd;\n", {"-b"},
       "y = z+" + blanks(29) + "// one\n" + blanks(35) + "/* two */\n    d;\n"},
      {"-b -c: column 1 is never aligned at a line start",
       "y = z +\n// one\n/* two */\nd;\n", {"-b", "-c"},
       "y = z+" + blanks(29) + "// one\n/* two */\n    d;\n"},
      {"-b -c: column-1 comment inside a statement", "{\n    x = a +\n/* note */\n        b;\n}\n",
       {"-b", "-c"}, "{\n    x = a+ \n/* note */\n        b;\n}\n\n"},
  });
}

// The rows with 'a;' and 'b;' differ by one blank: a line comment goes together with its line end,
// while the line end after a block comment stays and turns into a blank. Input with nothing but
// comments gives no output, not even a line end.
TEST(StripOption, RemovesComments) {
  expect_cases({
      {"line comment takes its line end", "a // note\nb;\n", {"-x"}, "a b; \n"},
      {"block comment leaves a blank for its line end", "a;\n/* x */\nb;", {"-x"}, "a;   b;\n"},
      {"line comment on a line of its own", "a;\n// x\nb;", {"-x"}, "a;  b;\n"},
      {"only comments and line ends", "/* a */\n// b\n\n/* c\n   d */\n", {"-x"}, ""},
  });
}

// Code after a comment starts a new line under -b, and inside an unfinished statement it is
// indented by 4. Behind the '}' of an outermost block the comment goes below the empty line;
// behind a '{' it gets a line of its own within the block. In the middle of a statement a line
// comment stays beside the code, while a block comment moves to the next line, still at column 35.
TEST(ReformatOption, CommentsEndTheirLine) {
  expect_cases({
      {"after an outermost block", "{\n    x;\n} /* end */\n", {"-b"},
       "{\n    x;\n}\n\n/* end */\n"},
      {"line comment after an outermost block", "{\n    x;\n} // end\nint y;\n", {"-b"},
       "{\n    x;\n}\n\n// end\nint y;\n"},
      {"between two statements", "x = 1; /* note */ y = 2;\n", {"-b"},
       "x = 1;" + blanks(29) + "/* note */\ny = 2;\n"},
      // Without the comment an empty line would separate '};' and 'int b;'.
      {"after '};' at top level", "struct s { int a; }; /* semi */\nint b;\n", {"-b"},
       "struct s\n{\n    int a;\n};" + blanks(33) + "/* semi */\nint b;\n"},
      {"block comment inside an unfinished statement", "y = z +\n    /* note */\n    d;\n",
       {"-b"}, "y = z+ \n" + blanks(35) + "/* note */\n    d;\n"},
      {"line comment inside an unfinished statement", "y = z +\n    // note\n    d;\n",
       {"-b"}, "y = z+" + blanks(29) + "// note\n    d;\n"},
      {"block comment after '{'", "if (x) { /* c */ y; }\n", {"-b"},
       "if (x)\n{\n    /* c */\n    y;\n}\n\n"},
      {"line comment after '{'", "{ // c\n    y;\n}\n", {"-b"}, "{\n    // c\n    y;\n}\n\n"},
  });
}

// A comment opened on a preprocessor line goes on after it. The directive is written unchanged,
// but the remaining lines are placed at the block's indentation, 0 or 4 here, and code behind the
// closing mark stays on its line.
TEST(CommentRestAfterPreprocessorLine, LaidOutAsComment) {
  expect_cases({
      {"rest closes, code follows", "#define X 1 /* start\n   more */ int y;\n", {},
       "#define X 1 /* start\nmore */ int y;\n"},
      {"rest over two lines inside a block",
       "{\n#define X 1 /* start\n   more\n   end */ int y;\n}\n", {},
       "{\n#define X 1 /* start\n    more\n    end */ int y;\n}\n"},
      {"its */ at column 79 moves whole", "#define X 1 /* start\n" + word(79, 'm') + "*/ int y;\n",
       {}, "#define X 1 /* start\n" + word(79, 'm') + "\n*/ int y;\n"},
  });
}

// Everything before the open comment is still written, with its line ended, and nothing of the
// comment itself. A line comment counts as unclosed when the input stops before its line end.
TEST(UnclosedComment, IsAnInputError) {
  // input is formatted without options; expected is what has been written by the time the error is
  // found.
  struct ErrorCase {
    const char* name;
    std::string input;
    std::string expected;
  };
  const ErrorCase cases[] = {
      {"block comment on a line of its own", "int a;\n/* open\nint b;\n", "int a;\n"},
      {"block comment after code: no blanks written", "int a; /* open\n", "int a;\n"},
      {"line comment without a final line end", "x;\n// end", "x;\n"},
      {"rest of a comment from a preprocessor line", "#define X 1 /* start\n   more\n",
       "#define X 1 /* start\n"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Formatted r = format_text(c.input);
    EXPECT_EQ(c.expected, r.out);
    // Compared with the library's own constant, so a change of wording needs no change here.
    EXPECT_EQ(plim::input_error_message, r.err);
    EXPECT_EQ(1, r.status);
  }
}

}  // namespace
