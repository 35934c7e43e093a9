// The same-program oracle judges every formatting check, so it must see each
// change of program, however small, and no change where there is none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/same_program.h"

using namespace std::string_literals;

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and the test would run on. It belongs at the top of a test,
// before the first call that needs clang's tokens. The semicolon comes from the place of use.
#define SKIP_WITHOUT_CLANG()                                                        \
  if (!clang_lexer_available())                                                     \
  GTEST_SKIP() << "no clang with -cc1 -dump-raw-tokens on PATH or in /usr/bin; " \
                  "install clang to run the same-program oracle"

// An empty string from program_difference means "the same program". These pairs fix what the
// oracle must overlook, so that it raises no false alarm on white space, line ends or comments
// outside directives.
TEST(SameProgram, ReformattedTextsAreTheSameProgram) {
  SKIP_WITHOUT_CLANG();
  struct Case {
    const char* name;
    std::string input, output;
  };
  // Each pair changes the text but not the tokens or the normalised directives. In the case of the
  // joined token, "lo", a splice and "ng_name" must read as the one token long_name, and the
  // string split over a CR LF splice as "ab".
  const Case cases[] = {
      {"re-spaced code", "int main(){return a+b*c<=d;}", "int main ( ) { return a + b * c <= d ; }"},
      {"re-indented, line ends changed", "if (x)\n\ty = 1;\n#define A 1\n",
       "if (x)\r\n        y = 1;\r\n#define A 1\r\n"},
      {"blank lines, form feeds and vertical tabs", "\n\nint\fa;\v\n\n\n", "int a;\n"},
      {"comments moved and removed", "int a; // one\n/* two */ int b;\n", "/* two */\nint a;\nint b;\n"},
      {"a directive re-spaced", "  #  include   <vector>\n#define  X  1 \t\n#  if A\n#endif",
       "#include <vector>\n#define X 1\n#if A\n#endif\n"},
      {"a continued #define re-spaced on its continuation lines",
       "#define M(a) \\\n    do { f(a); } \\\n    while (0)\nint x;\n",
       "#define M(a) \\\n  do { f(a); }  \\\n\twhile (0)\nint x;\n"},
      {"a directive comment re-aligned", "#endif // X\n#if A /* x\n   y */\n",
       "#endif          //   X\n#if A /* x\n y */\n"},
      {"a token continued over a splice, then joined", "int lo\\\nng_name = \"a\\\r\nb\";\n",
       "int long_name = \"ab\";\n"},
      {"module lines with their runs of blanks shortened, and the words as names re-spaced",
       "export  module  m;\nimport <a//b.h>;\nint module;\nmodule = import(x);\n",
       "export module m;\nimport <a//b.h>;\nint module; module = import ( x );\n"},
      {"code re-spaced after header names that hold comment marks and quotes, which compilers do not read",
       "import <a/*b>;\n{ f(); }\n#include <c'd>\nx=1;\n", "import <a/*b>;\n{ f (); }\n#include <c'd>\nx = 1;\n"},
      {"a quote left open, without the blanks before its line end", "#if 0\nit's  \n#define N 'n \t\n#endif\n",
       "#if 0\nit's\n#define N 'n\n#endif\n"},
      {"a quote left open before a splice over LF CR, spaced, with a line end after it",
       "'''\\\n\r", "'' '\\\n\r\n"},
      {"literals with quotes and comment marks re-spaced",
       "char c='\\'';auto s=\"it's // no\";auto r=R\"x(a \"q\" */)x\";",
       "char c = '\\'';\nauto s = \"it's // no\";\nauto r = R\"x(a \"q\" */)x\";"},
  };
  for (const Case& c : cases) {
    // The trace names the case in a failure, which otherwise would show only the returned message.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(program_difference(c.input, c.output), "");
  }
}

