// Lines kept as they stand (regions, lines outside --lines ranges) in the
// formatting of a whole file: which lines are kept, the text spliced from
// the input's and the output's lines, and on real sources that the result
// is the same program and formats to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plim/plim.h"
#include "run/regions.h"
#include "support/files.h"
#include "support/same_program.h"
#include "support/sources.h"
#include "tree/kept_lines.h"

static bool operator==(const LineRange& a, const LineRange& b) {
  return a.first == b.first && a.last == b.last;
}

static std::ostream& operator<<(std::ostream& o, const LineRange& r) {
  return o << r.first << ":" << r.last;
}

namespace {

plim::Options options_of(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-m"};
  all.insert(all.end(), args.begin(), args.end());
  return plim::options_from_arguments(all);
}

// What plim-tree's step makes of input: the whole formatting, its kept
// lines spliced back; empty when the texts do not pair.
std::string formatted(const std::string& input, const plim::Options& o,
                      const std::vector<LineRange>* lines = nullptr) {
  std::string out;
  if (format_for_keeping(input, o, lines, &out) != plim::Status::ok) return "(not formatted)";
  if (!keep_lines(input, o, lines, &out)) return "(not paired)";
  return out;
}

struct SpliceCase {
  const char* name;
  std::vector<std::string> options;
  std::string input;
  std::string expected;
};

// Each case: the result, that it keeps the program and formats to itself.
TEST(KeptLines, RegionsStayAsTheyStand) {
  const std::vector<SpliceCase> cases = {
      {"a region at the start", {},
       "// plim off\nint  a ;\n// plim on\nint  b ;\n",
       "// plim off\nint  a ;\n// plim on\nint b;\n"},
      {"off without on runs to the end", {},
       "int  a ;\n/* plim off */\nint  b ;\n  int c;",
       "int a;\n/* plim off */\nint  b ;\n  int c;"},
      {"the whole file", {},
       "// plim off\nint  a ;\nint  b ;\n",
       "// plim off\nint  a ;\nint  b ;\n"},
      {"an off inside a region means nothing; its first on ends it", {},
       "// plim off\nint  a ;\n// plim off\nint  b ;\n// plim on\nint  c ;\n// plim on\nint  d ;\n",
       "// plim off\nint  a ;\n// plim off\nint  b ;\n// plim on\nint c;\n// plim on\nint d;\n"},
      {"on without off, and markers that are no comment, mean nothing", {},
       "// plim on\nconst char* s = \"// plim off\";\n//plim   off   \nint  a ;\n",
       "// plim on\nconst char* s = \"// plim off\";\n//plim   off\nint a;\n"},
      {"other words are no marker", {},
       "// plim off please\nint  a ;\n/* plim off */ int  b ;\n",
       "// plim off please\nint a;\n/* plim off */ int  b ;\n"},
      {"a region inside a block carries its level", {},
       "namespace n {\nvoid f() {\nif (x) {\n// plim off\n  a( 1 );\n}\n  b( 2 );\n// plim on\nc(3);\n}\n}\n",
       "namespace n {\nvoid f() {\n    if (x) {\n// plim off\n  a( 1 );\n}\n  b( 2 );\n"
       "// plim on\n    c(3);\n}\n}\n"},
      {"a block comment across a boundary is kept whole", {},
       "int  a ;\nint  b ; /* a comment\n   over lines */ // plim off\nint  c ;\n// plim on\nint  d ;\n",
       "int a;\nint  b ; /* a comment\n   over lines */ // plim off\nint  c ;\n// plim on\nint d;\n"},
      {"a marker in a raw string or a directive is none; a splice is kept whole", {},
       "auto s = R\"(x\n// plim off\n)\"; int  a ;\n#define  M  1 // plim off\n"
       "int  x = 1 + \\\n  2; // plim off\nint  b ;\n",
       "auto s = R\"(x\n// plim off\n)\"; int a;\n#define  M  1 // plim off\n"
       "int  x = 1 + \\\n  2; // plim off\nint  b ;\n"},
      {"blank lines beside a region", {},
       "int  a ;\n\n\n// plim off\nint  b ;\n// plim on\n\n\n\nint  c ;\n",
       "int a;\n\n\n// plim off\nint  b ;\n// plim on\n\n\n\nint c;\n"},
      {"-b: the output's token before a region ends its line, the one after begins one", {"-b"},
       "void f() {\n  y(1,\n  /* plim off */ 2 ,\n  /* plim on */ 3 ,\n  4);\n}\n",
       "void f()\n{\n    y(1,\n  /* plim off */ 2 ,\n  /* plim on */ 3 ,\n        4);\n}\n"},
      {"-b: a formatted line that holds a comment over lines keeps the output's columns", {"-b"},
       "void f() {\n  x = g(1,\n  /* plim off */ 2,\n  /* plim on */ 3,\n  4); /* a\n     b */\n}\n",
       "void f()\n{\n    x = g(1,\n  /* plim off */ 2,\n  /* plim on */ 3,\n"
       "        4); /* a\n           b */\n}\n"},
      {"-b -l", {"-b", "-l"},
       "void f() {\nif (x) {\n// plim off\n  a( 1 );\n// plim on\nb(2); }\n}\n",
       "void f() {\n    if (x) {\n// plim off\n  a( 1 );\n// plim on\n        b(2);\n    }\n}\n"},
      {"-x: the markers stay in the region, comments elsewhere go", {"-x"},
       "int  a ; // gone\n// plim off\nint  b ; // stays\n// plim on\nint  c ;\n",
       "int a;\n// plim off\nint  b ; // stays\n// plim on\nint c;\n"},
      {"CR LF: the line ends the splice adds are CR LF too", {"-b"},
       "void f() {\r\na(1,\r\n  /* plim off */ 2 ,\r\n  /* plim on */ 3); }\r\n",
       "void f()\r\n{\r\n    a(1,\r\n  /* plim off */ 2 ,\r\n  /* plim on */ 3); }\r\n"},
  };
  for (const SpliceCase& c : cases) {
    plim::Options o = options_of(c.options);
    std::string out = formatted(c.input, o);
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_TRUE(plim::keeps_program(c.input, out, o)) << c.name;
    EXPECT_EQ(formatted(out, o), out) << c.name << ": not a fixed point";
  }
}

TEST(KeptLines, WithoutModernNothingIsKept) {
  plim::Options o = plim::options_from_arguments({"-b"});
  const std::string input = "// plim off\nint  a ;\n";
  std::string out = "formatted";
  EXPECT_TRUE(keep_lines(input, o, nullptr, &out));
  EXPECT_EQ(out, "formatted");
  std::vector<LineRange> lines = {{1, 1}};
  EXPECT_TRUE(keep_lines(input, o, &lines, &out));
  EXPECT_EQ(out, "formatted");
}

TEST(KeptLines, KeepsTheLinesOutsideTheRangesAndWidensOverTokens) {
  const std::string input =
      "int a;\n"                 // 1
      "/* a\n"                   // 2
      "   b */ int c;\n"         // 3
      "#define M 1 + \\\n"       // 4
      "  2\n"                    // 5
      "int d;\n"                 // 6
      "auto s = R\"(\n"          // 7
      ")\";\n"                   // 8
      "int e;";                  // 9, no line end
  struct Case {
    std::vector<LineRange> formatted;
    std::vector<LineRange> kept;
  } cases[] = {
      {{{1, 9}}, {}},
      {{{1, 1}}, {{2, 9}}},
      {{{3, 3}}, {{1, 9}}},               // half a comment: kept whole
      {{{2, 3}, {6, 6}}, {{1, 1}, {4, 5}, {7, 9}}},
      {{{6, 6}, {1, 1}, {6, 7}}, {{2, 5}, {7, 9}}},  // overlapping, unsorted, a half raw string
      {{{9, 40}}, {{1, 8}}},              // clipped at the end
      {{{50, 60}}, {{1, 9}}},
  };
  for (const Case& c : cases) {
    std::vector<LineRange> kept;
    ASSERT_TRUE(kept_lines(input, options_of({}), &c.formatted, &kept));
    EXPECT_EQ(kept, c.kept) << ::testing::PrintToString(c.formatted);
  }
  // A splice joins the next line to its own: they are kept together.
  std::vector<LineRange> spliced = {{2, 3}};
  std::vector<LineRange> joined;
  ASSERT_TRUE(kept_lines("int a = 1 + \\\n  2;\nint b;\n", options_of({}), &spliced, &joined));
  EXPECT_EQ(joined, (std::vector<LineRange>{{1, 2}}));
  // The region's lines and the lines outside the ranges are kept together.
  std::vector<LineRange> kept, lines = {{1, 4}};
  ASSERT_TRUE(kept_lines("int a;\n// plim off\nint b;\n// plim on\nint c;\n", options_of({}),
                         &lines, &kept));
  EXPECT_EQ(kept, (std::vector<LineRange>{{2, 5}}));
}

// The -m layout reads a label's input column against its class head's, a
// kept line here: plim::format's place for the label reads as an indented
// label when the result is read again, so keep_lines formats the result
// again, its kept lines casting no vote, until its formatted lines stand
// still.
TEST(KeptLines, FormattedLinesBesideKeptOnesStandStill) {
  const std::string input = "namespace n {\n  class A {\n    int a;\n  public:\n    int b;\n  };\n}\n";
  const std::vector<LineRange> ranges = {{4, 5}};
  plim::Options o = options_of({});
  std::string whole;
  ASSERT_EQ(plim::format(input, whole, o), plim::Status::ok);
  std::vector<LineRange> kept;
  std::string one_round;
  ASSERT_TRUE(kept_lines(input, o, &ranges, &kept));
  ASSERT_TRUE(splice_kept_lines(input, whole, kept, o, &one_round));
  EXPECT_NE(formatted(one_round, o, &ranges), one_round) << "one round is a fixed point already";
  std::string out = whole;
  std::vector<LineRange> lines;
  ASSERT_TRUE(keep_lines(input, o, &ranges, &out, &lines));
  // The kept heads give no columns: the label and the member take the
  // default habits.
  EXPECT_EQ(out, "namespace n {\n  class A {\n    int a;\npublic:\n    int b;\n  };\n}\n");
  EXPECT_EQ(lines, ranges);
  EXPECT_TRUE(plim::keeps_program(input, out, o));
  EXPECT_EQ(formatted(out, o, &lines), out);
}

// Random line ranges, and regions put in at random lines, in real sources
// nobody here wrote: the result is the same program as its input, by
// plim's check (and by clang's lexer, for every eighth file), and
// formatting it again with the same regions, or its formatted lines as the
// ranges, gives it back.
TEST(KeptLines, RealSourcesKeepTheirProgramAndFormatToThemselves) {
  std::vector<std::filesystem::path> files = library_headers();
  std::vector<std::filesystem::path> googletest = googletest_sources();
  files.insert(files.end(), googletest.begin(), googletest.end());
  if (files.empty()) GTEST_SKIP() << "no libstdc++ headers or googletest sources on this machine";
  const bool clang = clang_lexer_available();
  const std::vector<std::vector<std::string>> sets = {{}, {"-b"}, {"-b", "-l"}, {"-x"}};
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::vector<std::string> failures;
  auto check = [&](size_t i) -> std::string {
    std::mt19937 random(static_cast<unsigned>(i));
    const std::string original = read_file(files[i]);
    long lines = std::count(original.begin(), original.end(), '\n') + 1;
    auto line = [&] { return std::uniform_int_distribution<long>(1, lines)(random); };
    // Up to three ranges to format.
    std::vector<LineRange> ranges;
    for (int k = std::uniform_int_distribution<int>(1, 3)(random); k > 0; k--) {
      long a = line(), b = std::min(lines, a + std::uniform_int_distribution<long>(0, 40)(random));
      ranges.push_back({a, b});
    }
    // A region, or one without its end, at the start of random lines.
    std::string regions;
    long off = line(), on = random() % 2 ? off + std::uniform_int_distribution<long>(0, 30)(random)
                                         : lines + 1;
    long n = 1;
    for (size_t p = 0; p <= original.size(); n++) {
      if (n == off) regions += "// plim off\n";
      if (n == on) regions += "  /* plim on */\n";
      size_t end = original.find('\n', p);
      end = end == std::string::npos ? original.size() : end + 1;
      regions.append(original, p, end - p);
      if (end == original.size()) break;
      p = end;
    }
    for (int pass = 0; pass < 2; pass++) {
      const std::string& input = pass == 0 ? original : regions;
      const char* what = pass == 0 ? "ranges" : "regions";
      std::vector<std::string> results, names;
      for (const auto& set : sets) {
        plim::Options o = options_of(set);
        std::string name = "[-m";
        for (const std::string& option : set) name += " " + option;
        name += "] " + std::string(what) + ": ";
        std::string whole;
        if (format_for_keeping(input, o, pass == 0 ? &ranges : nullptr, &whole) != plim::Status::ok) continue;  // a region in a raw string, say
        std::vector<LineRange> result_lines;
        std::string result = whole;
        if (!keep_lines(input, o, pass == 0 ? &ranges : nullptr, &result, &result_lines))
          return name + "not paired";
        if (!plim::keeps_program(input, result, o)) return name + "plim's check fails";
        std::string again = formatted(result, o, pass == 0 ? &result_lines : nullptr);
        if (again != result) return name + "not a fixed point";
        results.push_back(result);
        names.push_back(name);
      }
      // clang's lexer, started for every text, on a part of the files.
      if (!clang || i % 8 != 0) continue;
      std::vector<std::string> differences = program_differences(input, results);
      for (size_t k = 0; k < differences.size(); k++)
        if (!differences[k].empty()) return names[k] + differences[k];
    }
    return "";
  };
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < n; w++)
    workers.emplace_back([&] {
      for (size_t i = next++; i < files.size(); i = next++) {
        std::string failure = check(i);
        if (failure.empty()) continue;
        std::lock_guard<std::mutex> hold(lock);
        failures.push_back(files[i].string() + " (seed " + std::to_string(i) + "): " + failure);
      }
    });
  for (std::thread& t : workers) t.join();
  std::sort(failures.begin(), failures.end());
  for (size_t i = 0; i < failures.size() && i < 20; i++) ADD_FAILURE() << failures[i];
  EXPECT_EQ(failures.size(), 0u) << "of " << files.size() << " files";
}

}  // namespace
