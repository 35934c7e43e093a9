// The ways -m could still change a program, each a row run in the seven -m
// option sets: the output is the same program by clang's lexer and the
// directives after line splicing, a fixed point, with no line ending in a
// blank (a raw string's own aside); the status is 0 (compilers' lexers and
// preprocessors take every row); no '#' after code begins a directive;
// under -x no two input lines that hold code are joined. Some rows ask for
// more, where the output is known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/format.h"
#include "support/same_program.h"
#include "support/source_text.h"

using namespace std::string_literals;

namespace {

using Options = std::vector<std::string>;

const std::vector<Options> kModernSets = {
    {"-m"}, {"-m", "-b"}, {"-m", "-b", "-l"}, {"-m", "-x"}, {"-m", "-c"}, {"-m", "-i2", "-t4"}, {"-m", "-i8"},
};

std::string joined(const Options& options) {
  std::string s;
  for (const std::string& o : options) s += (s.empty() ? "" : " ") + o;
  return s;
}

bool strips(const Options& o) { return std::find(o.begin(), o.end(), "-x") != o.end(); }

std::string shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text.substr(0, 200)) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else out += static_cast<char>(c);
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string::npos) lf = text.size();
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

// What a row asks of one output beyond the checks made on every row: what
// is wrong, or nothing.
using Check = std::function<std::string(const std::string& out, const Options& options)>;

Check starts_with(const std::string& prefix) {
  return [prefix](const std::string& out, const Options&) {
    return out.compare(0, prefix.size(), prefix) == 0 ? "" : "does not start with " + shown(prefix);
  };
}

// The output holds text as it stands: a token with its splice, a stray
// backslash with its neighbours.
Check contains(const std::string& text) {
  return [text](const std::string& out, const Options&) {
    return out.find(text) != std::string::npos ? "" : "does not hold " + shown(text);
  };
}

// The output holds before, a splice and after: the splice kept where it
// stood, whatever blanks it had before its line end.
Check has_splice(const std::string& before, const std::string& after) {
  return [before, after](const std::string& out, const Options&) -> std::string {
    for (size_t at = out.find(before + "\\"); at != std::string::npos; at = out.find(before + "\\", at + 1)) {
      size_t p = at + before.size() + 1;
      while (p < out.size() && strchr(" \t\f\v", out[p]) && out[p] != 0) p++;
      if (p < out.size() && out[p] == '\r') p++;
      if (p < out.size() && out[p] == '\n' && out.compare(p + 1, after.size(), after) == 0) return "";
    }
    return "does not hold " + shown(before) + ", a splice, " + shown(after);
  };
}

// Some output line is exactly line: a module or import line on a line of
// its own, written as it stands.
Check has_line(const std::string& line) {
  return [line](const std::string& out, const Options&) {
    std::vector<std::string> lines = lines_of(out);
    return std::find(lines.begin(), lines.end(), line) != lines.end() ? "" : "has no line " + shown(line);
  };
}

// The comment that ends in tail begins its output line and stands at the
// indentation of the line of code after it. -x drops comments.
Check at_indentation(const std::string& tail) {
  return [tail](const std::string& out, const Options& options) -> std::string {
    if (strips(options)) return "";
    std::vector<std::string> lines = lines_of(out);
    for (size_t i = 0; i + 1 < lines.size(); i++) {
      const std::string& l = lines[i];
      if (l.size() < tail.size() || l.compare(l.size() - tail.size(), tail.size(), tail) != 0) continue;
      std::string indentation = l.substr(0, l.find_first_not_of(" \t"));
      const std::string& next = lines[i + 1];
      if (next.compare(0, indentation.size(), indentation) == 0 &&
          next.find_first_not_of(" \t") == indentation.size() && l[indentation.size()] == '/')
        return "";
      return "the comment is not at the indentation of the code after it";
    }
    return "the comment is not found";
  };
}

// check, where the text it looks for is a comment's, which -x drops.
Check unless_stripped(Check check) {
  return [check](const std::string& out, const Options& options) {
    return strips(options) ? std::string() : check(out, options);
  };
}

