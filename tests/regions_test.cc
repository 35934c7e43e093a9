// Regions left alone by plim itself, in one pass: for every input and -m
// option set, plim::format and the stream path write what plim-tree's step
// (the whole file formatted, its region lines taken back from the input)
// writes; the result keeps the program and formats to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "plim/plim.h"
#include "run/regions.h"
#include "support/files.h"
#include "support/same_program.h"
#include "support/sources.h"
#include "tree/kept_lines.h"

namespace {

// The sets in option_sets leave out "-m"; it is put in front here, so {} stands for -m alone and
// {"-b", "-l"} is parsed as -m -b -l. A test that needs plim without -m has to call
// options_from_arguments itself.
plim::Options options_of(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-m"};
  all.insert(all.end(), args.begin(), args.end());
  return plim::options_from_arguments(all);
}

// Gives the prefix of a failure message, with the -m that options_of adds: {"-i2", "-t4"} becomes
// "[-m -i2 -t4]" and {} becomes "[-m]".
std::string name_of(const std::vector<std::string>& set) {
  std::string name = "[-m";
  for (const std::string& option : set) name += " " + option;
  return name + "]";
}

// plim-tree's region step: the whole file formatted, every line, then the
// region lines taken from the input.
std::string tree_step(const std::string& input, const plim::Options& o) {
  std::string out;
  // A failure is returned as a text in brackets, so that it takes part in comparisons like any
  // output. by_format and by_stream use the same "(not formatted)", so an input refused on both
  // sides counts as agreement.
  if (format_for_keeping(input, o, nullptr, &out) != plim::Status::ok) return "(not formatted)";
  // keep_lines changes out in place and needs the finished text of the step before. "(not paired)"
  // is a text by_format does not use for its own failure, so a failed pairing shows up as a
  // difference and is not passed over as a refusal.
  if (!keep_lines(input, o, nullptr, &out)) return "(not paired)";
  return out;
}

std::string by_format(const std::string& input, const plim::Options& o) {
  std::string out;
  if (plim::format(input, out, o) != plim::Status::ok) return "(not formatted)";
  return out;
}

// The stream path, as the command reads a file: through a file descriptor
// in blocks.
std::string by_stream(const std::string& input, const plim::Options& o) {
  // The names "in" and "out" are fixed, so calls from several threads at once rely on
  // make_temp_dir giving each call its own directory.
  std::string dir = make_temp_dir();
  write_file(dir + "/in", input);
  int in = open((dir + "/in").c_str(), O_RDONLY);
  int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  plim::Status status = plim::format_fd(in, out, o);
  // Both descriptors belong to this function. They are closed before the output is read back, and
  // the result is read before the directory goes.
  close(in);
  close(out);
  std::string result = status == plim::Status::ok ? read_file(dir + "/out") : "(not formatted)";
  std::filesystem::remove_all(dir);
  return result;
}

// Whether a line of text ends in a blank that is not a line of input as
// it stands (a region's line, kept byte for byte).
bool has_trailing_blank(const std::string& text, const std::string& input) {
  size_t start = 0;
  // i runs up to text.size() itself, so that a last line without a line end is looked at too.
  for (size_t i = 0; i <= text.size(); i++) {
    if (i < text.size() && text[i] != '\n') continue;
    // The CR of a CR LF is not part of the line's text, so the blank is looked for before it: for
    // "a; \r\n" i is 4, end is 3 and text[2] is the blank. i > start keeps an empty line from
    // reading the character before it.
    size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
    if (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t') &&
        input.find(text.substr(start, i - start)) == std::string::npos)
      return true;
    start = i + 1;
  }
  return false;
}

// What is wrong with plim's regions on input, or "".
std::string region_failure(const std::string& input, const std::vector<std::string>& set, bool stream) {
  // The comparison with tree_step comes first because the later checks look at got alone, which by
  // then is known to equal expected. The first check that fails decides the message.
  plim::Options o = options_of(set);
  std::string expected = tree_step(input, o);
  std::string got = by_format(input, o);
  if (got != expected) return name_of(set) + " format differs from plim-tree:\n" + got + "\n---- plim-tree:\n" + expected;
  // This pass goes through files on disk, so the caller chooses with stream whether to pay for it.
  if (stream && by_stream(input, o) != got) return name_of(set) + " the stream path differs from format";
  // got equals expected here, so both sides failed in the same way and there is no output to check
  // further. rfind from position 0 tests only the start of the text.
  if (got.rfind("(not", 0) == 0) return "";
  if (!plim::keeps_program(input, got, o)) return name_of(set) + " the program changed";
  // The output is formatted again under the same options, so a region that shifts or loses a line
  // only on a second pass is found here.
  if (by_format(got, o) != got) return name_of(set) + " not a fixed point";
  // An input with R" anywhere in it is left out of this check as a whole, since lines inside a raw
  // string may end in blanks that belong to the program.
  if (has_trailing_blank(got, input) && input.find("R\"") == std::string::npos) return name_of(set) + " a trailing blank";
  return "";
}

// The empty set is -m alone. Three tests go through this list, and one set costs up to four
// formatting passes per input: tree_step, by_format, by_stream, and by_format again on the result.
const std::vector<std::vector<std::string>> option_sets = {
    {}, {"-b"}, {"-b", "-l"}, {"-c"}, {"-i2", "-t4"}, {"-t4"}, {"-i8"}, {"-b", "-c"}, {"-x"}, {"-b", "-x"}};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; i++) all += text;
  return all;
}

