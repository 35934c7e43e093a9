// The -m layout keeps every token of today's C++ whole and apart, continues
// directives, and keeps line ends and odd bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/cases.h"
#include "support/same_program.h"
#include "support/source_text.h"

using namespace std::string_literals;

namespace {

// Each input in the default -m layout, with -b and with -x.
TEST(ModernLayout, TodaysTokensComeOutWhole) {
  const struct {
    const char* input;
    const char* plain;
    const char* reformat;
    const char* strip;
  } cases[] = {
      {"a <=> b;", "a <=> b;\n", "a <=> b;\n", "a<=>b;\n"},
      {"s.*pm = p->*pm;", "s.*pm = p->*pm;\n", "s.*pm = p->*pm;\n", "s.*pm=p->*pm;\n"},
      {"auto s = u8\"x\" L\"y\" u'z' U\"w\";", "auto s = u8\"x\" L\"y\" u'z' U\"w\";\n",
       "auto s = u8\"x\" L\"y\" u'z' U\"w\";\n", "auto s=u8\"x\" L\"y\" u'z' U\"w\";\n"},
      {"auto r = R\"(a \"q\" */)\";", "auto r = R\"(a \"q\" */)\";\n", "auto r = R\"(a \"q\" */)\";\n",
       "auto r=R\"(a \"q\" */)\";\n"},
      {"x = \"abc\"sv + 'x'_c + 10_km + 1.5_m;", "x = \"abc\"sv + 'x'_c + 10_km + 1.5_m;\n",
       "x = \"abc\"sv + 'x'_c + 10_km + 1.5_m;\n", "x=\"abc\"sv +'x'_c +10_km +1.5_m;\n"},
      {"n = 1'000'000 + 0x8000'0000 + 0x1p-3;", "n = 1'000'000 + 0x8000'0000 + 0x1p-3;\n",
       "n = 1'000'000 + 0x8000'0000 + 0x1p-3;\n", "n=1'000'000 +0x8000'0000 +0x1p-3;\n"},
      {"#define CAT(a, b) a ## \\\n    b\nint x;", "#define CAT(a, b) a ## \\\n    b\nint x;\n",
       "#define CAT(a, b) a ## \\\n    b\nint x;\n", "#define CAT(a, b) a ## \\\n    b\nint x;\n"},
      // -x drops a comment, and keeps the line ends it held.
      {"int a; // note \\\nstill a comment\nint b;", "int a; // note \\\nstill a comment\nint b;\n",
       "int a; // note \\\nstill a comment\nint b;\n", "int a;\n\nint b;\n"},
      // Where the rules leave no blank, two tokens that would read as one
      // are still parted.
      {"x = a - -b;", "x = a - -b;\n", "x = a - -b;\n", "x=a- -b;\n"},
      {"a = b / /* c */ 2;", "a = b / /* c */ 2;\n", "a = b / /* c */ 2;\n", "a=b/2;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(formatted(c.input, {"-m"}), c.plain);
    EXPECT_EQ(formatted(c.input, {"-m", "-b"}), c.reformat);
    EXPECT_EQ(formatted(c.input, {"-m", "-x"}), c.strip);
  }
}

TEST(ModernLayout, LineEndsAndOddBytes) {
  expect_cases({
      {"CR LF stays CR LF when the first line end is one", "int a;\r\nint  b;\r\n", {"-m"},
       "int a;\r\nint b;\r\n"},
      {"and so does every line end written", "{\r\nx; y;\r\n}\r\n", {"-m", "-b"}, "{\r\n    x;\r\n    y;\r\n}\r\n"},
      {"a file of LF gets LF", "a;\nb;\r\n", {"-m"}, "a;\nb;\n"},
      {"Ctrl-Z is a character, and what follows it is kept", "a;\x1a b;\n", {"-m"}, "a; \x1a b;\n"},
      {"a comment longer than 799 characters", "/*" + std::string(1200, 'c') + "*/\nx;\n",
       {"-m", "-x"}, "\nx;\n"},
      {"a line comment on the last line needs no line end", "x; // end", {"-m"}, "x; // end\n"},
      {"a CR alone ends a line, as compilers read it", "// c\rint x;\r#define A\r", {"-m"},
       "// c\nint x;\n#define A\n"},
      {"a CR alone before a name ends a suffix", "''d\r\x86", {"-m", "-b"}, "''d \x86\n"},
  });
}

TEST(ModernLayout, AnInputErrorNamesWhereItsTokenStarts) {
  Formatted r = format_text("{\nx = 1; /* open\n more\n", {"-m"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "{\n    x = 1;\n");
  EXPECT_EQ(r.err, std::string(plim::input_error_message) + "       at line 2, column 8\n");
  r = format_text("a;\n\tR\"(never closed\n", {"-m", "-t4"});
  EXPECT_EQ(r.err, std::string(plim::input_error_message) + "       at line 2, column 5\n");
  // Without -m the message stays the two lines it was.
  EXPECT_EQ(format_text("x = 1; /* open", {}).err, plim::input_error_message);
}

TEST(ModernLayout, ATokenOver64MiBIsRefused) {
  std::string input = "a;\n\"" + std::string((64u << 20) + 1, 's') + "\"\n";
  plim::Report report;
  std::string out;
  plim::Options o = plim::options_from_arguments({"-m"});
  EXPECT_EQ(plim::format(input, out, o, &report), plim::Status::input_error);
  EXPECT_TRUE(report.token_too_long);
  EXPECT_EQ(plim::input_error_text(report), "Error: a token longer than 64 MiB at line 2, column 1\n");
  EXPECT_EQ(out, "a;\n");
}

// The formatted text of every case keeps the input's tokens, by plim's own
// -m tokenizer, in every mode.
TEST(ModernLayout, KeepsTheTokens) {
  const char* inputs[] = {
      "template <class T> auto f(T&& t) -> decltype(t.*pm) { return t <=> T{}; }",
      "auto v = {1'0, 0x1p-3, 1e+5_x, .5f}; s = u8R\"d(\n  raw )\" */ \n)d\"_s;",
      "#define M(a, b) \\\n  a ## b /* c\n d */ + 1\nint x = M(1, 2);",
      "a<::b>::c x; y = p->*q + s.*r; z = a<:1:> + b;\n%:define W 1\n",
      "x = a + + b - - c & & d | | e < < f > > g . . h : : i",
      "u8'x' 'a'_u \"s\"sv \"t\"x 1'2'3 0x1'f L\"\\\"\" R\"(\")\"",
      // A directive whose line a splice begins, after code that goes on.
      "int a = 1\n\\\n#define X 1\n;",
  };
  for (const char* input : inputs)
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"-m"}, {"-m", "-b"}, {"-m", "-x"}, {"-m", "-b", "-x"},
                                               {"-m", "-b", "-l", "-i2", "-t4"}}) {
      SCOPED_TRACE(std::string(input) + " with " + options.back());
      Formatted r = format_text(input, options);
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(plim::keeps_program(input, r.out, plim::options_from_arguments(options))) << r.out;
    }
}

