// What a .plim may hold and how its options combine with the command
// line's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/options_file.h"

namespace {

TEST(OptionsFile, ReadsOptionsAndComments) {
  struct Case {
    const char* what;
    // A # that starts a word drops the rest of its line, so "-i2 # two columns" yields only -i2. A
    // byte-order mark is skipped at the very start of the text.
    std::string text;
    std::vector<std::string> options;
    // The two modes are recorded differently: -m sets modern and also stays in the option list,
    // while --classic sets its flag and is left out of the list.
    bool modern, classic;
  } cases[] = {
      {"empty", "", {}, false, false},
      {"one line", "-m -i2", {"-m", "-i2"}, true, false},
      {"lines, tabs and CR LF", "-b\r\n\t-l\n\n-t4 -c -x\n", {"-b", "-l", "-t4", "-c", "-x"}, false,
       false},
      {"comments", "# the project's style\n-i2 # two columns\n#-x\n", {"-i2"}, false, false},
      {"classic", "--classic -b", {"-b"}, false, true},
      {"a byte-order mark first, as editors write", "\xEF\xBB\xBF-m -i2\n", {"-m", "-i2"}, true, false},
      {"a byte-order mark alone", "\xEF\xBB\xBF", {}, false, false},
      {"a byte-order mark before a comment", "\xEF\xBB\xBF# style\n-b\n", {"-b"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileOptions o;
    long line = 0;
    std::string error;
    ASSERT_TRUE(parse_options_file(c.text, &o, &line, &error)) << error;
    EXPECT_EQ(o.plim_options, c.options);
    EXPECT_EQ(o.modern, c.modern);
    EXPECT_EQ(o.classic, c.classic);
  }
}

TEST(OptionsFile, NamesTheLineOfAWrongWord) {
  struct Case {
    // A std::string, so that a case can hold a zero byte; that one needs its length of 3 spelled
    // out.
    std::string text;
    long line;
    // A part of the message, found anywhere in it. A backslash is shown doubled, while a printable
    // character beyond ASCII stays as it is, as the last case shows. Of two byte-order marks only
    // the first is skipped; the second belongs to the wrong word.
    std::string error;
  } cases[] = {
      {"-q", 1, "'-q': not an option a .plim holds"},
      {"-i2\n\n-b -j4\n", 3, "'-j4': not an option a .plim holds"},
      {"# note\n--check\n", 2, "'--check'"},
      {"-i21", 1, "'-i21': -i takes a width from 0 to 20"},
      {"-t", 1, "'-t': -t takes a width"},
      {"-bx", 1, "'-bx'"},
      {"-m\n--classic", 2, "-m and --classic cannot be used together"},
      {"src/a.cc", 1, "'src/a.cc'"},
      {"-i2#x", 1, "'-i2#x'"},
      {std::string("-b\0", 3), 1, "'-b\\x00': not an option"},
      // A bad byte keeps its error, shown escaped: no message prints a
      // control or an invisible character as it is.
      {"-b \xEF\xBB\xBF-m", 1, "'\\xEF\\xBB\\xBF-m': not an option"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF-m", 1, "'\\xEF\\xBB\\xBF-m': not an option"},
      {"\n\xEF\xBB\xBF-m", 2, "'\\xEF\\xBB\\xBF-m'"},
      {"-i2\x1B[2J", 1, "'-i2\\x1B[2J': not an option"},
      {"-b\x7F", 1, "'-b\\x7F'"},
      {"-m\xE2\x80\x8B", 1, "'-m\\xE2\\x80\\x8B'"},
      {"\xC2\xA0-m", 1, "'\\xC2\\xA0-m'"},
      {"-m\xE2\x80\xAE", 1, "'-m\\xE2\\x80\\xAE'"},
      {"-m\xC2\x85", 1, "'-m\\xC2\\x85'"},
      {"-m\xC3", 1, "'-m\\xC3'"},
      {"-m\xC0\xAD", 1, "'-m\\xC0\\xAD'"},
      {"-m\xED\xA0\x80", 1, "'-m\\xED\\xA0\\x80'"},
      {"src\\a.cc", 1, "'src\\\\a.cc'"},
      {"-i\xC3\xA9", 1, "'-i\xC3\xA9': -i takes a width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    FileOptions o;
    long line = 0;
    std::string error;
    EXPECT_FALSE(parse_options_file(c.text, &o, &line, &error));
    EXPECT_EQ(line, c.line);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The unsigned type matters: as a signed char, a byte such as 0xC3 would be negative and fail
    // the test against 0x20.
    for (unsigned char b : error) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << error;
  }
}

// The file's options first, then the command line's: a width or a mode
// given there wins, any other option adds to the file's.
TEST(OptionsFile, CommandLineOverridesTheFile) {
  // Fills in arguments as if already parsed, so a caller that passes "-m" must also pass modern as
  // true.
  auto args_of = [](std::vector<std::string> plim_options, bool modern, bool classic) {
    TreeArguments a;
    a.plim_options = plim_options;
    a.modern = modern;
    a.classic = classic;
    return a;
  };
  FileOptions file;
  file.plim_options = {"-i2", "-b", "-t4"};
  // Both sides give -i, and the command line's 3 beats the file's 2. -t4 and -b come from the file
  // alone and -l from the command line alone, and they all hold. Neither side names a mode, so
  // modern is on.
  plim::Options o = combined_options(args_of({"-i3", "-l"}, false, false), &file);
  EXPECT_EQ(o.indent_width, 3);
  EXPECT_EQ(o.tab_width, 4);
  EXPECT_TRUE(o.reformat);
  EXPECT_TRUE(o.brace_same_line);
  EXPECT_TRUE(o.modern);

  FileOptions classic;
  classic.classic = true;
  EXPECT_FALSE(combined_options(args_of({}, false, false), &classic).modern);
  EXPECT_TRUE(combined_options(args_of({"-m"}, true, false), &classic).modern);
  FileOptions modern;
  modern.modern = true;
  modern.plim_options = {"-m"};
  // The file has both the flag and the word "-m" in its list; --classic on the command line must
  // win over both.
  EXPECT_FALSE(combined_options(args_of({}, false, true), &modern).modern);
  // A null file stands for no .plim at all: the mode is modern unless the command line says
  // --classic.
  EXPECT_TRUE(combined_options(args_of({}, false, false), nullptr).modern);
  EXPECT_FALSE(combined_options(args_of({}, false, true), nullptr).modern);
}

}  // namespace