// There is no field for the expected output: region_failure works it out with tree_step, so a new
// case needs only a name and a text.
struct RegionCase {
  const char* name;
  std::string input;
};

TEST(Regions, PlimWritesWhatPlimTreeWrites) {
  // The texts are badly spaced on purpose, so that a kept line and a formatted one can be told
  // apart. In "in the middle" the line "  int   c ;" must come through with its blanks, while the
  // lines of b and d outside the markers are open to formatting.
  const std::vector<RegionCase> cases = {
      {"at the start", "// plim off\nint  a ;\n// plim on\nint  b ;\n"},
      {"at the end, without on", "int  a ;\n/* plim off */\nint  b ;\n  int c;"},
      {"in the middle", "int a;\nint  b ;\n// plim off\n  int   c ;\n// plim on\nint  d ;\n"},
      {"the whole file", "// plim off\nint  a ;\nint  b ;\n"},
      {"an off inside a region means nothing",
       "// plim off\nint  a ;\n// plim off\nint  b ;\n// plim on\nint  c ;\n// plim on\nint  d ;\n"},
      {"markers that are no comment mean nothing",
       "// plim on\nconst char* s = \"// plim off\";\n//plim   off   \nint  a ;\n"},
      {"other words are no marker", "// plim off please\nint  a ;\n/* plim off */ int  b ;\n"},
      {"opening a block",
       "void f() {\n// plim off\nif (x) {\n  a( 1 );\n// plim on\n b(2);\n}\nc(3);\n}\n"},
      {"closing a block",
       "namespace n {\nvoid f() {\nif (x) {\n// plim off\n  a( 1 );\n}\n  b( 2 );\n// plim on\nc(3);\n}\n}\n"},
      {"code before the marker on its line", "int  a ;\nint  b ; // plim off\nint  c ;\n// plim on\nint  d ;\n"},
      {"code after the on on its line", "int  a ;\n// plim off\nint  c ;\n/* plim on */ int  d ;\nint  e ;\n"},
      {"a block comment over lines at the start",
       "int  a ;\nint  b ; /* a comment\n   over lines */ // plim off\nint  c ;\n// plim on\nint  d ;\n"},
      {"a block comment over lines at the end",
       "int  a ;\n// plim off\nint  c ;\n// plim on\nint  d ; /* a\n  b */ int  e ;\nint  f ;\n"},
      {"markers in a raw string and a directive",
       "auto s = R\"(x\n// plim off\n)\"; int  a ;\n#define  M  1 // plim off\nint  b ;\n"},
      {"a splice at the start", "int  x = 1 + \\\n  2; // plim off\nint  b ;\n// plim on\nint  c ;\n"},
      {"a continued directive in the region", "int a;\n// plim off\n#define  M(x) \\\n   ( x )\n// plim on\nint  b ;\n"},
      {"blank lines beside a region", "int  a ;\n\n\n// plim off\nint  b ;\n// plim on\n\n\n\nint  c ;\n"},
      {"regions one after another", "int  a ;\n// plim off\nint  b ;\n// plim on\n// plim off\nint  c ;\n// plim on\nint  d ;\n"},
      {"regions one line apart", "int  a ;\n// plim off\nint  b ;\n// plim on\nint  x ;\n// plim off\nint  c ;\n// plim on\nint  d ;\n"},
      {"regions an empty line apart", "int  a ;\n// plim off\nint  b ;\n// plim on\n\n// plim off\nint  c ;\n// plim on\nint  d ;\n"},
      {"lines -b joins", "void f() {\n  y(1,\n  /* plim off */ 2 ,\n  /* plim on */ 3 ,\n  4);\n}\n"},
      {"a comment over lines after a joined line",
       "void f() {\n  x = g(1,\n  /* plim off */ 2,\n  /* plim on */ 3,\n  4); /* a\n     b */\n}\n"},
      {"a brace after the region", "void f() {\nif (x) {\n// plim off\n  a( 1 );\n// plim on\nb(2); }\n}\n"},
      {"CR LF", "void f() { a(1,\r\n  /* plim off */ 2 ,\r\n  /* plim on */ 3); }\r\nint  z ;\r\n"},
      {"CR LF, off at the end", "int  a ;\r\n// plim off\r\nint  b ;\r\n"},
      {"a byte-order mark before a region at the start", "\xEF\xBB\xBF// plim off\nint  a ;\n// plim on\nint  b ;\n"},
      {"the on on the last line", "int  a ;\n// plim off\nint  b ;\n// plim on"},
      {"empty lines after the on at the end", "int  a ;\n// plim off\nint  b ;\n// plim on\n\n\n"},
      {"a label and a statement under way",
       "void f() {\nswitch (x) {\ncase 1:\n// plim off\n  y = 1 +\n// plim on\n 2;\n  break;\n}\n}\n"},
      {"comments -x drops beside a region",
       "int  a ; // gone\n// plim off\nint  b ; // stays\n// plim on\n/* gone\n too */ int  c ;\n"},
      {"a region of comments alone", "int  a ;\n// plim off\n// one\n/* two */\n// plim on\n\n// three\nint  c ;\n"},
      {"off and on on one line", "int  a ;\n/* plim off */ int  b ; /* plim on */\nint  c ;\n"},
      {"tabs", "void f() {\n\tif (x) {\n\t// plim off\n\t\ta(  1 );\n\t// plim on\n\t\tb(2);\n\t}\n}\n"},
      {"a raw string over lines before the off on its last line",
       "int  a ;\nauto s = R\"(x\ny)\"; int  b ; // plim off\nint  c ;\n// plim on\nint  d ;\n"},
      {"a block comment in the line of the off", "int  a ;\nint  b ; /* c */ int  c ; // plim off\nint  d ;\n"},
      {"a class head kept, its label formatted",
       "namespace n {\n// plim off\n  class A {\n    int a;\n// plim on\n  public:\n    int b;\n  };\n}\n"},
      {"a template head kept, its declaration formatted", "// plim off\ntemplate <class T>\n// plim on\n  void f(T);\n"},
      {"a control line kept, its brace formatted",
       "void g() {\n// plim off\n  while (x)\n// plim on\n    {\n      y();\n    }\n}\n"},
      {"a namespace's first line holds the off",
       "namespace n {\n  int a; // plim off\n// plim on\nint x;\n}\n"},
      {"a switch's first label holds the off",
       "void f() {\nswitch (x) {\n  case 1: // plim off\n    y();\n// plim on\ncase 2: z();\n}\n}\n"},
      {"a class's first label holds the off", "class A {\n  public: // plim off\n    int a;\n// plim on\npublic:\n int b;\n};\n"},
      {"a template head's declaration holds the off",
       "template <class T>\n    inline T  // plim off\n// plim on\n      f();\n"},
      {"a head colon's line holds the off",
       "A::A()\n: a(1), /* plim off */\n  b(2),\n// plim on\n  c(x ? 1\n    : 2)\n{\n}\n"},
      {"a control's brace holds the off", "void f() {\n  while (x)\n    {  // plim off\n      y();\n// plim on\n      z();\n    }\n}\n"},
      {"a namespace opened on its namespace's first line holds the off",
       "namespace a {\n  namespace b { /* plim off */\n    int y;\n// plim on\n    int x;\n  }\n}\n"},
      {"a namespace's head on its namespace's first line holds the off",
       "namespace a\n{\n  namespace b /* plim off */\n// plim on\n    {\n    int x;\n    }\n}\n"},
      {"a class opened on its namespace's first line holds the off",
       "namespace {\n  struct S { /* plim off */\n    S() {  // plim on\n      f();\n    }\n  };\n}\n"},
      {"a template head opened on its namespace's first line holds the off",
       "namespace n\n{\n  template<typename T, /* plim off */\n    typename U>\n// plim on\n    void f(T, U);\n}\n"},
      {"a class head after a template head holds the off",
       "template <int N>\n    class C  // plim off\n    {\n// plim on\n      C(const C&) = delete;\n    };\n"},
      {"habits shown only inside a region", "// plim off\nvoid f( int *p );\n// plim on\nvoid g(int* q);\nvoid h( int &r );\n"},
      {"a vertical tab and a form feed on lines of their own before the off's, tokens the writer wrote",
       "int  a ;\n\v\n\f\nint  b ; // plim off\nint  c ;\n"},
      {"a long line broken before the off's line after that line began",
       "x = " + std::string(60, 'a') + " + bb * cc\n* dd * ee; // plim off\nint  d ;\n"},
      {"comments over lines that -x drops before line ends, more than a token has room to note, then a region",
       repeated("/**\n */\nint x;\n\n", 15) + "/**\n */\nint  y ;  // plim off\n\n/**\n */\n// plim on\nint  z ;\n"},
      {"a comment under the region's last line put where that line's comment starts",
       "struct S {\n    union {\n        int *a; /* plim off */\n        int *b; /* b */  // plim on\n"
       "        int *cc; /* c */\n        int *dd; /* d,\n                  e */\n    } u;\n};\n"},
      {"a comment over lines that -x drops between the region and a line -b joins",
       "namespace n /* plim off */\n{\nM\n  // plim on\n  /**\n   */\n  template<typename T> void f(T);\n}\n"},
      {"the on after a lone backslash, a comment -x keeps",
       "int  a ;\nX(b, 1) /* plim off */\nY(c, \\  // plim on\n  d, 2)\nint  e ;\n"},
      {"a splice before an empty line that -b joins, before the off's line", "int a\\\n\nb; // plim off\nint  c ;\n"},
  };
  for (const RegionCase& c : cases)
    for (const auto& set : option_sets) {
      // The stream path is run for each case, which these short inputs can afford. The failure
      // text names the option set and c.name the case, and EXPECT lets the remaining pairs run on.
      std::string failure = region_failure(c.input, set, true);
      EXPECT_EQ(failure, "") << c.name;
    }
}

