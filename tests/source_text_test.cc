// The source-text model is the oracle of the header and fuzz checks, so its
// view of comments and literals must be the tokenizer's.
#include <gtest/gtest.h>

#include "support/format.h"
#include "support/source_text.h"

TEST(SourceText, VisibleCharactersWithAndWithoutComments) {
  struct Case {
    const char* name;
    std::string text;
    std::string with_comments;
    std::string without_comments;
  };
  const Case cases[] = {
      {"blanks, tabs, line ends and NUL are whitespace", std::string("a \t\n b\0c", 8), "abc",
       "abc"},
      {"block and line comments", "a /* x y */ b // z\nc", "a/*xy*/b//zc", "abc"},
      {"comment marks inside literals", "s = \"/* x */\"; c = '//';", "s=\"/*x*/\";c='//';",
       "s=\"/*x*/\";c='//';"},
      {"an escaped quote does not end a string", R"(s = "a\" /* b"; /* c */)",
       R"(s="a\"/*b";/*c*/)", R"(s="a\"/*b";)"},
      {"comments in a directive stay with it", "#define X 1 /* c */ // d\ny",
       "#defineX1/*c*///dy", "#defineX1/*c*///dy"},
      {"the rest of a comment a directive left open", "#if A /* open\n more */ x",
       "#ifA/*openmore*/x", "#ifA/*openx"},
      {"the opening star cannot close", "/*/ a */ b", "/*/a*/b", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(visible_chars(c.text, false), c.with_comments);
    EXPECT_EQ(visible_chars(c.text, true), c.without_comments);
  }
}

TEST(SourceText, TextModeDropsReturnsAndEndsAtCtrlZ) {
  EXPECT_EQ(text_mode("a\r\nb\r\n"), "a\nb\n");
  EXPECT_EQ(text_mode("a;\x1A b;"), "a;");
}

TEST(SourceText, DigitSeparatorsJoined) {
  EXPECT_EQ(join_digit_separators("x = 0x8000'0000u + 1'000;"), "x = 0x80000000u + 1000;");
  EXPECT_EQ(join_digit_separators("c = 'a'; d = u8'b'; e = f('0');"),
            "c = 'a'; d = u8'b'; e = f('0');");
}

// Every split piece fits a token, and the split text formats to its end with
// the same characters, comments included or not, as the model says.
TEST(SourceText, SplitLongTokensFormatToTheEnd) {
  std::string words;
  for (int i = 0; i < 400; i++) words += "word" + std::to_string(i) + (i % 9 == 8 ? "\n" : " ");
  const std::string inputs[] = {
      "/* " + words + " */\nint a;\n",
      "/* " + std::string(3000, 'x') + " */\nint b;\n",
      "// " + std::string(1500, 'y') + "\nint c;\n",
      "s = \"" + std::string(2500, 's') + "\";\n",
  };
  for (const std::string& input : inputs) {
    std::string split = split_long_tokens(input);
    EXPECT_NE(split, input);
    Formatted r = format_text(split);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(visible_chars(r.out, false), visible_chars(split, false));
    EXPECT_EQ(visible_chars(formatted(split, {"-x"}), false), visible_chars(split, true));
  }
}
