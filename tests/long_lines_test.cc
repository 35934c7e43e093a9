// Under -m a line past column 80 is broken where a reader breaks one: the
// shallowest place before the column, after the lowest operator, the last
// of those; else the first place after it; else the line stays long. Each
// row is a statement in a function's body, laid out with -m, -m -b and
// -m -b -l; every output is checked to be a fixed point with no line
// ending in a blank, and the same program by clang's lexer where clang is
// installed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/format.h"
#include "support/same_program.h"

namespace {

using Options = std::vector<std::string>;

// The number of options identifies a mode here: in_function picks the brace style from it, and the
// trace labels in two tests pick their text from it. A new mode needs a size that is not yet
// taken, or it will borrow another mode's braces and label.
const std::vector<Options> kModes = {{"-m"}, {"-m", "-b"}, {"-m", "-b", "-l"}};

// The lines in a function's body; -b alone puts the body's '{' on a line
// of its own.
std::string in_function(const std::string& lines, const Options& options = {"-m"}) {
  // Two options are read as "-m -b" without looking at what they are, so a pair such as {"-m",
  // "-i8"} would also put the '{' on its own line. With three options, as in "-m -b -l", the '{'
  // stays on the line of the function's name. The default gives the one-line form, which the tests
  // use for their input whatever the mode.
  return (options.size() == 2 ? "void f()\n{\n" : "void f() {\n") + lines + "}\n";
}

// A row has no field for a mode: one expected text serves all of kModes, and in_function supplies
// the difference in the brace. A statement whose breaks differ between modes cannot be a row here.
struct Row {
  const char* place;
  // The text brings its own four blanks of indentation and its line end, as in_function adds
  // neither. The two splice rows hold a backslash and a line end inside the statement, so they
  // span two lines of input.
  const char* statement;  // one input line, in a function's body
  // The expected text includes the body's four blanks, and a broken line goes on at column 8, one
  // level further in. A statement may break more than once: in the conditional's row the part
  // after '=' would start at 8 and end at column 81, one too many, so it breaks again before its
  // ':'.
  const char* lines;      // its output lines, the same in each mode
};

TEST(LongLines, BreakWhereAReaderBreaks) {
  // The first row worked out: the whole statement is 82 columns wide. Its first ',' ends at column
  // 40 and its second at column 63, both at the same bracket depth, so the later one wins and the
  // third argument moves down. When changing a row, count the four blanks of indentation too,
  // since a letter more or less can move the break or remove the need for one.
  const std::vector<Row> rows = {
      {"after the last ',' before column 80",
       "    call_something(first_argument_value, second_argument_value, third_value_here);\n",
       "    call_something(first_argument_value, second_argument_value,\n"
       "        third_value_here);\n"},
      {"between a parameter's type and its name: never; after the ',' before it",
       "    void function_with_a_long_name(const std::vector<std::string>& first, size_t Length);\n",
       "    void function_with_a_long_name(const std::vector<std::string>& first,\n"
       "        size_t Length);\n"},
      {"after the operator of lowest precedence: '+' rather than '*'",
       "    return alpha_value * beta_value + gamma_value * delta_value + epsilon_value * zeta_v;\n",
       "    return alpha_value * beta_value + gamma_value * delta_value +\n"
       "        epsilon_value * zeta_v;\n"},
      {"'||' rather than '&&', inside the condition's parentheses",
       "    if (first_condition_holds && second_condition_holds || third_condition_holds_too) x();\n",
       "    if (first_condition_holds && second_condition_holds ||\n"
       "        third_condition_holds_too) x();\n"},
      {"before '<<' in a chain of them, not after",
       "    std::cout << \"a fairly long string literal that goes on\" << some_value << another_value;\n",
       "    std::cout << \"a fairly long string literal that goes on\" << some_value\n"
       "        << another_value;\n"},
      {"the shallowest place: after '=' rather than a ',' inside the call",
       "    std::map<std::string, std::vector<int>> table_of_values = make_table(argument_one);\n",
       "    std::map<std::string, std::vector<int>> table_of_values =\n"
       "        make_table(argument_one);\n"},
      {"never next to '::': after the '=' before the qualified name",
       "    auto value = some_namespace::other_namespace::yet_another_namespace::function_name();\n",
       "    auto value =\n"
       "        some_namespace::other_namespace::yet_another_namespace::function_name();\n"},
      {"inside '<...>' where no other place is",
       "    template_type<std::floating_point<T>, std::integral<U>, std::unsigned_integral<V>> v;\n",
       "    template_type<std::floating_point<T>, std::integral<U>,\n"
       "        std::unsigned_integral<V>> v;\n"},
      {"never before ';': after the '=' before a long literal",
       "    text = \"a very long string literal that goes all the way up to the column eighty\";\n",
       "    text =\n"
       "        \"a very long string literal that goes all the way up to the column eighty\";\n"},
      {"no place at all: the line stays long",
       "    some_function_with_a_very_long_name_that_goes_on_and_on_and_on_forever_and_ever();\n",
       "    some_function_with_a_very_long_name_that_goes_on_and_on_and_on_forever_and_ever();\n"},
      {"no place before column 80: the first one after it",
       "    call_a_function_whose_name_is_so_long_that_it_passes_the_column(argument_one, b);\n",
       "    call_a_function_whose_name_is_so_long_that_it_passes_the_column(argument_one,\n"
       "        b);\n"},
      {"a conditional: after '=', then before its ':'",
       "    value = condition_is_true ? first_alternative_value : second_alternative_value_x;\n",
       "    value =\n"
       "        condition_is_true ? first_alternative_value\n"
       "        : second_alternative_value_x;\n"},
      {"deep parentheses: at the shallowest ',' that leaves the rest on one line",
       "    a(b(c(d(e(first_argument_value, second_argument_value), third), fourth), fifth), sixth);\n",
       "    a(b(c(d(e(first_argument_value, second_argument_value), third), fourth),\n"
       "        fifth), sixth);\n"},
      {"never after a prefix operator nor between two words: after '=', lower than '&&'",
       "    bool is_it_so = !first_condition_that_is_long && !another_condition_long_too;\n",
       "    bool is_it_so =\n"
       "        !first_condition_that_is_long && !another_condition_long_too;\n"},
      {"after a binary '&&' rather than the '>' before it",
       "    assert(Num > f(InlineBuckets) && \"Must allocate more buckets than are inlineaaaaaaaa\");\n",
       "    assert(Num > f(InlineBuckets) &&\n"
       "        \"Must allocate more buckets than are inlineaaaaaaaa\");\n"},
      {"after a binary '*' read without the token after it",
       "    reserve_space(f(element_count) * sizeof_element_with_a_long_name_to_the_end_x);\n",
       "    reserve_space(f(element_count) *\n"
       "        sizeof_element_with_a_long_name_to_the_end_x);\n"},
      {"after a binary '&' read without the token after it",
       "    keep_bits(g(flag_values_here) & mask_of_the_bits_with_a_long_name_to_the_end_x);\n",
       "    keep_bits(g(flag_values_here) &\n"
       "        mask_of_the_bits_with_a_long_name_to_the_end_x);\n"},
      {"the shallowest place though the brackets opened after it are still open",
       "    return mask_of_the_first_value(__b, __b) | (mask_of_the_second_value(__c, __c) << 16) | "
       "(widen(mask_of_the_third_value(__d, __d)) << 32);\n",
       "    return mask_of_the_first_value(__b, __b) |\n"
       "        (mask_of_the_second_value(__c, __c) << 16) |\n"
       "        (widen(mask_of_the_third_value(__d, __d)) << 32);\n"},
      {"after '&&' inside the condition rather than a ',' in a call opened after it",
       "    if (first_condition_holds(alpha) && second_condition_holds(beta, gamma_value_here)) x();\n",
       "    if (first_condition_holds(alpha) &&\n"
       "        second_condition_holds(beta, gamma_value_here)) x();\n"},
      {"a call opened after the place moves to the new line, its own break a level in from there",
       "    if (first_condition_holds(alpha) && second_condition_holds_with_a_long_name(beta_value_here, "
       "gamma_value_here, delta_value_here_and_more_of_it)) x();\n",
       "    if (first_condition_holds(alpha) &&\n"
       "        second_condition_holds_with_a_long_name(beta_value_here,\n"
       "            gamma_value_here, delta_value_here_and_more_of_it)) x();\n"},
      {"before '>>' in a chain of them, not after",
       "    std::cin >> first_value_to_read >> second_value_to_read >> third_value_to_read_x;\n",
       "    std::cin >> first_value_to_read >> second_value_to_read\n"
       "        >> third_value_to_read_x;\n"},
      {"never next to '->' or '.': after the '=' before the member chain",
       "    auto value = object_pointer->member_function_name().other_member_function_name_here();\n",
       "    auto value =\n"
       "        object_pointer->member_function_name().other_member_function_name_here();\n"},
      {"never between a name and its '[': the first place after column 80",
       "    values_in_the_table_with_a_long_name_here_and_there_and_more_of_it[first_index] = 1;\n",
       "    values_in_the_table_with_a_long_name_here_and_there_and_more_of_it[first_index] =\n"
       "        1;\n"},
      {"a line a splice continues: at its last place, not right after the splice",
       "    total = first_value_name +\\\nsecond_value_with_a_long_name + third_value_with_a_long_name + "
       "fourth_value_and_more;\n",
       "    total = first_value_name +\\\nsecond_value_with_a_long_name + third_value_with_a_long_name +\n"
       "        fourth_value_and_more;\n"},
      {"a name a splice parts: the same",
       "    total = first_value_name + sec\\\nond_value_with_a_long_name + third_value_with_a_long_name + "
       "fourth_value_and_more;\n",
       "    total = first_value_name + sec\\\nond_value_with_a_long_name + third_value_with_a_long_name +\n"
       "        fourth_value_and_more;\n"},
      {"never between two words past column 80, nor before the '=' after them: after it",
       "    some_type_name_that_is_long_enough_to_pass_the_column_eighty_by_itself_x const volatile v = 1;\n",
       "    some_type_name_that_is_long_enough_to_pass_the_column_eighty_by_itself_x const volatile v =\n"
       "        1;\n"},
      {"the best place though the rest passes column 80: broken again after it",
       "    x = Num > Inline.Buckets && \"Must allocate more buckets than are inlineaaaaaaaaaaaa\";\n",
       "    x =\n"
       "        Num > Inline.Buckets &&\n"
       "        \"Must allocate more buckets than are inlineaaaaaaaaaaaa\";\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.place);
    // Built once for each row with the default braces, so the three modes start from the same
    // bytes and -b has to move the '{' itself.
    std::string input = in_function(row.statement);
    for (const Options& options : kModes) {
      // The label is chosen by the number of options, in step with kModes; any size other than 1
      // or 2 is shown as "-m -b -l".
      SCOPED_TRACE(options.size() == 1 ? "-m" : options.size() == 2 ? "-m -b" : "-m -b -l");
      std::string out = formatted(input, options);
      // The exact text is compared first, with the options passed on so that the expected '{'
      // stands where this mode puts it.
      EXPECT_EQ(out, in_function(row.lines, options));
      // An empty string means no fault was found. This check takes the real output rather than the
      // expected text, so it still tells something when the comparison above has failed.
      EXPECT_EQ(output_faults(input, out, options), "");
    }
  }
}

// Where a break lands decides the next run's gaps and continuation
// indentation: lines broken and held at deep indentation, with wide
// levels, tabs, nested brackets and a line that breaks twice read back
// the same.
TEST(LongLines, BrokenLinesReadBackTheSame) {
  // Eight braces put the statement at level 8. At four columns a level that is 32 columns of
  // indentation, and the statement's own 50 bring the line to 82, just past the limit; at a
  // shallower level it would not need a break at all.
  const std::string deep = "{{{{{{{{\n__swapstart = __rightold + __r * __chunk_size + 1;\n}}}}}}}}\n";
  // These inputs have no expected output, so a change in where they break passes as long as
  // output_faults finds nothing wrong. They are formatted as they stand, without in_function, and
  // those that need depth bring their own braces.
  const std::vector<std::string> inputs = {
      deep,
      "{{{{{{{{{\nresult = first_function(argument_one) + second_function(argument_two, three);\n}}}}}}}}}\n",
      "x = f(alpha_argument, g(beta_argument, h(gamma_argument, delta_argument), epsilon), zeta, eta, theta);\n",
      "int values[] = {first_value, second_value, third_value, fourth_value, fifth_value, sixth_value};\n",
      "std::cerr << \"message\" << first_value << \", \" << second_value << \", \" << third_value << std::endl;\n",
      "auto l = [](int a, int b) { return a + b; }; auto g = [](int first, int second) { return a; };\n",
      "#define M(a, b) f(a, b)\nM(first_argument_value, second_argument_value + third_argument_value + x);\n",
      "y = a ? first_alternative_value_long : b ? second_alternative_value : third_value_x;\n",
      // A break before the '*' after a closed paren, then one inside the
      // paren, whose lines the first break moved a level in.
      "{{{{\n__Knu1 = __Kmu * (__mu + __x + _Tp(0.5L) - __h) * __xi;\n}}}}\n",
      "ok = first_condition_value && second_condition_value && third_condition_value_here && x;\n",
  };
  // The last option of each set must differ from the others, because the trace below names a set
  // by that option alone.
  const std::vector<Options> option_sets = {{"-m"},       {"-m", "-b"}, {"-m", "-b", "-l"}, {"-m", "-i8"},
                                            {"-m", "-c"}, {"-m", "-i2", "-t4"}};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    for (const Options& options : option_sets) {
      SCOPED_TRACE(options.back());
      std::string out = formatted(input, options);
      // The output is printed on failure because there is no expected text to show where the line
      // was broken.
      EXPECT_EQ(output_faults(input, out, options), "") << out;
    }
  }
}

// Where the output block ends never moves a break: a line whose places
// are held across the last kilobyte of the 64 KB block, where it is
// flushed, breaks as it does alone.
TEST(LongLines, BreaksTheSameWhereverTheOutputBlockEnds) {
  // The first '|' ends at column 45, while the operand after it runs to column 86. The place to
  // break is therefore already behind when the line passes column 80, and it has to be remembered
  // across the brackets that follow it.
  const std::string statement =
      "    return _mm512_test_epi32_mask(__b, __b) | (_mm512_test_epi32_mask(__c, __c) << 16) | "
      "(_ULLong(_mm512_test_epi32_mask(__d, __d)) << 32);\n";
  // 9200 lines of 7 bytes make 64400 bytes, 1136 short of the 65536 in a 64 KB block. The filler
  // thus ends shortly before the block's last kilobyte, and the comment added below covers the
  // rest of the way.
  std::string lines;
  for (int i = 0; i < 9200; i++) lines += "int v;\n";
  for (const Options& options : kModes) {
    SCOPED_TRACE(options.size() == 1 ? "-m" : options.size() == 2 ? "-m -b" : "-m -b -l");
    std::string input = in_function(statement);
    // The output without filler is the reference for every length tried below. It is checked for
    // faults first, since the loop only shows that the breaks do not move, not that they are
    // right.
    std::string alone = formatted(input, options);
    ASSERT_EQ(output_faults(input, alone, options), "");
    // The filler is 64404 + n bytes long, so the function starts at offsets from 64405 to 65701 in
    // steps of 6. That carries it from before the last kilobyte, which begins at 64512, to beyond
    // the block's end at 65536.
    for (int n = 1; n < 1300; n += 6) {
      std::string filler = lines + "// " + std::string(static_cast<size_t>(n), 'c') + "\n";
      // The filler must come back byte for byte, or the offsets worked out above would not hold
      // for the output. That includes the comment, which must stay on one line even when it is far
      // wider than 80 columns.
      ASSERT_EQ(formatted(filler + input, options), filler + alone) << n << " bytes of comment";
    }
  }
}

// With -x, which reads no blanks, -b breaks a long line before the token
// that passes column 80: between two words, where -x keeps a blank, and
// before an operator, where it keeps none.
TEST(LongLines, StrippedLinesBreakBetweenAnyTwoTokens) {
  const Options options = {"-m", "-x", "-b"};
  // In the first row the type name takes 72 columns and " const" brings it to 78; " volatile"
  // would reach 87, so the break comes before it. In the second, the name takes 78 and " v" ends
  // exactly at 80, which still fits; the '=' would be column 81 and starts the new line.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"    some_type_name_that_is_long_enough_to_pass_the_column_eighty_by_itself_x const volatile v = 1;\n",
       "some_type_name_that_is_long_enough_to_pass_the_column_eighty_by_itself_x const\nvolatile v=1;\n"},
      {"    a_type_name_long_enough_to_reach_the_column_eighty_with_one_more_word_afterxxx v = 1;\n",
       "a_type_name_long_enough_to_reach_the_column_eighty_with_one_more_word_afterxxx v\n=1;\n"},
  };
  for (const auto& [statement, lines] : rows) {
    SCOPED_TRACE(statement);
    std::string input = in_function(statement);
    std::string out = formatted(input, options);
    // The function's frame is written out here because in_function would take these three options
    // for "-m -b -l" and leave the '{' on the first line. The body's lines have no indentation
    // under -x.
    EXPECT_EQ(out, "void f()\n{\n" + lines + "}\n");
    EXPECT_EQ(output_faults(input, out, options), "");
  }
}

// Without -m the wrap stays where it was: before the token that passes
// column 80, whatever it follows.
TEST(LongLines, DefaultModeWrapsAsBefore) {
  // This is the statement of the parameter row above, which -m breaks after "first,". Here the
  // blanks around '::', '<' and '>' widen the line: the '&' ends at column 75 and " first" would
  // end at 81, so the wrap falls between the type and its name, a place -m does not use.
  EXPECT_EQ(formatted(in_function("    void function_with_a_long_name(const std::vector<std::string>& first, "
                                  "size_t Length);\n")),
            "void f () {\n"
            "    void function_with_a_long_name (const std :: vector < std :: string > &\n"
            "        first, size_t Length);\n"
            "}\n");
}

}  // namespace
