#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/format.h"

namespace {


struct RunCase {
  const char* name;
  std::string input;
  std::vector<std::string> options;
  std::string out;
  int status;
};

TEST(RunLoop, CompleteRuns) {
  const RunCase cases[] = {
      {"empty input", "", {}, "", 0},
      {"last line gets a line end", "int a;", {}, "int a;\n", 0},
      {"no second line end", "int a;\n", {}, "int a;\n", 0},
      {"two lines, no final line end", "x = 1;\ny = 2;", {}, "x = 1;\ny = 2;\n", 0},
      // The first token sees prev_kind newline and last_kind ';', so the
      // minus is a prefix operator.
      {"first token", "-x;", {}, "-x;\n", 0},
      // The removed comment is the previous token of 'b', which therefore
      // keeps its blank.
      {"comment is the previous token", "a; /* c */ b;", {"-x"}, "a; b;\n", 0},
      // Line ends still owed at the end of the input are not written.
      {"owed line ends dropped at the end", "int f() { x; }", {"-b"}, "int f ()\n{\n    x;\n}\n", 0},
      {"owed line ends written by an input line end", "int f() { x; }\n", {"-b"},
       "int f ()\n{\n    x;\n}\n\n", 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Formatted f = format_text(c.input, c.options);
    EXPECT_EQ(f.out, c.out);
    EXPECT_EQ(f.err, "");
    EXPECT_EQ(f.status, c.status);
  }
}

TEST(RunLoop, InputErrorStopsTheRun) {
  const RunCase cases[] = {
      {"unclosed comment on its own line", "int a;\n/* open\nint b;\n", {}, "int a;\n", 1},
      {"unclosed comment after code", "int a; /* open", {}, "int a;\n", 1},
      // An overlong line comment is an error with input left after it.
      {"input after the error is not read", "int a; // " + std::string(900, 'x') + "\nint b;\n", {},
       "int a;\n", 1},
      // The error token arrives as the operator's look-ahead.
      {"error as a look-ahead", "a = \"" + std::string(900, 'q') + "\";\nb = 2;\n", {}, "a=\n", 1},
      // '};' at top level owes two line ends; the error writes none of them.
      {"owed line ends not written", "{ }; /* open", {"-b"}, "{ };\n", 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Formatted f = format_text(c.input, c.options);
    EXPECT_EQ(f.out, c.out);
    EXPECT_EQ(f.err, plim::input_error_message);
    EXPECT_EQ(f.status, c.status);
  }
}

// The window holds a few tokens at a time, whatever the size of the input.
TEST(RunLoop, LargeInput) {
  const std::string line = "value_of_the_first_counter = other_value_for_it;\n";
  const size_t lines = (12u << 20) / line.size();
  std::string input;
  input.reserve(lines * line.size());
  for (size_t i = 0; i < lines; i++) input += line;
  Formatted f = format_text(input);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.err, "");
  EXPECT_TRUE(f.out == input) << "output of " << f.out.size() << " bytes differs from the input";
}

}  // namespace
