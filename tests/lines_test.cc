#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/cases.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}


TEST(LineEnds, DefaultModeKeepsEveryInputLine) {
  expect_cases({
      {"blank and empty lines become empty lines", "a;\n   \n\nb;\n", {}, "a;\n\n\nb;\n"},
      {"empty lines at the end are kept", "int a;\n\n\n", {}, "int a;\n\n\n"},
      {"empty lines at the start are kept", "\n\na;\n", {}, "\n\na;\n"},
      {"blanks at a line end are dropped", "a;   \nb;\n", {}, "a;\nb;\n"},
      {"input indentation is rebuilt", "{\n      x;\n  y;\n}\n", {}, "{\n    x;\n    y;\n}\n"},
      // Lines inside a block carry no indentation when they are empty.
      {"empty lines inside a block", "{\nx;\n\n   \ny;\n}\n", {}, "{\n    x;\n\n\n    y;\n}\n"},
      {"tab-only line with tab indentation", "{\nx;\n\t\t\ny;\n}\n", {"-t4"},
       "{\n\tx;\n\n\ty;\n}\n"},
      {"continued statement", "int\na;\nb;\n", {}, "int\n    a;\nb;\n"},
      {"continued statement inside a block", "{\nint\na;\n}\n", {}, "{\n    int\n        a;\n}\n"},
      {"empty line inside a continued statement", "{\nint\n\na;\n}\n", {},
       "{\n    int\n\n        a;\n}\n"},
      {"no final line end", "a;", {}, "a;\n"},
  });
}

TEST(LineEnds, ReformatTurnsLineEndsIntoOneBlank) {
  expect_cases({
      {"empty lines between statements vanish", "x = 1;\n\n\ny = 2;\n", {"-b"},
       "x = 1;\ny = 2;\n"},
      // One blank from the first line end, one from the word itself.
      {"run of line ends inside parentheses", "f(a,\n\n\nb);\n", {"-b"}, "f (a,  b);\n"},
      {"declaration split over two lines", "int\na;\n", {"-b"}, "int  a;\n"},
      {"line ends at the start write nothing", "\n\na;\n", {"-b"}, "a;\n"},
      // The line end flushes the two breaks the '}' owes: '}' then an empty line.
      {"line end after a top-level block", "int f() { x; }\n", {"-b"},
       "int f ()\n{\n    x;\n}\n\n"},
      {"top-level block without a final line end", "int f() { x; }", {"-b"},
       "int f ()\n{\n    x;\n}\n"},
  });
}

TEST(LineEnds, StripTurnsLineEndsIntoOneBlank) {
  expect_cases({
      {"trailing line ends give one trailing blank", "int a;\n\n\n", {"-x"}, "int a; \n"},
      {"line ends at the start write nothing", "\n\na;\n", {"-x"}, "a; \n"},
      {"declaration split over two lines", "int\na;\n", {"-x"}, "int  a; \n"},
      // The dropped comment leaves prev_kind at the comment, so its line end
      // writes a blank of its own.
      {"dropped block comment on its own line", "a;\n/* x */\nb;\n", {"-x"}, "a;   b; \n"},
      {"dropped line comment takes its line end", "a;\n// x\nb;\n", {"-x"}, "a;  b; \n"},
      {"block on several lines", "{\nx;\n}\n", {"-x"}, "{  x; } \n"},
  });
}

TEST(LineEnds, ReformatAndStripTogether) {
  expect_cases({
      {"owed break comes before the blank test", "int\na;\n", {"-b", "-x"}, "int  a;\n"},
      {"empty lines vanish", "int a;\n\nint b;\n", {"-b", "-x"}, "int a;\nint b;\n"},
      {"top-level block then a declaration", "int f() { x; }\nint z;\n", {"-b", "-x"},
       "int f()\n{\nx;\n}\n\nint z;\n"},
  });
}

TEST(InputErrors, StopTheRunWithTheMessage) {
  struct ErrorCase {
    const char* name;
    std::string input;
    std::vector<std::string> options;
    std::string out;
  };
  const std::vector<ErrorCase> cases = {
      {"unclosed block comment on its own line", "int a;\n/* open\nint b;\n", {}, "int a;\n"},
      // No alignment blanks before the comment: only the closing line end.
      {"unclosed block comment after code", "int a; /* open", {}, "int a;\n"},
      {"unclosed string", "f(\"abc);\ng();\n", {}, "f (\n"},
      {"unclosed char literal", "a; 'b\nc;\n", {}, "a;\n"},
      {"last line a line comment without line end", "int a;\n// end", {}, "int a;\n"},
      {"trailing line comment without line end", "int a; // end", {}, "int a;\n"},
      // The two breaks owed by the '}' are never written.
      {"owed line breaks are dropped", "void f() {}/* open", {"-b"}, "void f () { }\n"},
      {"under strip", "a;\n/* open", {"-x"}, "a; \n"},
      {"at the very start", "/* open\n", {}, ""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Formatted r = format_text(c.input, c.options);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, plim::input_error_message);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(DefaultRule, CharactersWithoutARule) {
  expect_cases({
      {"form feed alone on a line inside a block", "{\n\f\nx;\n}\n", {}, "{\n\f\n    x;\n}\n"},
      {"form feed mid-line follows the text", "a \f b;\n", {}, "a\f b;\n"},
      // Indentation, then the rule's own blank, then the word's blank.
      {"dollar at a line start inside a block", "{\n$ x;\n}\n", {}, "{\n     $ x;\n}\n"},
      {"NUL byte", std::string("a\0;\n", 4), {}, "a ;\n"},
      {"vertical tab", "a\vb;\n", {}, "a \v b;\n"},
      // Each byte above 127 is a token of its own.
      {"bytes above 127", "x\xc3\xa9;\n", {}, "x \xc3 \xa9;\n"},
  });
}

TEST(Limits, SurplusClosingBracesDoNotWrapTheLevel) {
  const std::string input = repeat("}\n", 40000) + "x;\n";
  Formatted r = format_text(input);
  EXPECT_EQ(r.out, repeat("}\n", 40000) + "x;\n");
  EXPECT_EQ(r.status, 0);
}

// A preprocessor line is written with the level lowered by 100 for one
// write; at the lowest levels it must still come back exactly.
TEST(Limits, PreprocessorLineKeepsTheLowestLevel) {
  const std::string input = repeat("}", 32000) + "\n#x\n" + repeat("{", 31950) + "\na;\n";
  Formatted r = format_text(input);
  EXPECT_EQ(r.status, 0);
  // The level ends at -50, so 'a;' has no indentation.
  const std::string tail = "\na;\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(Limits, DeepNestingStopsAtSixtyColumns) {
  const std::string input = repeat("{\n", 40000) + "y;\n";
  // Four columns a level up to level 10, two a level beyond, 60 at most.
  std::string expected;
  for (int level = 0; level < 40000; level++) {
    int columns = level <= 10 ? 4 * level : 40 + 2 * (level - 10);
    if (columns > 60) columns = 60;
    expected += std::string(columns, ' ') + "{\n";
  }
  expected += std::string(60, ' ') + "y;\n";
  Formatted r = format_text(input);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
}

TEST(Limits, DeepParenthesesCloseBackToZero) {
  // If the count wrapped, the ';' would not end the statement and 'x;'
  // would come out as a continuation line.
  const std::string input = "f" + repeat("(\n", 40000) + repeat(")\n", 40000) + ";\nx;\n";
  const std::string expected =
      "f (\n" + repeat("    (\n", 39999) + repeat("    )\n", 40000) + "    ;\nx;\n";
  Formatted r = format_text(input);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