Check all_of(std::vector<Check> checks) {
  return [checks](const std::string& out, const Options& options) {
    for (const Check& c : checks)
      if (std::string wrong = c(out, options); !wrong.empty()) return wrong;
    return std::string();
  };
}

struct Row {
  std::string name;
  std::string input;
  Check check;                   // may be empty
  bool blanks_in_raw = false;    // a raw string's line ends in a blank, kept as it stands
};

// The directives that a '#' or "%:" begins, after line splicing: module and
// import lines aside.
size_t hash_directives(const std::string& text) {
  size_t n = 0;
  for (const std::string& d : spliced_directives(text)) n += d[0] == '#' || d[0] == '%';
  return n;
}

// Under -x every input line that holds code still begins an output line:
// tokens that clang finds on two input lines are on two output lines.
std::string joined_code_lines(const std::string& input, const std::string& out) {
  std::string error;
  std::vector<size_t> in = clang_token_lines(input, &error), got = clang_token_lines(out, &error);
  if (!error.empty()) return error;
  for (size_t i = 1; i < in.size() && i < got.size(); i++)
    if (in[i] != in[i - 1] && got[i] == got[i - 1])
      return "input lines " + std::to_string(in[i - 1]) + " and " + std::to_string(in[i]) +
             " are joined on output line " + std::to_string(got[i]);
  return "";
}

// Every check of one row in every option set; a line for each failure.
std::vector<std::string> check_row(const Row& row) {
  std::vector<std::string> failures;
  std::vector<Formatted> runs;
  std::vector<std::string> outputs;
  for (const Options& o : kModernSets) {
    runs.push_back(format_text(row.input, o));
    outputs.push_back(runs.back().out);
  }
  std::vector<std::string> differences = program_differences(row.input, outputs);
  const size_t directives = hash_directives(row.input);
  for (size_t k = 0; k < kModernSets.size(); k++) {
    const Options& o = kModernSets[k];
    const std::string& out = outputs[k];
    auto fail = [&](const std::string& what) {
      failures.push_back(row.name + " [" + joined(o) + "]: " + what + "\n  output: " + shown(out));
    };
    if (runs[k].status != 0) {
      fail("status " + std::to_string(runs[k].status) + ": " + shown(runs[k].err));
      continue;
    }
    if (!differences[k].empty()) fail("another program: " + differences[k]);
    if (format_text(out, o).out != out) fail("formatting the output again changes it");
    if (int line = line_ending_in_blank(out); line && !row.blanks_in_raw)
      fail("line " + std::to_string(line) + " ends in a blank");
    if (hash_directives(out) != directives) fail("a '#' after code begins a directive");
    if (strips(o))
      if (std::string lines = joined_code_lines(row.input, out); !lines.empty()) fail(lines);
    if (row.check)
      if (std::string wrong = row.check(out, o); !wrong.empty()) fail(wrong);
  }
  return failures;
}

// The rows on all cores; the failures in the order of the rows.
void expect_rows(const std::vector<Row>& rows) {
  std::vector<std::vector<std::string>> failures(rows.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  unsigned n = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < n; w++)
    workers.emplace_back([&] {
      for (size_t i = next++; i < rows.size(); i = next++) failures[i] = check_row(rows[i]);
    });
  for (std::thread& t : workers) t.join();
  for (const std::vector<std::string>& row : failures)
    for (const std::string& f : row) ADD_FAILURE() << f;
}

#define SKIP_WITHOUT_CLANG() \
  if (!clang_lexer_available()) GTEST_SKIP() << "clang is not installed: it is the oracle here"

const std::string kBom = "\xEF\xBB\xBF";

// A call whose stray backslash lands near column 80 in one option set or
// another, as in a documentation macro of a linear-algebra library.
std::string backslash_argument(int pad) {
  return "#define FOO(a, b) int a;\nFOO(" + std::string(static_cast<size_t>(pad), 'v') +
         ",\\sa ArrayBase::inverse)\n";
}

