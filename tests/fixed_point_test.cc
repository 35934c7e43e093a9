// Under -m formatting is a fixed point: formatting the output again gives
// it back, and no line ends in a blank. Each case is a small input whose
// second run moved before -m's layout kept it still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/format.h"
#include "support/source_text.h"

namespace {

TEST(FixedPoint, EachCauseOfMovementHoldsStill) {
  const std::string long_name(60, 'n');
  const struct {
    const char* cause;
    std::string input;
    std::vector<std::string> options;
  } cases[] = {
      {"an operator the wrap leaves at a line's end",
       "x = " + long_name + " + another_name_that_wraps;", {"-m"}},
      {"an operator before a line end, joined by -b", "template<typename T>\nstruct S;", {"-m", "-b"}},
      {"a '>' before '::' that the wrap parts", "typedef std::reverse_iterator<" + long_name + ">::x y;",
       {"-m", "-c"}},
      {"later lines of a block comment", "{\n    /*\n     * text\n     */\n}", {"-m"}},
      {"a block comment line past column 80",
       "/* " + long_name + " words that pass the line's end */", {"-m"}},
      {"a block comment after a long line", "x = \"" + std::string(90, 's') + "\";\n/* c */", {"-m"}},
      {"blanks that end lines", "extern \"C++\" {\nint a;   \n/* c   \n   d   */\n#define X 1   \n}",
       {"-m", "-b"}},
      {"a trailing comment's column from the line above", "a;   // NOLINT\nbbbb;  // two\n", {"-m"}},
      {"-x: a line end between tokens", "f(x)\n{\n  x;\n}", {"-m", "-x"}},
      {"-x: a comment between tokens", "a; // c\nb;", {"-m", "-x"}},
      {"the default of = default; after a line break",
       "struct S { S() noexcept(true) = " + long_name + " default; };", {"-m"}},
      {"a column-1 comment deep inside blocks", "{{{{{{{{{{{{\n// deep\nx;\n}}}}}}}}}}}}", {"-m", "-c"}},
      {"two blanks between tokens", "void f ()  {\n}", {"-m", "-b", "-l"}},
      {"a surplus '}'", "}\nint a;\nstruct s {\nint b;\n};", {"-m"}},
      {"a blank at a line start before a stray character", "x = " + long_name + " + y $ z;", {"-m"}},
      {"a tab inside a comment before another", "a; /* t\tx */ /* one\n   two */", {"-m"}},
      {"a stray ')' closing a brace whose body kept the input's lines, then a long line",
       "a b _-m c d e f,Dp{,fDD-a)D-D-D-DDD-DDD-DD-DD-D-DDDD-DDD;\n", {"-m", "-b", "-i19"}},
      {"a trailing comment below one, after a literal holding a tab",
       "\xff\n\xff\t//\n'\t'//\n", {"-m", "-i10"}},
      {"a comment's later lines after a splice's LF CR, where the column starts again",
       "''\\\n\r/*\n*/", {"-m", "-c"}},
      {"the same after a CR in a raw string", "x = R\"(abcdefgh\rb)\"; /* x\n   y */\n", {"-m"}},
      {"the same after a byte-order mark, which takes no column", "\xEF\xBB\xBF/*\n*/", {"-m"}},
      {"a comment too wide for the room after the code",
       "int a; // " + std::string(75, 'c') + "\nint b; // d", {"-m"}},
      {"a block's brace after a list that a ']' closed", "{a{\na]\n{", {"-m"}},
      {"a name the wrap parts from the declarator's word after it", "int a " + std::string(78, 'n') + " b", {"-m"}},
      {"a name the wrap parts from the operator after it", "int a " + std::string(78, 'n') + " = b;", {"-m"}},
      {"a name before an attribute, which the wrap may not part from it",
       "int a " + std::string(76, 'n') + " [[x]];", {"-m"}},
      {"a comparison's '<' before a ';', read by its blanks", "(a < ;", {"-m"}},
      {"a block's brace after a label that began its line in the output only", "{\n\"\" \"\" case \"\"\n{",
       {"-m"}},
      {"a block's brace after a statement that a label began", "{case a\n{", {"-m"}},
      {"a switch's brace on a line after the statement's first", "{\na\nswitch()\n{", {"-m"}},
      {"a control's brace inside a paren", "(if()\n{\n}", {"-m"}},
      {"a head colon after a declarator's line that a comment began at a continuation's level",
       "int\n/* c */ f()\n  : x(1) {}", {"-m"}},
      {"... or a NUL", std::string("a\n\0a\n :", 7), {"-m"}},
      {"a block's brace after a statement begun in a bracket, after a quote left open there", "{['\na)\xe3\n{",
       {"-m"}},
      {"a block's brace after a line that a lone backslash begins", "{\n\\\"\"\n{", {"-m"}},
      {"a '*' after a name at the input's end, which reads as the output's last line end", "a* a*", {"-m"}},
      {"... and a declarator's '&' there", "int &", {"-m"}},
      {"a declarator's '*' before a label, which begins its line", "char *private:", {"-m"}},
      {"-x: a comment over lines right after one that stays after code for it", "a/*\n*//*\n*/", {"-m", "-x"}},
      {"a block comment before a label, which has no code after it on its line", "a/**/case", {"-m"}},
      {"an access label's first use past column 40, where a level is two columns",
       "/\n{\na class       { public:", {"-m", "-i16", "-t2"}},
      {"an access label after a class head that the wrap moves onto a continuation line",
       "{{{{{{\n: " + std::string(30, 'n') + " class{private:", {"-m", "-i13"}},
      {"NULs that -b joins after code and the wrap puts at a line's start, before import",
       "a a a a\n" + std::string(80, '\0') + "import\na", {"-m", "-b", "-x"}},
      {"a '*' after a splice and a line end that -b joins after it", "a\\\n\n*x", {"-m", "-b"}},
      {"... the same after CR line ends", "a\\\r\r*x", {"-m", "-b"}},
      {"a '+' after a '}' that closed a paren, which -b ends its line", "(}+U*", {"-m", "-b"}},
      {"... and a '-'", "(}-U&", {"-m", "-b"}},
      {"a '->' after a '}', which -b ends its line: no trailing return type", "}->b{", {"-m", "-b"}},
      {"... the same under -l", "x }->b{", {"-m", "-b", "-l"}},
      {"a block comment before a directive on its line, which begins its own line", "\f/**/#", {"-m"}},
      {"a body begun on the '{'s line, which the wrap may not part from it",
       "struct S { int " + std::string(55, 'n') + "() { return x; } };", {"-m", "-b"}},
      {"a label right after a '{' on its line, which begins a line", "class A { public:\nint x;\n};", {"-m", "-b"}},
      {"a '{' at the input's end, which a line end follows in the output", "f() {", {"-m", "-b"}},
      {"a block right after a '{' whose body keeps its lines", "void f() { {\nx;\n}\n}", {"-m", "-b"}},
      {"empty lines after a splice, which continues its line", "a \\\n\n\nx;", {"-m", "-b"}},
      {"a name after import on a line of its own, which the module rule parts from it", "import\rt", {"-m", "-b"}},
      {"... and after a comment on a line of its own there", "import\r/**/\x9b", {"-m", "-b"}},
      {"a trailing comment after a block comment over lines, which the line above seemed to align",
       std::string("\0\0//\n/\t/*\n*///", 14), {"-m"}},
      {"a '&&' after a group's ')', read by the gap after it, which a break after it changes",
       std::string("&\x0a\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff_@\xb6" "9&\xff\xff\xff\xff\xff\xff\xff\xff`t`(()\xbd\xf5]&&&(", 40), {"-m", "-i14", "-t"}},
      {"a lone backslash on the line after a '{', which the output puts on the '{'s line: no short body",
       "){\n\\", {"-m", "-b"}},
      {"a requires clause on a line of its own that the length rule breaks inside a bracket, which the "
       "clause's line end does not mark", "template <class T>\nrequires c<" + std::string(70, 'n') + ", T>\nfriend int f();",
       {"-m", "-b"}},
      {"... or inside its parentheses", "template <class T>\nrequires (c<T> || " + std::string(70, 'n') + "<T>)\nint f();",
       {"-m", "-b"}},
      {"... or after its '||'", "template <class T>\nrequires c<T> || " + std::string(70, 'n') + "<T>\nint f();",
       {"-m", "-b"}},
      {"a module word that began its input line, after code on the output line, which no break puts at a "
       "line's start", "x = " + std::string(75, 'a') + " +\nmodule\nt;", {"-m", "-b"}},
      {"... under -x", "x = " + std::string(75, 'a') + " +\nmodule\nt;", {"-m", "-b", "-x"}},
      {"... an import", "f(" + std::string(75, 'a') + ",\nimport\nt);", {"-m", "-b"}},
      {"... nor a break before what came before it, as a second run reads it after code",
       "x = " + std::string(75, 'a') + "\nmodule\nt;", {"-m", "-b"}},
      {"a splice that begins its line before a NUL and a directive, which -b may not join after code",
       std::string("a\n\\\n\0#", 6), {"-m", "-b"}},
      {"... nor -x", std::string("a\n\\\n\0#", 6), {"-m", "-b", "-x"}},
      {"-x: a comment over lines after code before a line comment that goes, whose line end puts the lone "
       "backslash after it on a later line", "a/*\n*///\n\\", {"-m", "-x"}},
      {"an empty line right after a byte-order mark, which takes no column: no empty line follows it",
       "\xEF\xBB\xBF\n\nint a;\n", {"-m", "-b"}},
      {"a line broken past the bracket stack, whose brackets share one record that the break left at the "
       "old line's level", "x = " + std::string(66, '(') + "a - (b) cccccc\n" + std::string(66, ')') + ";", {"-m"}},
      {"a ':' after default in a conditional, which only a ':' on its line makes a label that begins its line",
       "x = a ? default : " + std::string(75, 'n') + ";", {"-m"}},
      {"a ':' past column 80 that ends a case label's outdent, which a line end before it clears",
       "case a; " + std::string("\0", 1) + " " + std::string(68, 'n') + " D:p", {"-m", "-b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    Formatted first = format_text(c.input, c.options);
    ASSERT_EQ(first.status, 0);
    Formatted second = format_text(first.out, c.options);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(line_ending_in_blank(first.out), 0) << first.out;
    EXPECT_TRUE(plim::keeps_program(c.input, first.out, plim::options_from_arguments(c.options)));
  }
}

// A block comment's later lines are placed from the column where its first
// character went, read back from the output; that character, or the start
// of its line, may have gone out with a flush of the output's 64 KiB block.
// The line before the comment may hold what the writer counts otherwise
// than the next run: a splice's LF CR, a tab inside a string.
TEST(FixedPoint, ACommentWhoseLineAFlushCuts) {
  const struct {
    const char* line;
    std::vector<std::string> options;
  } cases[] = {
      {"f(); /**\n      * a\n      */\n", {"-m"}},
      {"f();\\\n\r/**\n      * a\n      */\n", {"-m"}},
      {"s = \"\t\";\t/**\n      * a\n      */\n", {"-m", "-t4", "-i4"}},
  };
  std::string lines;
  for (int i = 0; i < 21000; i++) lines += "x;\n";
  for (const auto& c : cases) {
    const std::string alone = formatted(c.line, c.options);
    const size_t at = alone.find("/**");
    // The comment's '/' after the 65,536th byte with the line's start (and
    // the CR or tab) before it, or the '/' among the last bytes of the block.
    for (int before_flush : {-30, -10, -1, 0, 1, 3}) {
      SCOPED_TRACE(std::string(c.line) + " " + std::to_string(before_flush));
      // A line comment of this length puts the comment's '/' that many bytes
      // before the 65,536th.
      int length = 65536 - before_flush - static_cast<int>(at) - static_cast<int>(lines.size()) - 3;
      std::string input = lines + "//" + std::string(static_cast<size_t>(length), 'a') + "\n" + c.line;
      Formatted first = format_text(input, c.options);
      ASSERT_EQ(first.status, 0);
      ASSERT_EQ(first.out.find("/**", 65000), static_cast<size_t>(65536 - before_flush));
      EXPECT_EQ(first.out.substr(first.out.size() - alone.size()), alone);
      EXPECT_TRUE(format_text(first.out, c.options).out == first.out) << "not a fixed point";
    }
  }
}

// A long line's places are held in the output block; near its end, where
// the block keeps room for the line, a place held later must still be
// held, so that the line breaks as it would anywhere else in the output.
TEST(FixedPoint, ALongLineNearTheBlocksEnd) {
  const std::string line =
      "{{{{{\nreturn _mm512_test_epi32_mask(__b, __b) | (_mm512_test_epi32_mask(__c, __c) << 16) | "
      "(_ULLong(_mm512_test_epi32_mask(__d, __d)) << 32);\n}}}}}\n";
  const std::vector<std::string> options = {"-m", "-b"};
  const std::string alone = formatted(line, options);
  const size_t at = alone.find("return");
  std::string lines;
  for (int i = 0; i < 21000; i++) lines += "x;\n";
  // The line's first token that many bytes before the last 1024 of the block.
  for (int before_room : {150, 140, 125, 110, 60}) {
    SCOPED_TRACE(before_room);
    int length = 65536 - 1024 - before_room - static_cast<int>(at) - static_cast<int>(lines.size()) - 3;
    std::string input = lines + "//" + std::string(static_cast<size_t>(length), 'a') + "\n" + line;
    Formatted first = format_text(input, options);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.out.find("return", 64000), static_cast<size_t>(65536 - 1024 - before_room));
    EXPECT_EQ(first.out.substr(first.out.size() - alone.size()), alone);
    EXPECT_TRUE(format_text(first.out, options).out == first.out) << "not a fixed point";
  }
}

// The -m layout rules of their own, held against their examples.
TEST(FixedPoint, ModernLayoutRules) {
  // No run of blanks between two tokens.
  EXPECT_EQ(formatted("void f ()  {\nx;\n}", {"-m", "-b", "-l"}), "void f() {\n    x;\n}\n");
  // The level never goes below 0.
  EXPECT_EQ(formatted("}\nint a;\n{\nb;\n}", {"-m"}), "}\nint a;\n{\n    b;\n}\n");
  // An operand that has just ended makes an operator infix, a line end after it too.
  EXPECT_EQ(formatted("x = a +\nb;", {"-m"}), "x = a +\n    b;\n");
  // Only a label is outdented: not the "default" of "= default;".
  EXPECT_EQ(formatted("struct S {\nS() =\ndefault;\n};", {"-m"}), "struct S {\n    S() =\n        default;\n};\n");
}

}  // namespace
