/*
 * Runs the plim binary with given arguments and standard input, then checks what it wrote to
 * standard output and standard error and the status it ended with. One table covers the choice of
 * input, names that are hard to handle and failures; the other tests cover the usage text, --help,
 * --version and output that cannot be written. Input files are written into the test's directory
 * before the runs, because the arguments name them by relative path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/files.h"
#include "support/run_binary.h"

namespace {

const char kErrorMessage[] =
    "Error: Serious errors in input file\n"
    "       Possible missing end-comment or end-quote\n";

// Compared as a whole with standard error, so every blank counts, including the one at the very
// end, where no line end follows.
const char kUsage[] =
    "Format:   plim [- | filename] [-in] [-tn] [-b] [-x]\n\n"
    "   -    is used when input is from standard input\n"
    "\n"
    "   -in  is used to change the indentation value. It defaults to 4.\n"
    "        e.g. -i8 for indentation of 8 per block\n"
    "\n"
    "   -tn  to insert tab characters. n is optional and represents character\n"
    "       positions represented by a single tab character. defaults to 8\n"
    "\n"
    "   -c   do not indent comments starting in column 1\n\n"
    "   -l   do not put new line before left brace (with -b option)\n\n"
    "   -b   ignore current formatting - reformat completely\n"
    "\n"
    "   -x   remove all formatting and comments\n"
    "\n"
    "Output is to standard output. Output filename must NOT be the same as the\n"
    "input filename. Always keep a backup copy of source files\n"
    "\n"
    "Hit any character to continue..."
    "\n"
    "Designed to conform with release 1.2 of C++. ";

// Runs in a fresh directory and names files relative to it: an argument
// that starts with '/' is read as an option, so absolute names cannot be
// given.
class CliTest : public TempDirTest {};

// One run of the binary: args and stdin_text go in; out, err and status must match exactly.
struct CliCase {
  std::string name;
  std::vector<std::string> args;
  std::string stdin_text;
  std::string out;
  std::string err;
  int status;
};

TEST_F(CliTest, Runs) {
  const std::string a = "a.cpp";
  const std::string b = "b.cpp";
  const std::string block = "block.cpp";
  // The '%' directives in this name would garble the output or crash the run if the name were ever
  // used as a format string instead of as plain text.
  const std::string percent = "%s%n.cpp";
  write_file(a, "int  a;\n");
  write_file(b, "int  b;\n");
  write_file(block, "{\nx;\n}\n");
  write_file(percent, "int  p;\n");

  // Names of 300 characters: one that exists (in a subdirectory, since a
  // single component may hold at most 255) and one that does not.
  const std::string sub = std::string(150, 'd');
  std::filesystem::create_directory(sub);
  // The directory takes 150 characters and the slash 1, which leaves 149 for the file: 300 in all,
  // with both components under 255.
  const std::string long_file = sub + "/" + std::string(300 - sub.size() - 1, 'f');
  write_file(long_file, "int  l;\n");
  const std::string long_missing = sub + "/" + std::string(300 - sub.size() - 1, 'm');
  ASSERT_EQ(long_file.size(), 300u);
  ASSERT_EQ(long_missing.size(), 300u);

  const std::string missing = "missing.cpp";
  const std::string percent_missing = "%s%n%d.cpp";
  std::filesystem::create_directory("folder.cpp");
  // Differs from the text of every file, so the output tells which source was read: 's' means
  // standard input, 'a' or 'b' a file.
  const std::string in = "int  s;\n";
  const CliCase cases[] = {
      {"a file", {a}, in, "int a;\n", "", 0},
      {"standard input", {"-"}, in, "int s;\n", "", 0},
      {"slash alone is standard input", {"/"}, in, "int s;\n", "", 0},
      {"the last name wins", {a, b}, in, "int b;\n", "", 0},
      {"dash after a name", {a, "-"}, in, "int s;\n", "", 0},
      {"name after a dash", {"-", a}, in, "int a;\n", "", 0},
      {"options reach the run", {"-i2", block}, in, "{\n  x;\n}\n", "", 0},
      {"a name holding format directives", {percent}, in, "int p;\n", "", 0},
      {"a name of 300 characters", {long_file}, in, "int l;\n", "", 0},
      {"a missing file", {missing}, in, "", "Cannot open - " + missing + "\n", 1},
      {"a directory", {"folder.cpp"}, in, "", "Cannot open - folder.cpp\n", 1},
      {"an absolute name is an option", {"/tmp/a.cpp"}, in, "", "No file specified\n", 1},
      {"format directives in the message", {percent_missing}, in, "",
       "Cannot open - " + percent_missing + "\n", 1},
      {"a missing name of 300 characters", {long_missing}, in, "",
       "Cannot open - " + long_missing + "\n", 1},
      {"options only", {"-b", "-i2"}, in, "", "No file specified\n", 1},
      {"a question mark alone", {"?"}, in, "", "No file specified\n", 1},
      {"an unclosed comment", {"-"}, "int a;\n/* open\nint b;\n", "int a;\n", kErrorMessage, 1},
      {"an earlier missing name is never opened", {missing, "-b", a}, "", "int a;\n", "", 0},
      // --help and --version are read only as the one argument.
      {"--help with a name", {"--help", a}, in, "int a;\n", "", 0},
      {"--version with standard input", {"--version", "-"}, in, "int s;\n", "", 0},
      {"--help with an option only", {"-b", "--help"}, in, "", "No file specified\n", 1},
      {"-help is an option", {"-help"}, in, "", "No file specified\n", 1},
      {"/help is an option", {"/help"}, in, "", "No file specified\n", 1},
      {"--version=1", {"--version=1"}, in, "", "No file specified\n", 1},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.name);
    BinaryRun r = run_plim(c.args, c.stdin_text);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// Without a terminal the keystroke wait returns at once.
TEST_F(CliTest, NoArgumentsShowsUsage) {
  // Input is waiting on standard input, yet it must not be formatted: with no arguments only the
  // usage text appears, on standard error, and the status is 1.
  BinaryRun r = run_plim({}, "int a;\n");
  EXPECT_EQ(r.err, kUsage);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  BinaryRun help = run_plim({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The blanks around the lone dash matter: a bare "-" would also be found inside "-iN" and prove
  // nothing.
  for (const char* option : {"-iN", "-tN", "-b", "-l", "-c", "-x", "-m", "  -  ", "--version", "// plim off"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  size_t line_start = 0;
  while (line_start < help.out.size()) {
    size_t end = help.out.find('\n', line_start);
    // This must be an ASSERT. If the last line had no line end, end would be npos, end + 1 would
    // wrap to 0, and the loop would start over forever.
    ASSERT_NE(end, std::string::npos);
    // The line end is not counted, so a line may show at most 79 characters.
    EXPECT_LE(end - line_start, 79u) << help.out.substr(line_start, end - line_start);
    line_start = end + 1;
  }

  BinaryRun version = run_plim({"--version"}, "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "plim " PLIM_PROJECT_VERSION "\n");
  EXPECT_EQ(version.err, "");

  for (const char* arg : {"--help", "--version"}) {
    // On Linux each write to /dev/full fails for lack of space. Output this short can sit in a
    // buffer until the last flush, so the failure may show only there and must still reach the
    // exit status.
    BinaryRun full = run_plim({arg}, "", "/dev/full");
    EXPECT_EQ(full.status, 1) << arg;
  }
}

TEST_F(CliTest, UnwritableOutputFails) {
  BinaryRun r = run_plim({"-"}, "int a;\n", "/dev/full");
  EXPECT_EQ(r.status, 1);
  // Only asks that something is reported; the wording is left open.
  EXPECT_NE(r.err, "");
}

}  // namespace
