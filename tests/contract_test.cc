// The header's calls beside formatting: its version, checking options
// without formatting, strip decided by its flag alone, and the error text
// only after an input error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "plim/plim.h"

// A program tests the numbers in #if, so each must be defined as a number.
#if !defined(PLIM_VERSION_MAJOR) || !defined(PLIM_VERSION_MINOR) || !defined(PLIM_VERSION_PATCH)
#error "plim/plim.h does not define the version numbers"
#elif PLIM_VERSION_MAJOR < 0 || PLIM_VERSION_MINOR < 0 || PLIM_VERSION_PATCH < 0
#error "the version numbers are not numbers"
#endif

#ifndef PLIM_PROJECT_VERSION
#error "PLIM_PROJECT_VERSION must give the project's version"
#endif

namespace {

// Joins the three header numbers with dots and compares the result with the project's version,
// then compares the string the library returns with the same value. A header and a library that
// disagree therefore cannot both pass.
TEST(Version, HeaderAndLibraryCarryTheProjectVersion) {
  std::string header = std::to_string(PLIM_VERSION_MAJOR) + "." + std::to_string(PLIM_VERSION_MINOR) + "." +
                       std::to_string(PLIM_VERSION_PATCH);
  EXPECT_EQ(header, PLIM_PROJECT_VERSION);
  EXPECT_STREQ(plim::version(), PLIM_PROJECT_VERSION);
}

// Each row goes through check_options with and without the field argument, then through format and
// format_fd, and the four calls must return the same status. The rows fix the limits: 0 and 20 are
// taken for every width, -1 and 21 are refused, except that indent_width also takes -1. The strip
// flag does not relax the check.
TEST(CheckOptions, NamesTheFirstWidthOutOfRangeAndAgreesWithFormat) {
  const struct {
    const char* name;
    int indent_width, tab_width, input_tab_width;
    bool strip;
    const char* field;  // nullptr: the options are taken
  } cases[] = {
      {"the defaults", 4, 0, 8, false, nullptr},
      {"every width at 0", 0, 0, 0, false, nullptr},
      {"every width at 20", 20, 20, 20, false, nullptr},
      {"indent -1, the old strip marker", -1, 0, 8, false, nullptr},
      {"indent -1 with strip", -1, 0, 8, true, nullptr},
      {"indent -2", -2, 0, 8, false, "indent_width"},
      {"indent 21", 21, 0, 8, false, "indent_width"},
      {"indent INT_MIN", INT_MIN, 0, 8, false, "indent_width"},
      {"indent INT_MAX", INT_MAX, 0, 8, false, "indent_width"},
      {"indent 21 under strip, which does not use it", 21, 0, 8, true, "indent_width"},
      {"tab -1", 4, -1, 8, false, "tab_width"},
      {"tab 21", 4, 21, 8, false, "tab_width"},
      {"input tab -1", 4, 0, -1, false, "input_tab_width"},
      {"input tab 21", 4, 0, 21, false, "input_tab_width"},
      {"two out of range: the first is named", 4, 99, -5, false, "tab_width"},
  };
  // One pair of descriptors serves every row: a read from /dev/null reports end of file each time,
  // so no row uses up input that a later one needs, and what is written there is discarded.
  int null_in = open("/dev/null", O_RDONLY), null_out = open("/dev/null", O_WRONLY);
  ASSERT_GE(null_in, 0);
  ASSERT_GE(null_out, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plim::Options o;
    o.indent_width = c.indent_width;
    o.tab_width = c.tab_width;
    o.input_tab_width = c.input_tab_width;
    o.strip = c.strip;
    // Starts as a non-null string so that a call which leaves field untouched fails: accepted
    // options must set it to null. EXPECT_STREQ takes two null pointers as equal and a null
    // against a string as different.
    const char* field = "not set";
    plim::Status expected = c.field ? plim::Status::invalid_options : plim::Status::ok;
    EXPECT_EQ(plim::check_options(o, &field), expected);
    EXPECT_STREQ(field, c.field);
    EXPECT_EQ(plim::check_options(o), expected);
    std::string out;
    // The text is well formed, so only the options can make this call fail.
    EXPECT_EQ(plim::format("{\nx;\n}\n", out, o), expected);
    EXPECT_EQ(plim::format_fd(null_in, null_out, o), expected);
  }
  close(null_in);
  close(null_out);
}

// Widths beyond the limits in the arguments must not reach check_options unchanged: a plain 99
// from -i99 would be refused as above 20. The test requires an accepted result but does not say
// which width it becomes.
TEST(CheckOptions, WhatTheCommandLineSetsIsAlwaysTaken) {
  const std::vector<std::vector<std::string>> arguments = {
      {},      {"-i99", "-t-1"}, {"-x", "-i21"}, {"-i-5"}, {"-t25", "-i"},
      {"-x"},  {"-m", "-b", "-l", "-c", "-x", "-i20", "-t20"},   {"-i0", "-t0"},
  };
  for (const auto& args : arguments) {
    const char* field = "not set";
    EXPECT_EQ(plim::check_options(plim::options_from_arguments(args), &field), plim::Status::ok);
    EXPECT_EQ(field, nullptr);
  }
}

// -x keeps the width given, and strip alone decides: any width gives what
// the old marker -1 gave. Without strip, -1 indents nothing, as -i0 does.
TEST(Strip, TheFlagAloneDecides) {
  // The width comes before -x here, so an -x that overwrote indent_width would show up as
  // something other than 8.
  plim::Options x = plim::options_from_arguments({"-i8", "-x"});
  EXPECT_TRUE(x.strip);
  EXPECT_EQ(x.indent_width, 8);
  const std::string input = "int f() {\n  if (a) {\n// note\n    b = 1;  /* c */\n  }\n}\n#define X 1\n";
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "-m" : "default mode");
    plim::Options old_strip;
    old_strip.strip = true;
    old_strip.indent_width = -1;
    old_strip.modern = modern;
    std::string expected, out;
    ASSERT_EQ(plim::format(input, expected, old_strip), plim::Status::ok);
    for (int width : {0, 4, 8, 20}) {
      // Copying old_strip keeps the flag and the mode, so the width is the one difference from the
      // run that made expected.
      plim::Options o = old_strip;
      o.indent_width = width;
      // From the second width on, out still holds the previous result, so the comparison also
      // requires format to replace the string's contents instead of appending.
      ASSERT_EQ(plim::format(input, out, o), plim::Status::ok);
      EXPECT_EQ(out, expected) << "-i" << width;
    }
    plim::Options marker, zero;
    marker.indent_width = -1;
    zero.indent_width = 0;
    marker.modern = zero.modern = modern;
    std::string with_marker, with_zero;
    ASSERT_EQ(plim::format(input, with_marker, marker), plim::Status::ok);
    ASSERT_EQ(plim::format(input, with_zero, zero), plim::Status::ok);
    EXPECT_EQ(with_marker, with_zero);
    EXPECT_NE(with_marker, expected) << "strip must change more than the indentation";
  }
}