TEST(Regions, WithoutModernOrMarkersNothingChanges) {
  const std::string input = "// plim off\nint  a ;\n// plim on\nint  b ;\n";
  std::string with, without;
  // This goes round options_of, which would add -m. The input does hold markers, so it is the lack
  // of -m that must make them ordinary comments.
  plim::Options o = plim::options_from_arguments({"-b"});
  ASSERT_EQ(plim::format(input, with, o), plim::Status::ok);
  ASSERT_EQ(format_ignoring_regions(input, without, o), plim::Status::ok);
  EXPECT_EQ(with, without);
  // Equal outputs alone could both have kept the region. "int  a ;" stands between the markers, so
  // finding "int a;" shows that the line was formatted.
  EXPECT_NE(with.find("int a;"), std::string::npos);
}

// Past the bound the held text may need, an off is an ordinary comment, in
// both paths alike; a region of any length streams through.
TEST(Regions, LongLinesAndLongRegions) {
  // Both lengths are derived from REGION_HOLD_LIMIT, so they follow it when it changes: this
  // number alone is three times the limit, while in_bound's is half of it and leaves room for the
  // rest of the line.
  const std::string long_line = "int  a = " + std::string(3 * REGION_HOLD_LIMIT, '1') + " ; // plim off\nint  b ;\n";
  const std::string in_bound = "int  a = " + std::string(REGION_HOLD_LIMIT / 2, '1') + " ; // plim off\nint  b ;\n";
  std::string region = "int  a ;\n// plim off\n";
  // The 20000 lines come to 308890 bytes: 11 fixed characters a line, and 88890 digits in the
  // numbers 0 to 19999.
  for (int i = 0; i < 20000; i++) region += "int   x" + std::to_string(i) + "  ;\n";
  region += "// plim on\nint  z ;\n";
  for (const auto& set : option_sets) {
    plim::Options o = options_of(set);
    // The long line is compared only between the two paths, not with tree_step, so this does not
    // go through region_failure.
    EXPECT_EQ(by_format(long_line, o), by_stream(long_line, o)) << name_of(set);
    // The line after the off has two blanks in the input. If they are gone from the output, the
    // line was formatted and the off opened no region.
    EXPECT_EQ(by_format(long_line, o).find("int  b ;"), std::string::npos) << name_of(set) << ": honoured past the bound";
    EXPECT_EQ(region_failure(in_bound, set, true), "");
    EXPECT_EQ(region_failure(region, set, true), "");
  }
}