// Each case is a change that keeps every character but one space or line
// end, or moves text across a line end: exactly what a formatter could get
// wrong. found names which part of the message must show it.
TEST(SameProgram, ChangedProgramsAreCaught) {
  SKIP_WITHOUT_CLANG();
  struct Case {
    const char* name;
    // found is a piece of the message, not the whole of it, so the wording around it can change
    // without touching the table.
    std::string input, output, found;
  };
  // Tokens are counted from 1: in "c = a <=> b;" the tokens before the operator are c, = and a, so
  // the split is reported at token 4. Where the tokens stay equal and only a directive's extent or
  // spacing changes, as with "#define F(x) x" against "#define F (x) x", the directive comparison
  // has to find it, and "directive 1" is expected.
  const Case cases[] = {
      {"spaceship split", "c = a <=> b;", "c = a <= >b;", "token 4"},
      {"pointer to member split", "x = s.*pm;", "x = s . * pm;", "token 4"},
      {"encoding prefix cut off", "s = u8\"x\";", "s = u8 \"x\";", "token 3"},
      {"raw string prefix cut off", "s = R\"(a \"q\" */)\";", "s = R \"(a \" q \" */)\";", "token 3"},
      {"string literal suffix cut off", "s = \"abc\"sv;", "s = \"abc\" sv;", "token 3"},
      {"user-defined literal suffix cut off", "d = 10_km;", "d = 10 _km;", "token 3"},
      {"digit separators split", "n = 1'000'000;", "n = 1 '000'000;", "token 3"},
      {"hex float exponent split", "f = 0x1p-3;", "f = 0x1p - 3;", "token 3"},
      {"two minus signs joined", "a - -b;", "a --b;", "token 2"},
      {"a continued line moved out of a directive", "#define X a ## \\\nb\nint y;\n",
       "#define X a ##\nb\nint y;\n", "directive 1"},
      {"the same over a CRLF splice", "#define X a ## \\\r\nb\r\n", "#define X a ##\r\nb\r\n",
       "directive 1"},
      {"function-like macro made object-like", "#define F(x) x\n", "#define F (x) x\n", "directive 1"},
      {"blanks added inside a directive", "#define X a+b\n", "#define X a + b\n", "directive 1"},
      {"a directive comment changed", "#endif // a b\n", "#endif // ab\n", "directive 1"},
      {"a continued line comment's next line became code", "// note \\\nint x;\nint y;\n",
       "// note\nint x;\nint y;\n", "token 2"},
      {"a line comment continued over the next line", "int a; // c\nint b;\n",
       "int a; // c\\\nint b;\n", "output has the end"},
      {"a lone backslash dropped", "a \\ b", "a b", "token 2"},
      {"a backslash that ends the text made a splice", "#define X \\", "#define X \\\n", "token 4"},
      {"a byte above 127 dropped", "x \x80 y", "x y", "token 2"},
      {"a NUL byte made a blank", "int\0a;"s, "int a;", "token 2"},
      {"a directive joined to the code line", "#if A\nint x;\n#endif\n", "#if A int x;\n#endif\n",
       "directive 1"},
      {"a '#' inside a line moved to the start of one", "a = b # c;\n", "a = b\n  # c;\n",
       "directive 1"},
      {"a directive continued past blanks after the backslash cut", "#define X a \\ \nb\n",
       "#define X a\nb\n", "directive 1"},
      {"the same past a form feed", "#define X a \\\f\nb\n", "#define X a\nb\n", "directive 1"},
      {"an import's header name spaced out", "import <vector>;\n", "import < vector >;\n",
       "directive 1"},
      {"an import's header name that holds \"//\" cut", "import <a//b.h>;\nint x;\n",
       "import<a int x;\n", "token 3"},
      {"code after a header name that holds \"/*\" joined", "#include <a/*b>\nint x;\n",
       "#include <a/*b> int x;\n", "directive 1"},
      {"a quote left open moved to the next line's code", "#if 0\nit's\n#endif\n", "#if 0\nit\n's #endif\n",
       "token 5"},
      {"a LF and a CR after a backslash, one splice, made two line ends", "int x\\\n\ry;\n",
       "int x\\\n\ny;\n", "token 2"},
      {"a module line joined to the code after it", "export module m;\nint a;\n",
       "export module m;int a;\n", "directive 1"},
      {"a module line spaced out", "module :private;\n", "module : private;\n", "directive 1"},
      {"text before a directive's '#'", "#define A 1\n", "x #define A 1\n", "token 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string difference = program_difference(c.input, c.output);
    // The full message is printed on failure, so that one can see whether the change was missed or
    // reported at another place. An empty message fails here too, since no found text is empty.
    EXPECT_NE(difference.find(c.found), std::string::npos) << difference;
  }
}

TEST(SameProgram, DifferenceShowsLinesAndNeighbours) {
  SKIP_WITHOUT_CLANG();
  std::string tokens = program_difference("int a;\nint b = c - -d;\n", "int a;\n\nint b = c --d;\n");
  EXPECT_NE(tokens.find("input has line 2: minus '-', output has line 3: minusminus '--'"),
            std::string::npos)
      << tokens;
  // The token that differs stands in brackets among its neighbours. After it the input still has
  // "- d ;" and the output only "d ;", because the two minus signs became one token.
  EXPECT_NE(tokens.find("input:  int b = c [-] - d ;"), std::string::npos) << tokens;
  EXPECT_NE(tokens.find("output: int b = c [--] d ;"), std::string::npos) << tokens;

  // The tokens of the two texts are equal, so the message comes from the directives. The blank
  // after F is all that tells an object-like macro from a function-like one.
  std::string directives = program_difference("#include <a>\nint x;\n#define F(x) x\n",
                                               "#include <a>\n\nint x;\n#define F (x) x\n");
  EXPECT_NE(directives.find("input  line 3: #define F(x) x"), std::string::npos) << directives;
  EXPECT_NE(directives.find("output line 4: #define F (x) x"), std::string::npos) << directives;
  // The last directive that still agreed is given with its line in both texts, as a place to start
  // looking from.
  EXPECT_NE(directives.find("after  #include <a> (input line 1, output line 1)"), std::string::npos)
      << directives;

  // A long directive is shown from near the first character that differs.
  std::string head = "#define LONG(a) " + std::string(200, 'x');
  // head is 216 characters, 16 for "#define LONG(a) " and 200 for the x's, and " a+b" brings it to
  // 220. The output's directive ends there, while the input's goes on with " c" from its
  // continuation line, so the first difference is at character 221.
  std::string in_long = head + " a+b \\\n  c\n", out_long = head + " a+b\n  c\n";
  std::string far = program_difference(in_long, out_long);
  // The shown part starts 60 characters before the difference: 56 x's and the 4 characters of "
  // a+b". The dots stand for the start that was cut off.
  EXPECT_NE(far.find("differs at character 221:\n  input  line 1: ..." + std::string(56, 'x') + " a+b c\n"),
            std::string::npos)
      << far;
  std::string out_shown = "output line 1: ..." + std::string(56, 'x') + " a+b";
  // Comparing the position with the size minus the length demands that the output's line closes
  // the message, with nothing after it, not even a line end.
  EXPECT_EQ(far.rfind(out_shown), far.size() - out_shown.size()) << far;

  std::string missing = program_difference("#if A\n#endif\n", "#if A\n");
  EXPECT_NE(missing.find("input has line 2: hash '#', output has the end"), std::string::npos)
      << missing;
}

// The input errors compilers share: what clang's lexer finds left open to
// the end of the text.
TEST(ClangTokens, TellWhatIsLeftOpen) {
  SKIP_WITHOUT_CLANG();
  // In the case with the delimiter d, the )" inside does not close the string, and the )d later on
  // has no quote after it, so the text stays open to the end.
  const struct {
    const char* text;
    bool open;
  } cases[] = {
      {"int x; /* open\n", true},
      {"#if 0\nR\"(x\n#endif\n", true},
      {"LR\"d(x)\" )d\n", true},
      {"R\"a b(x\n", true},              // no delimiter, and no quote after it
      {"R\"a b(x)\" y;\n", false},       // no delimiter: read to the next quote
      {"x = \"open\n", false},            // a quote left open ends at its line end
      {"int x; /* c */ R\"(y)\";\n", false},
      {"#include <a/*b>\nint x;\n", false},  // comment marks in a header name
      {"#include </*b\nint x;\n", true},     // a '<' that no '>' closes on its line
      {"#include <a\\>/*b\n", true},         // nor one after a backslash
  };
  // No trace is needed here, as the text itself is printed on failure.
  for (const auto& c : cases) EXPECT_EQ(clang_finds_text_left_open(c.text), c.open) << c.text;
}

// The marks the fuzz check passes over are the ones clang stops at, and a
// UTF-8 mark or plain text is no such mark.
TEST(ClangTokens, RefusesTheEncodingsOfOtherMarks) {
  SKIP_WITHOUT_CLANG();
  // The mark that begins with NUL bytes needs its length given, because a string made from a plain
  // literal would end at the first NUL and be empty.
  const std::string refused[] = {"\xFE\xFF", "\xFF\xFE", std::string("\0\0\xFE\xFF", 4), "+/v",
                                 "\xF7\x64\x4C", "\xDD\x73\x66\x73", "\x0E\xFE\xFF", "\xFB\xEE\x28",
                                 "\x84\x31\x95\x33"};
  for (const std::string& mark : refused) {
    // Ordinary code follows the mark, so that a refusal can only come from the mark in front of
    // it.
    std::string text = mark + "int x;\n";
    EXPECT_TRUE(clang_refuses_the_encoding(text)) << text;
    // The text is compared with itself. A lexer that refuses both sides gives no tokens, and two
    // empty lists would look equal, so the failure has to be reported and must not become "".
    EXPECT_NE(program_difference(text, text).find("cannot lex the input"), std::string::npos) << text;
  }
  // These come close to the refused marks without being one: "+x;" shares only the '+' with "+/v",
  // and "\xFE" is a first byte without its second.
  for (const char* text : {"\xEF\xBB\xBFint x;\n", "int x;\n", "+x;\n", "\xFE"})
    EXPECT_FALSE(clang_refuses_the_encoding(text)) << text;
}

// The dump's records hold texts with any bytes: these are the ones that
// could cut a record in the wrong place or be lost.
TEST(ClangTokens, ReadsEveryKindOfToken) {
  SKIP_WITHOUT_CLANG();
  struct Case {
    const char* name;
    std::string text;
    // A token is written as its kind, a blank and its spelling in single quotes. Quotes inside the
    // spelling are not escaped, so the character literal 'x' appears with two quotes on either
    // side.
    std::vector<std::string> tokens;
  };
  // The case on texts that look like the end of a record puts pieces of the dump's own layout,
  // such as a tab and "Loc=<", into a comment and literals. A reader that cut at the first such
  // piece would lose the rest of the token. The texts with NUL bytes use the s suffix, since
  // without it they would end at the first NUL.
  const Case cases[] = {
      {"quotes inside texts", "c='\\'';s=\"it's\";",
       {"raw_identifier 'c'", "equal '='", "char_constant ''\\'''", "semi ';'", "raw_identifier 's'",
        "equal '='", "string_literal '\"it's\"'", "semi ';'"}},
      {"a tab inside a literal", "'\t'", {"char_constant ''\t''"}},
      {"splices inside tokens give the spliced spelling", "x\\\ny \"a\\\r\nb\" 1\\\n0",
       {"raw_identifier 'xy'", "string_literal '\"ab\"'", "numeric_constant '10'"}},
      {"a raw string keeps its line ends and splices", "R\"d(a\n\"q\" */ \\\nb)d\"",
       {"string_literal 'R\"d(a\n\"q\" */ \\\nb)d\"'"}},
      {"texts that look like the end of a record",
       "/* '\t\tLoc=<t.cpp:1:1>\n */ x \"'\t [UnClean='x']\" y\\\n'\t [StartOfLine]'",
       {"raw_identifier 'x'", "string_literal '\"'\t [UnClean='x']\"'",
        "raw_identifier 'y'", "char_constant ''\t [StartOfLine]''"}},
      {"odd characters are tokens", "a \\ @ `",
       {"raw_identifier 'a'", "unknown '\\'", "unknown '@'", "unknown '`'"}},
      {"bytes above 127", "\xc3\xa9 \x80", {"raw_identifier '\xc3\xa9'", "unknown '\x80'"}},
      {"NUL bytes, with the blanks clang folds into them", "a\0\0b\0 \n c"s,
       {"raw_identifier 'a'", "unknown '\0'"s, "unknown '\0'"s, "raw_identifier 'b'",
        "unknown '\0'"s, "raw_identifier 'c'"}},
      {"form feed, vertical tab and lone CR are white space", "a\f\vb\rc",
       {"raw_identifier 'a'", "raw_identifier 'b'", "raw_identifier 'c'"}},
      {"a comment continued by a splice", "// a \\\nb\n/* c\n*/d", {"raw_identifier 'd'"}},
      {"an unclosed comment is a token", "x /* open\n", {"raw_identifier 'x'", "unknown '/* open\n'"}},
      {"splices that end the text are dropped", "a\\\n", {"raw_identifier 'a'"}},
      {"also after white space and another splice", "a \\\nb\\ \r\n\\\n", {"raw_identifier 'a'", "raw_identifier 'b'"}},
      {"and with the line ends after them", "\v\\\n\r", {}},
      {"tokens ended by a splice over LF CR, then a LF", "a\\\n\r\nb '\\\n\r\n",
       {"raw_identifier 'a'", "raw_identifier 'b'", "unknown '''"}},
      {"a byte order mark is skipped", "\xEF\xBB\xBFint", {"raw_identifier 'int'"}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // error starts with a text in it, so that the check for "" below shows that a successful call
    // clears it, and not merely that it leaves it alone.
    std::string error = "stale";
    // The lists are compared whole, so a token too many or too few fails as well as a wrong one.
    EXPECT_EQ(clang_tokens(c.text, &error), c.tokens);
    EXPECT_EQ(error, "");
  }
}

// Gives one line number per token, in token order, so a result can be read side by side with the
// tokens of the same text.
TEST(ClangTokens, LinesWhereTokensStart) {
  SKIP_WITHOUT_CLANG();
  std::string error = "stale";
  // A token continued over a splice is on the line where it starts.
  EXPECT_EQ(clang_token_lines("a\nb c\\\nd /* x\n */ e\n\n\rf", &error),
            (std::vector<size_t>{1, 2, 2, 4, 7}));
  EXPECT_EQ(error, "");
  // The LF after a splice over LF CR is on the CR's line.
  EXPECT_EQ(clang_token_lines("a\\\n\r\nb", &error), (std::vector<size_t>{1, 3}));
  EXPECT_EQ(error, "");
}

// Each thread lexes its own text many times: a shared temporary file or pipe
// would hand one thread another's tokens or hang it.
TEST(ClangTokens, ThreadsGetTheirOwnTokens) {
  SKIP_WITHOUT_CLANG();
  // Each thread writes only its own element and the vector is not resized while they run, so no
  // lock is needed.
  std::vector<std::string> wrong(8);
  std::vector<std::thread> threads;
  for (int k = 0; k < 8; k++) {
    // k is captured by value because the loop goes on changing it while the threads run; wrong is
    // captured by reference, as the results must outlive the threads.
    threads.emplace_back([k, &wrong] {
      // The name differs from thread to thread, v0 to v7, so tokens that came from another
      // thread's text cannot pass for its own.
      std::string name = "v" + std::to_string(k);
      std::vector<std::string> expected = {"raw_identifier 'int'", "raw_identifier '" + name + "'",
                                           "semi ';'"};
      for (int i = 0; i < 10; i++) {
        std::string error;
        std::vector<std::string> got = clang_tokens("int " + name + ";\n", &error);
        // The threads only note what went wrong. The checks are made after the join, on the test's
        // own thread.
        if (got != expected) wrong[k] = "got " + std::to_string(got.size()) + " tokens; " + error;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 8; k++) EXPECT_EQ(wrong[k], "") << "thread " << k;
}

// Thousands of files are compared in a run: every temporary file must go,
// and a failure must not pass for "the same program".
TEST(ClangTokens, RemovesTemporaryFilesAndReportsFailures) {
  SKIP_WITHOUT_CLANG();
  const char* old = getenv("TMPDIR");
  // The value is copied because setenv below may change or free what getenv's pointer refers to.
  // After that, old serves only to tell whether the variable was set at all.
  std::string saved = old ? old : "";
  std::string dir = "/tmp/same_program_test_XXXXXX";
  // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer. This
  // comes before TMPDIR is changed: if the assertion ends the test here, the environment is still
  // untouched.
  ASSERT_NE(mkdtemp(&dir[0]), nullptr);
  // With TMPDIR pointing to a new, empty directory, a file left there can only come from the calls
  // below.
  setenv("TMPDIR", dir.c_str(), 1);

  std::string error;
  EXPECT_EQ(clang_tokens("int a;", &error).size(), 3u);
  // This lexes two texts in one call, so the clean-up is tested for the comparison as well as for
  // a single lexing.
  EXPECT_EQ(program_difference("int a;", "int  a ;"), "");
  // rmdir removes only an empty directory, so its success is the proof that no temporary file
  // stayed behind, and it clears up in the same step.
  EXPECT_EQ(rmdir(dir.c_str()), 0) << "temporary files left in " << dir;

  // The directory was removed just above, so a path below it cannot exist and creating a temporary
  // file must fail.
  setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  EXPECT_TRUE(clang_tokens("int a;", &error).empty());
  // An empty list alone would also be the right answer for an empty text, so error has to tell
  // that this one is a failure.
  EXPECT_NE(error.find("temporary file"), std::string::npos) << error;
  // Both texts are the same, yet the answer must not be "": a comparison that could not be made
  // starts with this message.
  EXPECT_EQ(program_difference("int a;", "int a;").rfind("cannot lex the input", 0), 0u);

  // The environment is shared by the whole test process, so it is put back for the tests that
  // follow. A variable that was not set is removed and not set to "", which would be another
  // state. The checks above are EXPECTs, so a failure in them still reaches this point.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

// spliced_directives is tested without SKIP_WITHOUT_CLANG, here and in the next test, so both run
// on machines that have no clang.
TEST(SplicedDirectives, FindsAndNormalisesDirectives) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> directives;
  };
  // Splices are joined first, then runs of white space become one blank, and blanks after '#' and
  // at both ends go: "  #  define \t X \f 1  " gives "#define X 1". The blank before a macro's '('
  // is the exception to harmless spacing: F(x) and G (x) stay different. Raw strings are kept as
  // written, splices included. A '#' joined by a splice to the '#' on the next line makes "##",
  // which starts no directive.
  const Case cases[] = {
      {"white space collapsed, none after '#' or at the ends", "  #  define \t X \f 1  \n#\n# \n",
       {"#define X 1", "#", "#"}},
      {"function-like and object-like macros", "#define F(x) x\n#define G  (x) x\n",
       {"#define F(x) x", "#define G (x) x"}},
      {"continuation lines joined", "#define M(a) \\\n    f(a) \\\n    + 1\nint x;\n",
       {"#define M(a) f(a) + 1"}},
      {"CRLF splice and lone CR line ends", "#define A 1 \\\r\n  2\r\n#define B 3\rint x;\r",
       {"#define A 1 2", "#define B 3"}},
      {"a splice inside a word", "#def\\\nine X\n", {"#define X"}},
      {"comments stay, normalised", "#if A /*  one\n   two */ && B // tail  \nint x;\n",
       {"#if A /* one two */ && B // tail"}},
      {"comments before the '#'", "/* c */ # define W\n/* a\n b */ #define Z\n",
       {"#define W", "#define Z"}},
      {"a '#' after code is not a directive", "a # b\nint x; /* m\n */ #define Z\n", {}},
      {"a continued line comment hides the next line", "// note \\\n#define Q\n// n \\\r\n#x\r\n#y\n",
       {"#y"}},
      {"a string continued by a splice", "s = \"\\\n#define S\";\n", {}},
      {"an escaped quote does not end a string", "s = \"a\\\" /* b\";\n#define Y\n/*\n#define N\n*/\n",
       {"#define Y"}},
      {"an escaped quote in a char literal", "c = '\\'' /*\n#define C\n*/;\n", {}},
      {"digit separators are not char literals", "n = 1'000; /*\n#define D\n*/\n#define E\n",
       {"#define E"}},
      {"raw strings with prefixes hide lines", "u8R\"x(\n#define U\n)x\"; LR\"(\n#define L\n)\";\n#define K\n",
       {"#define K"}},
      {"R after a literal starts a raw string", "s = \"a\"R\"(\n#define Z\n)\"; c = 'a'R\"(\n#define Y\n)\";\n",
       {}},
      {"R in a suffix does not", "s = \"a\"_R\"(\n#define Z\n\";\ns = \"a\"sv\"(\n#define Y\n\";\n",
       {"#define Z", "#define Y"}},
      {"an identifier ending in R is no raw prefix", "FOOR\"(\"\n#define V\n\")\"\n", {"#define V"}},
      {"a raw string in a directive is kept as written", "#define S R\"(a  \\\nb)\"x\nint x;\n",
       {"#define S R\"(a  \\\nb)\"x"}},
      {"a bad raw delimiter reads on to the next quote", "R\"a b\n#define Q\n\"\n#define T\n",
       {"#define T"}},
      {"digraph", "%:define Q 3\n %: include <x>\n", {"%:define Q 3", "%:include <x>"}},
      {"a line starting with ## is code", "## a\n%:%: b\n#\\\n# c\n", {}},
      {"comment marks in header names", "#include <a/*b.h>\nint x; /* c */\n#  include<c//d.h>  \n",
       {"#include <a/*b.h>", "#include<c//d.h>"}},
      {"a header name that a '>' after a backslash does not close, and a '<' that none closes",
       "#include <a\\>/*b>\n#include <c/*d\n*/ x\n", {"#include <a\\>/*b>", "#include <c/*d */ x"}},
      {"an unclosed quote ends at the line end", "#error don't do it\n#define N 1\n",
       {"#error don't do it", "#define N 1"}},
      {"byte order mark, no final line end", "\xEF\xBB\xBF#pragma once\n#endif", {"#pragma once", "#endif"}},
      {"NUL reads as a blank", "#define\0X  1"s, {"#define X 1"}},
      {"a splice may have blanks, tabs, form feeds and vertical tabs before its line end",
       "#define A 1 \\ \t\n 2\n#define B 3 \\\f\v\n4\n#define C \\ x\n",
       {"#define A 1 2", "#define B 3 4", "#define C \\ x"}},
      {"a LF with a CR after it is one line end in a splice, as clang reads it",
       "#define A 1 \\\n\r 2\n#define B\n\r#define C\n", {"#define A 1 2", "#define B", "#define C"}},
      {"module and import lines", "export module m;\nmodule;\nmodule :private;\n  import <a//b.h>;\n"
       "export import m.n:p; int x;\n/* c */ import \"q.h\";\nexport /* c */ import :part;\n",
       {"export module m;", "module;", "module :private;", "import <a//b.h>;", "export import m.n:p; int x;",
        "import \"q.h\";", "export /* c */ import :part;"}},
      {"import and module as names are code", "import(x);\nmodule = 1;\nmodule::f();\nimport::g();\n"
       "export(3);\nx = import m;\nint module;\nimporter m;\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole list is compared, so a directive found where there is none, as inside a string or
    // a comment, fails just like a missing one.
    EXPECT_EQ(spliced_directives(c.text), c.directives);
  }
}

// Texts built to make a scan that rescans go quadratic: long runs of
// splices, one directive continued over every line, unclosed comments and
// quotes on every line.
TEST(SplicedDirectives, LinearOnLongTexts) {
  std::string splices(2000000, '\\');
  // Every second character becomes a line end, which makes a million splices in a row and no other
  // text.
  for (size_t i = 1; i < splices.size(); i += 2) splices[i] = '\n';
  std::string continued = "#define X ";
  // These 200000 pieces of 12 characters form a single directive of about 2.4 million characters,
  // because each line ends in a splice.
  for (int i = 0; i < 200000; i++) continued += "a /* c */ \\\n";
  std::string open;
  // A quote left open ends at its line end, and it hides the comment mark after it. So no comment
  // is opened, and each round gives one directive, 200000 in all. If one of the marks did open a
  // comment, it would swallow the rest of the text and the count would fall.
  for (int i = 0; i < 200000; i++) open += "#x \"a /* b\n'c /* d\n";
  // The clock starts after the texts are built, so the ten seconds cover only the three scans.
  // steady_clock is used because changes to the system time do not move it.
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(spliced_directives(splices).empty());
  EXPECT_EQ(spliced_directives(continued).size(), 1u);
  EXPECT_EQ(spliced_directives(open).size(), 200000u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