TEST(ModernHoles, StrayBackslashesInMacroArguments) {
  SKIP_WITHOUT_CLANG();
  std::vector<Row> rows = {
      {"the documentation macro", "#define FOO(a, b, c, d) int a;\n"
       "FOO(inverse,scalar_inverse_op,inverse,\\sa ArrayBase::inverse)\n", contains(",\\sa")},
      {"a blank on each side", "#define F(a) a\nF(x, \\ y)\n", contains(", \\ y")},
      {"at a line's end before a blank", "#define F(a) a\nF(x \\ \n)\n", nullptr},
      {"before a label", "#define F(...) 1\nF(a \\case 1:)\n", contains("\\case")},
      {"before a line comment", "#define F(...) 1\nF(a \\ // c\n)\n", nullptr},
      {"that ends the input", "#define X \\", nullptr},
      {"that ends a directive's second line", "#define X a \\\n  b \\", nullptr},
  };
  for (int pad : {66, 68, 70, 73, 74, 76, 77, 79})
    rows.push_back({"after " + std::to_string(pad) + " characters", backslash_argument(pad), contains(",\\sa")});
  expect_rows(rows);
}

TEST(ModernHoles, ByteOrderMarks) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"before a directive", kBom + "#include <a.h>\nint x;\n", starts_with(kBom + "#include <a.h>\n")},
      {"before a number", kBom + "1E-5;\n", starts_with(kBom + "1E-5;")},
      {"before a literal's prefix", kBom + "U\"w\";\n", starts_with(kBom + "U\"w\";")},
      {"before a name", kBom + "int x;\n", starts_with(kBom + "int x;")},
      {"before a comment and a directive", kBom + "// c\n#define X 1\n", starts_with(kBom)},
  });
}

TEST(ModernHoles, ModuleAndImportLines) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"a header unit", "import <vector>;\n", has_line("import <vector>;")},
      {"a header name holding \"//\"", "import <a//b.h>;\nint x;\n",
       all_of({has_line("import <a//b.h>;"), has_line("int x;")})},
      {"module declarations and imports before code",
       "export module m;\nint a;\nmodule;\nint b;\nmodule :private;\nint c;\nimport m;\nint d;\n",
       all_of({has_line("export module m;"), has_line("module;"), has_line("module :private;"),
               has_line("import m;")})},
      {"export import", "export import <x.h>;\nexport import m.n:p;\nint e;\n",
       all_of({has_line("export import <x.h>;"), has_line("export import m.n:p;")})},
      {"the words as names stay code", "int module;\nmodule = import(x);\n", nullptr},
      {"import after code on its line", "int a; import m;\n", nullptr},
      {"module after code on its line", "x = 1; export module m;\n", nullptr},
      {"an indented import", "  import <a.h>;\nint y;\n", has_line("import <a.h>;")},
  });
}

TEST(ModernHoles, HashAfterCode) {
  SKIP_WITHOUT_CLANG();
  const std::string stringize = "#define S(...) #__VA_ARGS__\n";
  expect_rows({
      {"a '#' in a macro argument after a comment", stringize + "S(x; /* c */ #y);\n", nullptr},
      {"the same after a long line",
       stringize + "S(" + std::string(74, 'a') + "; /* c */ #y);\n", nullptr},
      {"a '%:' in a macro argument", stringize + "S(x; %:y);\n", nullptr},
      {"a directive after a splice continues the line", "int y; \\\n#define X\n", nullptr},
      {"a mid-line #endif in a skipped group", "#if 0\na; #endif\n#endif\n", nullptr},
      {"a mid-line #else in a function", "void f() {\n#if 1\nx = 1; #else\ny = 2;\n#endif\n}\n", nullptr},
      {"a '#' that the 80-column wrap would start a line with",
       stringize + "S(" + std::string(74, 'a') + " + #y);\n", nullptr},
      {"%:%: after a comment", stringize + "S(x; /* c */ %:%:y);\n", nullptr},
      {"%:%: beginning a line", "void f() {\n#if 0\n    %:%: b\n#endif\n}\n", nullptr},
      {"a '#' after a comment over two lines, on a line of code", stringize + "S(e /* c\n */ #y);\n", nullptr},
      {"a '#' after a comment after a brace, which -b ends the line after", stringize + "S({/* c */ #y});\n",
       nullptr},
      {"the same after two comments", stringize + "S({ /* a */ /* b */ #y});\n", nullptr},
      {"a splice after a comment after a brace", stringize + "S({/* c */\\\n#y});\n", nullptr},
      {"import after a comment after a brace", "void f() { /* c */ import x; }\n", nullptr},
      {"a directive after a lone backslash, a splice and a comment that -x drops", "\\\\\n//\n#\n", nullptr},
      {"code, then two comments over lines that -x drops or keeps alike", "a /*\n*/ /*\n*/\n", nullptr},
      {"a comment after code that stays for the block comment after it", ";/* c */a;/* d */ /**/\n", nullptr},
      {"an indented comment after a '/' and a splice", "/\\\n\t/**/\n", nullptr},
  });
}

