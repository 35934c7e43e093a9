/*
 * Checks how command-line arguments turn into an input name and option values. The rows of the
 * main table go through parse, which hands the same arguments to the library's option reader and
 * the command's name reader and merges both results into one record, so a row states the full
 * outcome. Smaller tests pin the defaults, a long name and the number reader on its own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "plim/plim.h"
#include "run/options.h"

namespace {

// The table rows fill this by position, and the ints are interchangeable to the compiler, so
// moving a field would still build and quietly change what the rows mean.
struct Parsed {
  std::string name;
  int indent_width, tab_width, input_tab_width;
  int brace_same_line, keep_col1, strip, reformat;
};

// The name as the command reads it and the options as the library reads
// the same arguments.
Parsed parse(std::vector<std::string> args) {
  // The library takes the arguments without a program name and input_name takes them as main does,
  // so this call comes before the insert.
  plim::Options o = plim::options_from_arguments(args);
  args.insert(args.begin(), "plim");
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change after this loop. For an empty
  // string &a[0] is still valid and gives the terminating null, which the empty-argument row
  // needs.
  for (std::string& a : args) argv.push_back(&a[0]);
  Parsed p;
  p.name = input_name(static_cast<int>(argv.size()), argv.data());
  p.indent_width = o.indent_width;
  p.tab_width = o.tab_width;
  p.input_tab_width = o.input_tab_width;
  p.brace_same_line = o.brace_same_line;
  p.keep_col1 = o.keep_col1_comments;
  p.strip = o.strip;
  p.reformat = o.reformat;
  return p;
}

TEST(OptionDefaults, AreWhatTheCommandDoesWithNoOption) {
  plim::Options o;
  EXPECT_EQ(o.indent_width, 4);
  EXPECT_EQ(o.tab_width, 0);
  EXPECT_EQ(o.input_tab_width, 8);
  EXPECT_FALSE(o.brace_same_line || o.keep_col1_comments || o.strip || o.reformat);
  plim::Options none = plim::options_from_arguments({"file.cpp", "-", "?"});
  EXPECT_EQ(none.indent_width, 4);
  EXPECT_EQ(none.tab_width, 0);
  EXPECT_EQ(none.input_tab_width, 8);
  EXPECT_FALSE(none.brace_same_line || none.keep_col1_comments || none.strip || none.reformat);
}

struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  Parsed expected;
};

// The two widths fall back differently. -i takes 0 to 20; a number outside that gives 4 even after
// -i12, but no number at all keeps the last width, so -i8 -i stays 8. -t starts again from 8 each
// time, and a number from 0 to 20 sets both tab widths: -t4 gives 4 and 4, -t25 gives 8 and 8.
// With no -t they are 0 and 8.
TEST(Arguments, Table) {
  // Fields: name, indent, tab, input tab, -l, -c, -x, -b.
  const ArgumentCase cases[] = {
      {"a file name", {"a.cpp"}, {"a.cpp", 4, 0, 8, 0, 0, 0, 0}},
      {"no name", {"-b"}, {"?", 4, 0, 8, 0, 0, 0, 1}},
      {"last name wins", {"a.cpp", "b.cpp"}, {"b.cpp", 4, 0, 8, 0, 0, 0, 0}},
      {"dash after a name", {"a.cpp", "-"}, {"-", 4, 0, 8, 0, 0, 0, 0}},
      {"name after a dash", {"-", "a.cpp"}, {"a.cpp", 4, 0, 8, 0, 0, 0, 0}},
      {"slash alone is standard input", {"a.cpp", "/"}, {"-", 4, 0, 8, 0, 0, 0, 0}},
      {"question mark means no name", {"a.cpp", "?"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"empty argument is a name", {""}, {"", 4, 0, 8, 0, 0, 0, 0}},
      {"every flag", {"-l", "-c", "-x", "-b"}, {"?", 4, 0, 8, 1, 1, 1, 1}},
      {"slash lead", {"/b", "/l", "/c"}, {"?", 4, 0, 8, 1, 1, 0, 1}},
      {"one option per argument", {"-bx"}, {"?", 4, 0, 8, 0, 0, 0, 1}},
      {"unknown letter", {"-q"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"double dash", {"--"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"letters are case-sensitive", {"-B", "-X", "-I8", "-T4"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-i alone", {"-i"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-i without a number keeps the last", {"-i8", "-i"}, {"?", 8, 0, 8, 0, 0, 0, 0}},
      {"-i with a non-digit keeps the last", {"-i6", "-ix"}, {"?", 6, 0, 8, 0, 0, 0, 0}},
      {"-i25", {"-i25"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-i out of range after -i12", {"-i12", "-i25"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-i-3", {"-i-3"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-i0", {"-i0"}, {"?", 0, 0, 8, 0, 0, 0, 0}},
      {"-i20", {"-i20"}, {"?", 20, 0, 8, 0, 0, 0, 0}},
      {"-i21", {"-i21"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-i8x", {"-i8x"}, {"?", 8, 0, 8, 0, 0, 0, 0}},
      {"-i+5", {"-i+5"}, {"?", 5, 0, 8, 0, 0, 0, 0}},
      {"blank before the number", {"-i 8"}, {"?", 8, 0, 8, 0, 0, 0, 0}},
      {"tab before the number", {"-i\t7"}, {"?", 7, 0, 8, 0, 0, 0, 0}},
      {"-i sign alone", {"-i6", "-i-"}, {"?", 6, 0, 8, 0, 0, 0, 0}},
      {"/i6", {"/i6"}, {"?", 6, 0, 8, 0, 0, 0, 0}},
      {"-i beyond the int range", {"-i99999999999999999999"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-i far below the int range", {"-i-99999999999999999999"}, {"?", 4, 0, 8, 0, 0, 0, 0}},
      {"-t alone", {"-t"}, {"?", 4, 8, 8, 0, 0, 0, 0}},
      {"each -t starts from 8", {"-t3", "-t"}, {"?", 4, 8, 8, 0, 0, 0, 0}},
      {"-t with a non-digit", {"-tx"}, {"?", 4, 8, 8, 0, 0, 0, 0}},
      {"-t25", {"-t25"}, {"?", 4, 8, 8, 0, 0, 0, 0}},
      {"-t-1", {"-t-1"}, {"?", 4, 8, 8, 0, 0, 0, 0}},
      {"-t4", {"-t4"}, {"?", 4, 4, 4, 0, 0, 0, 0}},
      {"-t20", {"-t20"}, {"?", 4, 20, 20, 0, 0, 0, 0}},
      {"-t0", {"-t0"}, {"?", 4, 0, 0, 0, 0, 0, 0}},
      {"-t3x", {"-t3x"}, {"?", 4, 3, 3, 0, 0, 0, 0}},
      {"-t beyond the int range", {"-t99999999999999999999"}, {"?", 4, 8, 8, 0, 0, 0, 0}},
      {"-x keeps the width of -i8 before it", {"-i8", "-x"}, {"?", 8, 0, 8, 0, 0, 1, 0}},
      {"-x keeps the width of -i8 after it", {"-x", "-i8"}, {"?", 8, 0, 8, 0, 0, 1, 0}},
      {"options and a name mixed", {"-i2", "f.cpp", "-t4", "-b"}, {"f.cpp", 2, 4, 4, 0, 0, 0, 1}},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p = parse(c.args);
    const Parsed& e = c.expected;
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ(p.indent_width, e.indent_width);
    EXPECT_EQ(p.tab_width, e.tab_width);
    EXPECT_EQ(p.input_tab_width, e.input_tab_width);
    EXPECT_EQ(p.brace_same_line, e.brace_same_line);
    EXPECT_EQ(p.keep_col1, e.keep_col1);
    EXPECT_EQ(p.strip, e.strip);
    EXPECT_EQ(p.reformat, e.reformat);
  }
}

// A long name is handed back whole, not cut to a fixed buffer.
TEST(Arguments, LongNameKeptWhole) {
  const std::string long_name(300, 'n');
  EXPECT_EQ(parse({"-b", long_name}).name, long_name);
}

// The number starts after the lead and the letter: blanks, one sign, then digits up to the first
// other character, so "-i8x" gives 8 and "-i- 3" finds nothing. A number too large for an int
// counts as found and is clamped to INT_MAX or INT_MIN. Arguments shorter than two characters must
// give 0.
TEST(ReadOptionNumber, ReadsLikeScanf) {
  const struct {
    const char* argument;
    int found;
    int value;
  } cases[] = {
      {"-i8", 1, 8},
      {"-i20", 1, 20},
      {"-i-3", 1, -3},
      {"-i+7", 1, 7},
      {"-i8x", 1, 8},
      {"-i 12", 1, 12},
      {"-i \t -12", 1, -12},
      {"/t0", 1, 0},
      {"-i007", 1, 7},
      {"-i99999999999999999999", 1, INT_MAX},
      {"-i-99999999999999999999", 1, INT_MIN},
      {"-i", 0, 0},
      {"-ix", 0, 0},
      {"-i-", 0, 0},
      {"-i- 3", 0, 0},
      {"-i ", 0, 0},
      {"-", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    int value = 0;
    EXPECT_EQ(read_option_number(c.argument, &value), c.found);
    // When no number is found the row makes no claim about what is left in value.
    if (c.found) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