// Real headers with an off, and an on or none, at random lines, on lines
// of their own and after code.
TEST(Regions, RealSourcesWithMarkersAtRandomLines) {
  std::vector<std::filesystem::path> files = library_headers();
  if (files.empty()) GTEST_SKIP() << "no libstdc++ headers on this machine";
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::vector<std::string> failures;
  auto check = [&](size_t i) -> std::string {
    // The file's index is the seed, so the markers of a file do not depend on which thread takes
    // it or when. The index is printed with a failure so that the same input can be built again.
    std::mt19937 random(static_cast<unsigned>(i));
    const std::string original = read_file(files[i]);
    long lines = std::count(original.begin(), original.end(), '\n') + 1;
    auto line = [&] { return std::uniform_int_distribution<long>(1, lines)(random); };
    std::string input;
    // lines + 1 is a line number the loop below does not reach, so it means "no on". The later
    // markers are counted from on and then fall past the end as well: with 100 lines, off 40 and
    // on 101, off2 is at least 101 and the first region runs to the end.
    long off = line(), on = random() % 2 ? off + std::uniform_int_distribution<long>(0, 30)(random) : lines + 1;
    long off2 = on + std::uniform_int_distribution<long>(0, 40)(random), on2 = off2 + 5;
    // A third region from markers after code, at the first code line from
    // these on; its on after code on a later line, or none.
    long off3 = on2 + std::uniform_int_distribution<long>(0, 40)(random);
    long on3 = random() % 4 ? off3 + std::uniform_int_distribution<long>(0, 20)(random) : lines + 1;
    // The marker after code is tried as a line comment and as a block comment.
    const char* trailing_off = random() % 2 ? "  // plim off" : " /* plim off */";
    bool off3_placed = false;
    long n = 1;
    // One pass takes one line with its line end. The condition lets an empty file through for one
    // pass, and the break below ends the loop once the last character is copied.
    for (size_t p = 0; p <= original.size(); n++) {
      // The off is written before the on. When both fall on the same line number, as with on equal
      // to off, the region is opened and closed before the line of code.
      if (n == off || n == off2) input += "// plim off\n";
      if (n == on || n == on2) input += "  /* plim on */\n";
      size_t end = original.find('\n', p);
      end = end == std::string::npos ? original.size() : end + 1;
      std::string text = original.substr(p, end - p);
      // For a line of nothing but line ends find_last_not_of gives npos, and npos + 1 wraps to 0.
      // first < text_end is then false, so an empty line does not count as code.
      size_t text_end = text.find_last_not_of("\r\n") + 1;
      size_t first = text.find_first_not_of(" \t");
      // Lines that start with '/', '*' or '#' are taken for comments or directives. A line that
      // ends in a backslash is passed over because text put after the backslash would undo the
      // splice.
      bool code = first < text_end && !strchr("/*#", text[first]) && text[text_end - 1] != '\\';
      if (code && n >= off3 && !off3_placed) {
        // Inserting at text_end puts the marker before the line end, so a CR LF stays whole.
        text.insert(text_end, trailing_off);
        off3_placed = true;
      } else if (code && n >= on3 && off3_placed) {
        text.insert(text_end, "  // plim on");
        // Moving on3 out of reach makes this happen once. Being in the else branch, the on also
        // lands on a later line than the off.
        on3 = lines + 1;
      }
      input += text;
      if (end == original.size()) break;
      p = end;
    }
    for (const auto& set : option_sets) {
      // The stream path is run for one file in 16.
      std::string failure = region_failure(input, set, i % 16 == 0);
      // A difference message carries two whole outputs, so only its first line is kept, which
      // names the option set and the check.
      if (!failure.empty()) return failure.substr(0, failure.find('\n'));
    }
    return "";
  };
  // hardware_concurrency may return 0 when the number is not known; the clamp then gives 2
  // workers.
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < n; w++)
    workers.emplace_back([&] {
      // The atomic next++ hands each index to one worker, so no file is checked twice and none is
      // left out.
      for (size_t i = next++; i < files.size(); i = next++) {
        std::string failure = check(i);
        if (failure.empty()) continue;
        // The lock guards failures only. The formatting is done outside it, so the workers do not
        // wait for each other there.
        std::lock_guard<std::mutex> hold(lock);
        failures.push_back(files[i].string() + " (seed " + std::to_string(i) + "): " + failure);
      }
    });
  // The workers use check, next, lock and failures by reference, so they must be joined before
  // failures is read or the test returns.
  for (std::thread& t : workers) t.join();
  // Workers finish in varying order; sorting makes the report the same from run to run. At most 20
  // failures are printed, and the check after them gives the full count.
  std::sort(failures.begin(), failures.end());
  for (size_t i = 0; i < failures.size() && i < 20; i++) ADD_FAILURE() << failures[i];
  EXPECT_EQ(failures.size(), 0u) << "of " << files.size() << " files";
}

}  // namespace