// Compilers read a form feed, a vertical tab and a NUL as blanks: a
// directive after one on its line is still a directive.
TEST(ModernHoles, DirectivesAfterOddBlanks) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"a form feed", "\f# define Y(a) a\nint y;\n", has_line("\f# define Y(a) a")},
      {"a vertical tab", "  \v#define X 1\nint y;\n", has_line("int y;")},
      {"a NUL", "\0#define X 1\nint y;\n"s, has_line("int y;")},
      {"a form feed on a line a splice continues, before an import line", "s\\\n\f\nimport m;\n",
       has_line("import m;")},
      {"a NUL after a splice with no code before it, then import and a name on the next line",
       "\\\r\0import\rP\n"s, nullptr},
      {"the same with a form feed", "\\\n\fimport\nP;\n", nullptr},
  });
}

TEST(ModernHoles, CommentsInDirectivesPastLiterals) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"past a digit separator", "#define X 1'000 /* c\n */ int y;\n", contains("/* c\n */ int y;")},
      {"past a raw string holding a quote", "#define X R\"(\")\" /* c\n */ int y;\n",
       contains("/* c\n */ int y;")},
      {"a raw string holding a quote, then \"/*\"", "#define X R\"(\")\" \"/*\"\nint y;\n", nullptr},
      {"a raw string over two lines", "#define S R\"(x\ny)\"\nint y;\n", contains("R\"(x\ny)\"")},
      {"past a header name holding \"//\"", "#include <a//b> /* c\n */ int y;\n", contains("/* c\n */ int y;")},
      {"a header name holding \"/*\"", "#include <a/*b> // c\nint y;\n", has_line("int y;")},
      {"a raw string whose line ends after blanks", "#define X R\"(a\\ \nb)\"\nint y;\n",
       contains("R\"(a\\ \nb)\""), true},
  });
}