TEST(InputErrorText, OnlyAfterAnInputError) {
  EXPECT_EQ(plim::input_error_text(plim::Report()), "");

  plim::Options modern = plim::options_from_arguments({"-m"});
  // The text gives the place where the open construct starts, not where the input ends. In the
  // second line of the comment case, two blanks, "b;" and one blank fill columns 1 to 5, so the
  // comment starts at column 6. The raw string counts from its R prefix, which is column 5 after
  // "x = ".
  const struct {
    const char* name;
    std::string input;
    plim::Status status;
    std::string text;
  } cases[] = {
      {"formatted to the end", "int a;\n", plim::Status::ok, ""},
      {"an empty input", "", plim::Status::ok, ""},
      {"an unclosed comment", "a;\n  b; /* open\n", plim::Status::input_error,
       std::string(plim::input_error_message) + "       at line 2, column 6\n"},
      {"an unclosed raw string", "x = R\"(open\n", plim::Status::input_error,
       std::string(plim::input_error_message) + "       at line 1, column 5\n"},
      {"a quote left open, which ends at its line end", "x = \"open\n", plim::Status::ok, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    // A fresh report for each row keeps an error position from an earlier row out of the next
    // one's text.
    plim::Report report;
    ASSERT_EQ(plim::format(c.input, out, modern, &report), c.status);
    EXPECT_EQ(plim::input_error_text(report), c.text);
  }

  // A read that fails is no input error.
  int dir = open("/tmp", O_RDONLY | O_DIRECTORY), null_out = open("/dev/null", O_WRONLY);
  // Opening a directory for reading succeeds but read() on it fails, which gives format_fd a valid
  // descriptor and still leads to read_error.
  ASSERT_GE(dir, 0);
  plim::Report report;
  EXPECT_EQ(plim::format_fd(dir, null_out, modern, &report), plim::Status::read_error);
  EXPECT_EQ(plim::input_error_text(report), "");
  close(dir);
  close(null_out);
}

}  // namespace