// A splice keeps the tokens on its two sides as compilers read them: apart
// where blanks, a line end or a comment parted the backslash from the
// token before, joined where nothing did; a run of splices is one. By
// clang's lexer, in every option set, and a fixed point.
TEST(ModernLayout, SplicesPartOrJoinAsTheInputDid) {
  if (!clang_lexer_available()) GTEST_SKIP() << "clang is not installed: it is the oracle here";
  const std::string inputs[] = {
      "int x = 1 \\\ny;\n",             // a blank before the backslash
      "int a\n\\\nb;\n",                // a line end before it
      "int e /* c */\\\nf;\n",          // a comment before it
      "int c\\\nd;\n",                   // nothing: one name, cd
      "int g = 1\\\n  \\\n  2;\n",     // a run of splices inside a number
      "-\n\\\n\\\n#define Q\n",      // a run before a directive
      "int h = 1 \\" + std::string(2000, ' ') + "\n2;\n",  // more blanks than a token's own buffer
      "int i\\\n  j;\n",               // the next line's indentation after it
      "int k\\\n\n\\\nl;\n",          // a line end between two splices
      "int m\\\n/* c */n;\n",           // a comment after it, which -x drops
      "\\\n #define P\n",                // an indented directive after it
      "int o\\\n  {\n}\n",              // a brace that -b puts on a line of its own
  };
  for (const std::string& input : inputs)
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"-m"}, {"-m", "-b"}, {"-m", "-b", "-l"}, {"-m", "-x"},
                                               {"-m", "-c"}, {"-m", "-i2", "-t4"}, {"-m", "-i8"}}) {
      SCOPED_TRACE(input.substr(0, 40) + " with " + options.back());
      Formatted r = format_text(input, options);
      ASSERT_EQ(r.status, 0);
      EXPECT_EQ(program_difference(input, r.out), "");
      EXPECT_EQ(format_text(r.out, options).out, r.out);
      EXPECT_EQ(line_ending_in_blank(r.out), 0) << r.out;
    }
}

}  // namespace