// Splices are taken out before tokens are read, and kept where they stood.
TEST(ModernHoles, SplicesInsideTokens) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"a number's exponent", "x = 0\\\ne+1;\n", has_splice("0", "e+1")},
      {"a digit separator", "x = 1\\\n'000;\n", has_splice("1", "'000")},
      {"a comment's opening", "/\\\n* c */ int x;\n", unless_stripped(has_splice("/", "* c */"))},
      {"a comment's closing", "/* a *\\\n/ int x;\n", nullptr},
      {"<=>", "a<\\\n=>b;\n", has_splice("<", "=>")},
      {"->*", "a-\\\n>*b;\n", has_splice("-", ">*")},
      {"...", "void f(int a.\\\n..);\n", has_splice(".", "..")},
      {"%:%:", "%\\\n:%:\n", has_splice("%", ":%:")},
      {"an escape before a splice", "s = \"\\\\\n\"\";\n", nullptr},
      {"an escaped quote after a splice", "s = \"\\\n\\\"\";\n", nullptr},
      {"a backslash, a form feed, a line end", "int ab\\\f\nc;\n", has_splice("ab", "c")},
      {"a backslash, a vertical tab, a line end", "int ab\\\v\nc;\n", has_splice("ab", "c")},
      {"a backslash, blanks and a form feed, a line end", "int ab\\ \t\f\nc;\n", has_splice("ab", "c")},
      {"an escape and a quote", "c = '\\\\\n'';\n", nullptr},
      {"an escaped backslash before a splice", "s = \"\\\\\n\\\";\n", nullptr},
      {"a splice with a blank before its line end in a string", "s = \"a\\ \nb\";\n", nullptr},
      {"a \\u escape", "int a\\\\\nu00e9b;\n", nullptr},
      {"an encoding prefix", "x = u\\\n8\"x\";\n", has_splice("u", "8\"x\"")},
      {"a raw string's prefix", "s = R\\\n\"(\")\";\n", has_splice("R", "\"(\")\"")},
      {"a line comment's opening", "x; /\\\n/ c\ny;\n", nullptr},
      {"a directive's name", "#def\\\nine X 1\nint y = X;\n", nullptr},
  });
}

TEST(ModernHoles, TokenEdges) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"a \\u escape after a digit", "x = 3\\u00e9;\n", contains("3\\u00e9")},
      {"a non-ASCII suffix", "x = \"\"\xC3\xA9;\n", contains("\"\"\xC3\xA9")},
      {"a lone CR inside a raw string", "x = R\"(a\rb)\";\n", contains("R\"(a\rb)\"")},
      {"a CR LF inside a raw string of a file of LF", "int a;\nx = R\"(a\r\nb)\";\n", contains("R\"(a\r\nb)\"")},
      {"a \\u escape after a literal", "x = \"\"\\u00e9;\n", contains("\"\"\\u00e9")},
      {"a \\u and a \\U without digits before literals, which keep their prefixes",
       "x = \\u\"a\" + \\U'b' + \"\"\\u\"c\" + d\\U'e';\n", nullptr},
      {"an escape that may not begin a name, and one that no escape may name, before a prefix",
       "x = \\u0300u\"a\" + \\u0041u8\"b\" + c\\u0040U'd';\n", nullptr},
      {"a byte above 127 that is no character's UTF-8, before a number", "#if 0\nx = \xBF" "0xp-1;\n#endif\n",
       contains("0xp-1")},
  });
}

// Lines joined under -x make __LINE__ the same twice; a mid-line #endif
// moved to a line of its own closes its group.
TEST(ModernHoles, LineNumbersAndGroups) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"names built from __LINE__",
       "#define CAT2(a, b) a##b\n#define CAT(a, b) CAT2(a, b)\nint CAT(v, __LINE__);\nint CAT(v, __LINE__);\n",
       nullptr},
      {"test bodies on lines of their own", "TEST(a) {\n  x();\n}\nTEST(b) {\n  y();\n}\n", nullptr},
      {"lines a comment parts", "a;\n/* c\n c */ b;\nc; // d\nd;\n", nullptr},
  });
}

// Compilers end an unclosed quote at the line end, and skip the group.
TEST(ModernHoles, UnclosedQuotesInSkippedText) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"an apostrophe", "#if 0\nit's broken\n#endif\nint x;\n",
       all_of({contains("'s broken"), has_line("int x;")})},
      {"a double quote", "#if 0\nsay \"hello\n#endif\nint x;\n",
       all_of({contains("\"hello"), has_line("int x;")})},
      {"in a function", "void f() {\n#if 0\n    don't\n#endif\n}\n", contains("'t")},
      {"two apostrophes on two lines", "#if 0\ncan't // c\ncan't // c\n#endif\n", contains("'t // c")},
      {"a string over a line end", "#if 0\n\"a\nb\" + c;\n#endif\n", contains("\" + c;")},
      {"a quote before a lone CR", "#if 0\n'\r'0\n#endif\n", nullptr},
  });
}

