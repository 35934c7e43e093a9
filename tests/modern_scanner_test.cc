// The tokens of -m: each token of today's C++ whole, as a compiler reads
// it, and the line it starts on when it is an unclosed one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/modes.h"
#include "core/token.h"
#include "tokens/scan_state.h"
#include "tokens/scanner.h"

using namespace std::string_literals;

namespace {

struct Tok {
  int kind;
  std::string text;
  bool operator==(const Tok& o) const { return kind == o.kind && text == o.text; }
};

void PrintTo(const Tok& t, std::ostream* os) {
  *os << t.kind << " \"";
  for (unsigned char c : t.text) {
    if (c == '\n')
      *os << "\\n";
    else if (c < ' ' || c >= 127)
      *os << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    else
      *os << c;
  }
  *os << "\"";
}

// The -m tokens of input through TK_EOF (not listed) or TK_ERROR (listed
// last), line ends left out.
std::vector<Tok> scan_modern(const std::string& input) {
  auto scan = std::make_unique<ScanState>();
  in_open_memory(&scan->input, input.data(), input.size());
  scanner_reset(scan.get(), 8, false, false);
  auto t = std::make_unique<Token>();
  token_init(t.get());
  std::vector<Tok> tokens;
  for (size_t i = 0; i <= input.size() + 1; i++) {
    scan_token<ModernMode>(scan.get(), t.get());
    if (t->kind == TK_EOF) break;
    if (t->kind != TK_NEWLINE) tokens.push_back({t->kind, std::string(t->text, static_cast<size_t>(t->length))});
    if (t->kind == TK_ERROR) break;
  }
  token_release_text(t.get());
  return tokens;
}

constexpr int W = TK_WORD, N = TK_NUMBER, S = TK_STRING, C = TK_CHAR, O = TK_OPERATOR,
              D = TK_DOT, AR = TK_ARROW, SC = TK_SCOPE, CO = TK_COLON, BC = TK_BLOCK_COMMENT,
              LC = TK_LINE_COMMENT, PP = TK_PREPROCESSOR, SP = TK_SPLICE, ER = TK_ERROR;

TEST(ModernTokens, EachTokenOfTodaysCppIsWhole) {
  const struct {
    const char* name;
    std::string input;
    std::vector<Tok> expected;
  } cases[] = {
      {"three-way comparison", "a <=> b <= c", {{W, "a"}, {O, "<=>"}, {W, "b"}, {O, "<="}, {W, "c"}}},
      {"member pointers", "s.*pm p->*pm p->x", {{W, "s"}, {D, ".*"}, {W, "pm"}, {W, "p"}, {AR, "->*"},
                                                 {W, "pm"}, {W, "p"}, {AR, "->"}, {W, "x"}}},
      {"ellipsis, and two dots", "f(...) a..b", {{W, "f"}, {'(', "("}, {D, "..."}, {')', ")"},
                                                 {W, "a"}, {D, "."}, {D, "."}, {W, "b"}}},
      {"encoding prefixes", "u8\"x\" L\"y\" u'z' U\"w\" u8'c'",
       {{S, "u8\"x\""}, {S, "L\"y\""}, {C, "u'z'"}, {S, "U\"w\""}, {C, "u8'c'"}}},
      {"a name that is no prefix", "x\"s\"", {{W, "x"}, {S, "\"s\""}}},
      {"raw strings", "R\"(a \"q\" */)\" u8R\"d(x)\"y)d\" LR\"()\"",
       {{S, "R\"(a \"q\" */)\""}, {S, "u8R\"d(x)\"y)d\""}, {S, "LR\"()\""}}},
      {"a raw string over lines keeps them", "R\"x(\n  a\\\n)x\" b", {{S, "R\"x(\n  a\\\n)x\""}, {W, "b"}}},
      {"a delimiter that is none reads as a string", "R\"a b(x)\"", {{S, "R\"a b(x)\""}}},
      {"suffixes of literals", "\"abc\"sv 'x'_c R\"(x)\"_s \"t\"s \"u\"xy",
       {{S, "\"abc\"sv"}, {C, "'x'_c"}, {S, "R\"(x)\"_s"}, {S, "\"t\"s"}, {S, "\"u\""}, {W, "xy"}}},
      {"the library's suffixes", "operator\"\"h operator\"\"min", {{W, "operator"}, {S, "\"\"h"},
                                                                 {W, "operator"}, {S, "\"\"min"}}},
      {"pp-numbers", "10_km 1.5_m 1'000'000 0x8000'0000 0x1p-3 1e+5 1.e-2 .5f",
       {{N, "10_km"}, {N, "1.5_m"}, {N, "1'000'000"}, {N, "0x8000'0000"}, {N, "0x1p-3"},
        {N, "1e+5"}, {N, "1.e-2"}, {N, ".5f"}}},
      {"a quote after a number that is no separator", "1 'a'", {{N, "1"}, {C, "'a'"}}},
      {"a run of letters and digits ends in the letter a sign may follow",
       "0x1e+2 12ab_cE-5 0x1P-3 1e5+x 0x1p3f-1", {{N, "0x1e+2"}, {N, "12ab_cE-5"}, {N, "0x1P-3"},
                                                 {N, "1e5"}, {O, "+"}, {W, "x"}, {N, "0x1p3f"},
                                                 {O, "-"}, {N, "1"}}},
      {"a number goes on over a splice, a separator and a dot", "12\\\n34'5.6e\\\n+7 x",
       {{N, "12\\\n34'5.6e\\\n+7"}, {W, "x"}}},
      {"after a literal, only a name is a suffix", "\"a\"+b 'c') \"d\"s, \"e\"1 \"f\"$g",
       {{S, "\"a\""}, {O, "+"}, {W, "b"}, {C, "'c'"}, {')', ")"}, {S, "\"d\"s"}, {',', ","},
        {S, "\"e\""}, {N, "1"}, {S, "\"f\""}, {W, "$g"}}},
      {"a library suffix with more after it is no suffix", "\"a\"min2 \"b\"ifx \"c\"y",
       {{S, "\"a\""}, {W, "min2"}, {S, "\"b\""}, {W, "ifx"}, {S, "\"c\"y"}}},
      {"a sign only after e, E, p or P", "0x1f+2 1_e+2", {{N, "0x1f"}, {O, "+"}, {N, "2"},
                                                         {N, "1_e+2"}}},
      {"an operator of one character before what cannot lengthen it, and the longer ones",
       "a=b==c!d!=e^f^=g+h++i-j--k->l&m&&n|o||p<q<<r>s>>t*u*=v~w?x:y",
       {{W, "a"}, {O, "="}, {W, "b"}, {O, "=="}, {W, "c"}, {O, "!"}, {W, "d"}, {O, "!="}, {W, "e"},
        {O, "^"}, {W, "f"}, {O, "^="}, {W, "g"}, {O, "+"}, {W, "h"}, {TK_INCDEC, "++"}, {W, "i"},
        {O, "-"}, {W, "j"}, {TK_INCDEC, "--"}, {W, "k"}, {AR, "->"}, {W, "l"}, {O, "&"}, {W, "m"},
        {O, "&&"}, {W, "n"}, {O, "|"}, {W, "o"}, {O, "||"}, {W, "p"}, {O, "<"}, {W, "q"}, {O, "<<"},
        {W, "r"}, {O, ">"}, {W, "s"}, {O, ">>"}, {W, "t"}, {TK_STAR, "*"}, {W, "u"}, {O, "*="},
        {W, "v"}, {O, "~"}, {W, "w"}, {O, "?"}, {W, "x"}, {CO, ":"}, {W, "y"}}},
      {"one character before a digit, a blank, a bracket or the input's end", "-1 + (x) *(y)<)!",
       {{O, "-"}, {N, "1"}, {O, "+"}, {'(', "("}, {W, "x"}, {')', ")"}, {TK_STAR, "*"}, {'(', "("},
        {W, "y"}, {')', ")"}, {O, "<"}, {')', ")"}, {O, "!"}}},
      {"'::', '->', '.' and ':' before what may lengthen them, or not", "a::b c->d e->*f g.h .5 i.*j k:l m::*n o->\\\n*p q:>",
       {{W, "a"}, {SC, "::"}, {W, "b"}, {W, "c"}, {AR, "->"}, {W, "d"}, {W, "e"}, {AR, "->*"}, {W, "f"},
        {W, "g"}, {D, "."}, {W, "h"}, {N, ".5"}, {W, "i"}, {D, ".*"}, {W, "j"}, {W, "k"}, {CO, ":"},
        {W, "l"}, {W, "m"}, {SC, "::"}, {TK_STAR, "*"}, {W, "n"}, {W, "o"}, {AR, "->\\\n*"}, {W, "p"},
        {W, "q"}, {O, ":>"}}},
      {"a splice after an operator's first character joins the rest", "a=\
=b c<\
<d e-\
>f",
       {{W, "a"}, {O, "=\
="}, {W, "b"}, {W, "c"}, {O, "<\
<"}, {W, "d"}, {W, "e"},
        {AR, "-\
>"}, {W, "f"}}},
      {"digraphs", "<% a<:1:> %> %:%: <::b", {{O, "<%"}, {W, "a"}, {O, "<:"}, {N, "1"},
                                                {O, ":>"}, {O, "%>"}, {O, "%:%:"}, {O, "<"},
                                                {SC, "::"}, {W, "b"}}},
      {"%: where a line's code begins is a directive", "%:include <x>\ny",
       {{PP, "%:include <x>"}, {W, "y"}}},
      {"<:: before neither : nor > is < and ::", "x<::y> a<::>", {{W, "x"}, {O, "<"}, {SC, "::"},
                                                                   {W, "y"}, {O, ">"}, {W, "a"},
                                                                   {O, "<:"}, {O, ":>"}}},
      {"names with $, UTF-8 and \\u", "a$b caf\xc3\xa9 \\u00e9x", {{W, "a$b"}, {W, "caf\xc3\xa9"},
                                                              {W, "\\u00e9x"}}},
      {"\\u and \\U without their hex digits are a backslash alone, so an encoding prefix "
       "after it stays one", "\\u\"a\" \\U'b' \\U0001F60",
       {{'\\', "\\"}, {S, "u\"a\""}, {'\\', "\\"}, {C, "U'b'"}, {'\\', "\\"}, {W, "U0001F60"}}},
      {"an escape of a character that may not begin a name, or that no escape may name, is a "
       "token alone", "\\u0300u\"x\" \\U0001F600z \\u0024a \\u004aB \\uD800x",
       {{W, "\\u0300"}, {S, "u\"x\""}, {W, "\\U0001F600"}, {W, "z"}, {W, "\\u0024"}, {W, "a"},
        {W, "\\u004a"}, {W, "B"}, {W, "\\uD800"}, {W, "x"}}},
      {"a name, number or suffix goes on over an escape but of @, ` or a blank",
       "a\\u0024b c\\u0040 1\\u00e9 \"\"\\u00e9 \"\"\\u\"\" d\\u00a0 e\\u0041",
       {{W, "a\\u0024b"}, {W, "c"}, {W, "\\u0040"}, {N, "1\\u00e9"}, {S, "\"\"\\u00e9"}, {S, "\"\""},
        {'\\', "\\"}, {S, "u\"\""}, {W, "d"}, {W, "\\u00a0"}, {W, "e"}, {W, "\\u0041"}}},
      {"a continued line comment", "// note \\\nstill\nx", {{LC, "// note \\\nstill"}, {W, "x"}}},
      {"a continued directive", "#define F(a) a ## \\\n  b\nx", {{PP, "#define F(a) a ## \\\n  b"},
                                                                  {W, "x"}}},
      {"blanks after the backslash still continue, and are left out", "#define X 1 \\  \n + 2\ny",
       {{PP, "#define X 1 \\\n + 2"}, {W, "y"}}},
      {"a comment that spans lines stays in its directive", "#define X 1 /* a\n b */ + 2\ny",
       {{PP, "#define X 1 /* a\n b */ + 2"}, {W, "y"}}},
      {"'#' after code is no directive", "a # b ## c\n# d", {{W, "a"}, {O, "#"}, {W, "b"}, {O, "##"},
                                                            {W, "c"}, {PP, "# d"}}},
      {"'#' after a comment that began the line is one", "/* c */ # d\n",
       {{BC, "/* c */"}, {PP, "# d"}}},
      {"## at a line's start is an operator", "## x", {{O, "##"}, {W, "x"}}},
      {"a splice in code keeps the next line's indentation", "ab\\\n  cd", {{W, "ab"}, {SP, "\\\n  "},
                                                                            {W, "cd"}}},
      {"a backslash that ends no line", "a \\ b", {{W, "a"}, {'\\', "\\"}, {W, "b"}}},
      {"Ctrl-Z is a byte", "a\x1a b", {{W, "a"}, {0x1a, "\x1a"}, {W, "b"}}},
      {"NUL outside literals is a token; inside, a byte of them", "a\0\"x\0y\""s,
       {{W, "a"}, {0, "\0"s}, {S, "\"x\0y\""s}}},
      {"a comment left open in a directive is an input error", "#if 1 /* open\n", {{ER, ""}}},
      {"a last line comment with no line end", "x // end", {{W, "x"}, {LC, "// end"}}},
      {"a splice the end of input follows", "#define X \\", {{PP, "#define X \\"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Tok> got = scan_modern(c.input);
    if (!got.empty() && got.back().kind == ER) got.back().text.clear();
    EXPECT_EQ(got, c.expected);
  }
}

// Names are classified 16 bytes at a time; every ASCII byte, at any place
// in a long name, must go on with it or end it where it stands ('$',
// quotes, backslashes and carriage returns have cases of their own above).
TEST(ModernTokens, EveryAsciiByteInsideALongName) {
  const std::string own_cases = "$\"'\\\r\x1a";
  for (int b = 0; b < 128; b++) {
    if (own_cases.find(static_cast<char>(b)) != std::string::npos) continue;
    for (int k : {0, 5, 14, 15, 16, 31}) {
      SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(k));
      std::string name = "w" + std::string(40, 'a');
      name[static_cast<size_t>(k) + 1] = static_cast<char>(b);
      std::vector<Tok> tokens = scan_modern(name + " x");
      ASSERT_FALSE(tokens.empty());
      size_t stop = name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
      EXPECT_EQ(tokens[0], (Tok{W, name.substr(0, stop)}));
    }
  }
}

// No token is too long under -m: texts grow past the default mode's 799
// characters, and a word, comment, literal and directive of 5,000 come
// back whole.
TEST(ModernTokens, TextsOfAnyLength) {
  const std::string run(5000, 'w');
  EXPECT_EQ(scan_modern(run), (std::vector<Tok>{{W, run}}));
  EXPECT_EQ(scan_modern("/*" + run + "*/"), (std::vector<Tok>{{BC, "/*" + run + "*/"}}));
  EXPECT_EQ(scan_modern("\"" + run + "\""), (std::vector<Tok>{{S, "\"" + run + "\""}}));
  EXPECT_EQ(scan_modern("#" + run + "\nx"), (std::vector<Tok>{{PP, "#" + run}, {W, "x"}}));
  EXPECT_EQ(scan_modern("R\"(" + run + ")\""), (std::vector<Tok>{{S, "R\"(" + run + ")\""}}));
}

// Each token's text, input column and flags (a blank before it, 1; a
// place after the token before that it must keep, 2), line ends included,
// and the input line the scan ends on.
struct Placed {
  std::string text;
  int column;
  int flags;
  bool operator==(const Placed& o) const {
    return text == o.text && column == o.column && flags == o.flags;
  }
};

void PrintTo(const Placed& p, std::ostream* os) {
  *os << "\"" << (p.text == "\n" ? "\\n" : p.text) << "\" at " << p.column << " flags " << p.flags;
}

std::vector<Placed> placed_tokens(const std::string& input, long* last_line) {
  auto scan = std::make_unique<ScanState>();
  in_open_memory(&scan->input, input.data(), input.size());
  scanner_reset(scan.get(), 8, false, false);
  auto t = std::make_unique<Token>();
  token_init(t.get());
  std::vector<Placed> tokens;
  for (size_t i = 0; i <= input.size() + 1; i++) {
    scan_token<ModernMode>(scan.get(), t.get());
    if (t->kind == TK_EOF || t->kind == TK_ERROR) break;
    // TOKEN_REGION_STEP is the region step's note of where lines begin, not
    // what the token is.
    tokens.push_back({std::string(t->text, static_cast<size_t>(t->length)), t->start_column,
                      static_cast<int16_t>(t->flags & ~TOKEN_REGION_STEP)});
  }
  *last_line = scan->line;
  token_release_text(t.get());
  return tokens;
}

// Plain names, the punctuation that is a token alone and line ends are the
// commonest tokens; those beside them, and those a little longer or at the
// input's end, must start where they stand all the same.
TEST(ModernTokens, WhereEachTokenStarts) {
  const std::string name16 = "abcdefghijklmnop", name17 = name16 + "q", name32 = name16 + name16,
                    name33 = name32 + "q";
  const struct {
    const char* name;
    std::string input;
    std::vector<Placed> expected;
    long last_line;
  } cases[] = {
      {"names, blanks and line ends", "a bc   d\n  e;\n\n)",
       {{"a", 1, 0}, {"bc", 3, 1}, {"d", 8, 1}, {"\n", 0, 0}, {"e", 3, 1},
        {";", 4, 0}, {"\n", 0, 0}, {"\n", 0, 0}, {")", 1, 0}}, 4},
      {"a tab before a token counts to its stop", "a\tb\t ,", {{"a", 1, 0}, {"b", 9, 1},
                                                                {",", 18, 1}}, 1},
      {"tabs before a line end and after it", "a\t\n\t\tb", {{"a", 1, 0}, {"\n", 0, 1}, {"b", 17, 1}}, 2},
      {"tabs past the last column counted", std::string(40000, 'x') + "\t\ty",
       {{std::string(40000, 'x'), 1, 0}, {"y", INT16_MAX, 1}}, 1},
      {"names of 16 and 17 characters", name16 + "," + name17 + "]" + name16,
       {{name16, 1, 0}, {",", 17, 0}, {name17, 18, 0}, {"]", 35, 0}, {name16, 36, 0}}, 1},
      {"names of 32 and 33 characters", name32 + " " + name33 + "(" + name32 + "\n" + name17,
       {{name32, 1, 0}, {name33, 34, 1}, {"(", 67, 0}, {name32, 68, 0}, {"\n", 0, 0}, {name17, 1, 0}}, 2},
      {"six letters that may begin a module line, after code", "a import b; x extern\ny",
       {{"a", 1, 0}, {"import", 3, 3}, {"b", 10, 1}, {";", 11, 0}, {"x", 13, 1},
        {"extern", 15, 1}, {"\n", 0, 0}, {"y", 1, 0}}, 2},
      {"a name before a quote, a dollar, a splice or a carriage return", "u8\"s\" a$b c\\\nd e\r\nf",
       {{"u8\"s\"", 1, 0}, {"a$b", 7, 1}, {"c\\\nd", 11, 1}, {"e", 3, 1},
        {"\n", 0, 0}, {"f", 1, 0}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    long last_line = 0;
    EXPECT_EQ(placed_tokens(c.input, &last_line), c.expected);
    EXPECT_EQ(last_line, c.last_line);
  }
}

// Where the region step reads the tokens it is told of (TOKEN_REGION_STEP)
// begin and end: their first and last input lines and offsets. Without a
// marker it is told of the first token and of each that begins a line
// after one that ended it, whatever the token; after one, of every token.
struct Noted {
  std::string text;
  long first_line, last_line;
  long long in_begin, in_end;
  bool operator==(const Noted& o) const {
    return text == o.text && first_line == o.first_line && last_line == o.last_line &&
           in_begin == o.in_begin && in_end == o.in_end;
  }
};

void PrintTo(const Noted& n, std::ostream* os) {
  *os << "\"" << (n.text == "\n" ? "\\n" : n.text) << "\" lines " << n.first_line << "-" << n.last_line
      << " bytes " << n.in_begin << "-" << n.in_end;
}

std::vector<Noted> noted_tokens(const std::string& input) {
  auto scan = std::make_unique<ScanState>();
  in_open_memory(&scan->input, input.data(), input.size());
  scanner_reset(scan.get(), 8, false, false);
  scan->notes_regions = 1;
  auto t = std::make_unique<Token>();
  token_init(t.get());
  std::vector<Noted> tokens;
  for (size_t i = 0; i <= input.size() + 1; i++) {
    scan_token<ModernMode>(scan.get(), t.get());
    if (t->kind == TK_EOF || t->kind == TK_ERROR) break;
    if (t->flags & TOKEN_REGION_STEP)
      tokens.push_back({std::string(t->text, static_cast<size_t>(t->length)), t->first_line, t->last_line,
                        t->in_begin, t->in_end});
  }
  token_release_text(t.get());
  return tokens;
}

TEST(ModernTokens, WhereTheRegionStepReadsTokens) {
  const struct {
    const char* name;
    std::string input;
    std::vector<Noted> expected;
  } cases[] = {
      {"the first token of each line, of any kind", "a = b;\n  c(d);\n\n)\n=x\n(\n*p\n\"s\" t",
       {{"a", 1, 1, 0, 1}, {"c", 2, 2, 9, 10}, {")", 4, 4, 16, 17}, {"=", 5, 5, 18, 19},
        {"(", 6, 6, 21, 22}, {"*", 7, 7, 23, 24}, {"\"s\"", 8, 8, 26, 29}}},
      {"a token over lines, and the next line's first", "/* a\n b */ x\ny",
       {{"/* a\n b */", 1, 2, 0, 10}, {"y", 3, 3, 13, 14}}},
      {"after a marker, every token, line ends too; a line comment takes its own",
       "// plim off\n\nx = -y;\n",
       {{"// plim off", 1, 1, 0, 12}, {"\n", 2, 2, 12, 13}, {"x", 3, 3, 13, 14}, {"=", 3, 3, 15, 16},
        {"-", 3, 3, 17, 18}, {"y", 3, 3, 18, 19}, {";", 3, 3, 19, 20}, {"\n", 3, 3, 20, 21}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(noted_tokens(c.input), c.expected);
  }
}

// What stood before each token in the input, as the layout reads it where
// the input decides a blank: nothing, blanks, or (with -b or -x, which
// read them as blanks) a line end or a comment; and, for a '(' after a
// blank, whether a member pointer's C::* follows (marked 3).
std::vector<int> gaps_before(const std::string& input, bool reformat, bool strip) {
  auto scan = std::make_unique<ScanState>();
  in_open_memory(&scan->input, input.data(), input.size());
  scanner_reset(scan.get(), 8, reformat || strip, strip);
  auto t = std::make_unique<Token>();
  token_init(t.get());
  std::vector<int> gaps;
  for (size_t i = 0; i <= input.size() + 1; i++) {
    scan_token<ModernMode>(scan.get(), t.get());
    if (t->kind == TK_EOF || t->kind == TK_ERROR) break;
    if (t->kind != TK_NEWLINE) gaps.push_back(t->flags & TOKEN_MEMBER_POINTER_AHEAD ? 3 : token_gap(t.get()));
  }
  token_release_text(t.get());
  return gaps;
}

TEST(ModernTokens, WhatStoodBeforeEachToken) {
  constexpr int none = GAP_NONE, blank = GAP_BLANK, line = GAP_LINE, member = 3;
  const struct {
    const char* name;
    std::string input;
    bool reformat, strip;
    std::vector<int> expected;
  } cases[] = {
      {"blanks and tabs, or nothing", "f(a,  b)\t;", false, false, {none, none, none, none, blank, none, blank}},
      {"a line end is a token of its own", "a\n  b", false, false, {none, blank}},
      {"-b reads a line end as a blank", "a\n  b c", true, false, {none, line, blank}},
      {"-x reads a comment as a blank", "a/* c */b // d\nc", false, true, {none, line, line}},
      {"a comment is a token without -x", "a/* c */ b", false, false, {none, none, blank}},
      {"blanks after a splice are the splice's", "a \\\n  b", false, false, {none, blank, none}},
      {"a member pointer's declarator after a blank '('", "R (C :: *pm)", false, false,
       {none, member, none, blank, blank, none, none}},
      {"no look-ahead after a tight '(', nor for a call", "R(C::*pm) g (c::f)", false, false,
       {none, none, none, none, none, none, none, blank, blank, none, none, none, none}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gaps_before(c.input, c.reformat, c.strip), c.expected);
  }
}

}  // namespace