TEST(ModernHoles, OwnLineCommentsPastColumn80) {
  SKIP_WITHOUT_CLANG();
  const std::string tail = std::string(75, 'x');
  expect_rows({
      {"three blocks deep", "void f() {\n  {\n    {\n      // " + tail + "\n      int a;\n    }\n  }\n}\n",
       at_indentation(tail)},
      {"a block comment", "void f() {\n  {\n    /* " + tail + " */\n    int a;\n  }\n}\n",
       at_indentation(tail + " */")},
  });
}

// Found by the hunt over generated inputs once the cases above held.
TEST(ModernHoles, SplicedCommentDelimitersAtAnIndentation) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"a comment's closing", "void f() {\n    /* a *\\\n/ int x;\n}\n", unless_stripped(contains("*\\\n/"))},
      {"a comment's opening", "void f() {\n    x = /\\\n* c */ 1;\n}\n", unless_stripped(contains("/\\\n* c */"))},
  });
}

TEST(ModernHoles, BackslashesAndSplicesAtTheInputsEnd) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"a splice with a form feed, then the end", "x = y\\\f\n", nullptr},
      {"the same after a name and an empty line", "?+default\\\f\n\n", nullptr},
      {"a lone backslash, a form feed, the end", "\n0x1p-30\\\f", nullptr},
      {"a directive's backslash, a form feed, the end", "#define X \\\f", nullptr},
      {"a lone backslash, two vertical tabs, the end", "a\\\v\v", nullptr},
      {"a directive's backslash, a blank and a vertical tab, the end", "#define X \\ \v", nullptr},
      {"a quote left open before a splice and the end", "#if 0\n'module-//\\\n", nullptr},
      {"a splice after '[' at the end, no blank before it", "[\\\n", contains("[\\\n")},
      {"the same with a blank and an empty line after it", "[\\ \n\n", nullptr},
  });
}

TEST(ModernHoles, OddBytesAfterCode) {
  SKIP_WITHOUT_CLANG();
  const std::string stringize = "#define S(...) #__VA_ARGS__\n";
  expect_rows({
      {"a form feed and a splice before %:", stringize + "S(x,\f\\\f\n%:y);\n", nullptr},
      {"a NUL after a brace, before #", stringize + "S({\0#y});\n"s, nullptr},
      {"a vertical tab after a comment after a brace", "{/**/\v", nullptr},
      {"U+FEFF that a line end parted from the start", "\r\n\xEF\xBB\xBF \v\nint y;\n", nullptr},
  });
}

TEST(ModernHoles, LineEndsAndRawStringsAroundSplices) {
  SKIP_WITHOUT_CLANG();
  expect_rows({
      {"a LF and a CR after a backslash, which clang reads as one splice", "int x\\\n\ry;\n", contains("x\\\n\ry")},
      {"the same before a directive", "a \\\n\r#define X 1\n", nullptr},
      {"the same in a line comment", "// c \\\n\rint x;\nint y;\n", nullptr},
      {"a raw string over lines joined to a splice", "x = ~\\\nR\"(a\nb)\";\n", contains("R\"(a\nb)\"")},
      {"a splice, its line end a CR LF, then another CR LF", "/* c */\\\r\n/* c */\n", nullptr},
      {"header names that hold comment marks, before code", "import <a/*b>;\n{ f(); }\n#include <c//d>\nx=1;\n",
       all_of({has_line("import <a/*b>;"), has_line("#include <c//d>")})},
  });
}

// The input errors compilers share, in skipped text too: a block comment
// or a raw string left open.
TEST(ModernHoles, WhatCompilersRefuseStaysAnInputError) {
  for (const std::string& input :
       {"int x; /* open\n"s, "#if 0\n/* it's\n#endif\n"s, "#if 0\nR\"(x\n#endif\nint x;\n"s})
    for (const Options& o : kModernSets) {
      SCOPED_TRACE(shown(input) + " [" + joined(o) + "]");
      Formatted r = format_text(input, o);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("at line"), std::string::npos) << r.err;
    }
}

}  // namespace
