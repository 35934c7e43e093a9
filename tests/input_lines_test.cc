// -m -b rebuilds lines as a reader of the input expects them: braced
// lists, lambdas and short bodies stay as the input wrote them on a line,
// else, catch and a do's while follow their '}' under -l, a control's
// substatement and a declaration's name keep their lines, commas part no
// declaration, and the input's empty lines, comments, macro lines and
// template heads keep their lines. Each row holds its -m -b -l and -m -b
// outputs; every output is a fixed point with no line ending in a blank
// and, where clang is installed, the input's program by clang's lexer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/format.h"
#include "support/same_program.h"

namespace {

using Options = std::vector<std::string>;

// One case of a table. The rows are brace lists filled by position, so the order of the fields is
// the order of the values in every table below: a field added in the middle would shift the values
// after it. The texts are pointers to string literals, which last for the whole run, so copying a
// row into the vector copies no text.
struct Row {
  // Goes into the trace of each failure. The checks sit on the same few lines for all rows, so
  // this is what tells one failing row from another.
  const char* name;
  // Serves twice: it is the text to format in each run, and it is itself the expected output of -m
  // where modern_keeps is set.
  const char* input;
  // Must not be null: it is also what stands in for a null apart, and a std::string is compared
  // with it.
  const char* same_line;  // -m -b -l
  // Null does not skip the -m -b run, it only saves writing the same text twice. It fits rows
  // where no brace moves without -l, such as "int a[] = {"; a row with a function's body spread
  // over lines needs its own text here, since that '{' goes to a line of its own.
  const char* apart;      // -m -b; null: as -m -b -l
  // False makes no claim: -m is then not run for the row, and it does not say that -m changes the
  // input. In the tables here it is true just where same_line repeats the input.
  bool modern_keeps;      // -m leaves the input as it stands
};

// Formats each row's input under both -b sets, compares the outputs with the row's texts, and runs
// -m alone where the row asks for it. The checks are EXPECT and not ASSERT, so a failure ends
// neither the row nor the table, and one run shows every row that differs.
void expect_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // Lasts until the end of this row's iteration, so it also covers the -m check after the inner
    // loop.
    SCOPED_TRACE(row.name);
    // The length is found by scanning for the terminating zero, so a row's text cannot hold a zero
    // byte. The one copy feeds the formatter and output_faults, and is what the -m output is
    // compared with.
    const std::string input = row.input;
    // Pairs each option set with its expected text and settles a null apart here, so the loop
    // below needs no case for it.
    const struct {
      Options options;
      const char* expected;
    } runs[] = {
        {{"-m", "-b", "-l"}, row.same_line},
        {{"-m", "-b"}, row.apart ? row.apart : row.same_line},
    };
    for (const auto& run : runs) {
      // The label is told by the number of options: three is the set with -l, two the one without.
      // Another set added to runs would need a label of its own here, or a failure in it would be
      // reported under one of these two.
      SCOPED_TRACE(run.options.size() == 3 ? "-m -b -l" : "-m -b");
      std::string out = formatted(input, run.options);
      // Compares byte for byte, with indentation, empty lines and the final newline, so a row's
      // text must end as the output does.
      EXPECT_EQ(out, run.expected);
      // An empty string means no fault; otherwise the text returned is printed as the reason. This
      // check does not rest on the row's expected text: an output that agrees with a mistyped
      // expectation passes the line above and still has to pass here. It also runs when that
      // comparison has failed.
      EXPECT_EQ(output_faults(input, out, run.options), "");
    }
    // Stands outside the loop over runs, so -m alone is tried once a row. It needs no
    // output_faults: an output equal to the input cannot differ from it as a program.
    if (row.modern_keeps) {
      EXPECT_EQ(formatted(input, {"-m"}), input);
    }
  }
}

// Sets initializer lists against enums, whose commas are treated differently once they span lines.
// The list row "1, 2," stays one line, while the enum's "a, b," becomes two; the comma in "c =
// f(1, 2)" is inside parentheses and ends no line. The enum's '{' also moves to its own line
// without -l, but only when the enum spans lines.
TEST(InputLines, ListsAndEnums) {
  // The first and last rows hold two kinds of brace at once: without -l the '{' of f's body moves
  // to a line of its own, while those of "{1, 2, 3}", "T{1, {2, 3}}" and "Obj{}" stay where they
  // are. A change to how -b places braces has to keep telling them apart.
  expect_rows({
      {"a braced list's items stay on its line",
       "void f() {\n    std::vector<int> v = {1, 2, 3};\n    g({1, 2}, {3, 4});\n    x = T{1, {2, 3}};\n}\n",
       "void f() {\n    std::vector<int> v = {1, 2, 3};\n    g({1, 2}, {3, 4});\n    x = T{1, {2, 3}};\n}\n",
       "void f()\n{\n    std::vector<int> v = {1, 2, 3};\n    g({1, 2}, {3, 4});\n    x = T{1, {2, 3}};\n}\n",
       true},
      {"a list written one item a line, with a trailing comma, stays so",
       "int a[] = {\n    1,\n    2,\n};\nint b;\n", "int a[] = {\n    1,\n    2,\n};\nint b;\n", nullptr, true},
      {"a list's rows stay rows, and its '}' on the line the input gave it",
       "int a[] = {\n    1, 2,\n    3, 4};\n", "int a[] = {\n    1, 2,\n    3, 4};\n", nullptr, true},
      {"an enum the input wrote on one line stays on it", "enum class Color { red, green, blue };\n",
       "enum class Color { red, green, blue };\n", nullptr, true},
      {"an enum over lines is one enumerator a line", "enum E {\n    a, b,\n    c = f(1, 2),\n};\n",
       "enum E {\n    a,\n    b,\n    c = f(1, 2),\n};\n", "enum E\n{\n    a,\n    b,\n    c = f(1, 2),\n};\n", false},
      {"a list in the call after a call stays on its line with the ')' after it",
       "void f() {\n    a.f()(Obj{});\n    g()(1, T{2, 3});\n}\n", "void f() {\n    a.f()(Obj{});\n    g()(1, T{2, 3});\n}\n",
       "void f()\n{\n    a.f()(Obj{});\n    g()(1, T{2, 3});\n}\n", true},
  });
}

// The '}' of a class's, union's or enum's body keeps what it declares on
// its line, and a compound requirement's its '->' or noexcept; a
// function's body, a namespace's or a block's ends its line.
TEST(InputLines, WhatStaysAfterAClosingBrace) {
  // The last two rows show both directions. "}" and "Color;" on two lines become "} Color;",
  // because the name belongs to the typedef the brace closes; "} int y;" on one line becomes two,
  // because the function is complete at its brace. There -b also adds an empty line before "int
  // y;" and "int w;" at file level, but none before "int v;", which follows a member function
  // inside S.
  expect_rows({
      {"a compound requirement's '->' and noexcept stay after its '}'",
       "template <class T>\nconcept C = requires(T t) {\n    { t.f() } -> std::same_as<int>;\n    { t.g() } noexcept;\n"
       "    {\n        t.h()\n    } noexcept -> X;\n};\n",
       "template <class T>\nconcept C = requires(T t) {\n    { t.f() } -> std::same_as<int>;\n    { t.g() } noexcept;\n"
       "    {\n        t.h()\n    } noexcept -> X;\n};\n",
       "template <class T>\nconcept C = requires(T t)\n{\n    { t.f() } -> std::same_as<int>;\n    { t.g() } noexcept;\n"
       "    {\n        t.h()\n    } noexcept -> X;\n};\n",
       true},
      {"a typedef's name, declarators and a member union's name stay after the '}'",
       "typedef struct {\n    int a;\n} Name;\nstruct B {\n    int x;\n} b, *pb;\nclass C {\n    union {\n        int i;\n"
       "        float f;\n    } u;\n    enum {\n        A,\n        B\n    } e;\n};\n",
       "typedef struct {\n    int a;\n} Name;\nstruct B {\n    int x;\n} b, *pb;\nclass C {\n    union {\n        int i;\n"
       "        float f;\n    } u;\n    enum {\n        A,\n        B\n    } e;\n};\n",
       "typedef struct\n{\n    int a;\n} Name;\nstruct B\n{\n    int x;\n} b, *pb;\nclass C\n{\n    union\n    {\n"
       "        int i;\n        float f;\n    } u;\n    enum\n    {\n        A,\n        B\n    } e;\n};\n",
       true},
      {"a name the input began a line with after the '}' joins it",
       "typedef enum {\n    RED,\n    GREEN\n}\nColor;\n", "typedef enum {\n    RED,\n    GREEN\n} Color;\n",
       "typedef enum\n{\n    RED,\n    GREEN\n} Color;\n", false},
      {"after a function's or a namespace's body the next declaration begins its line",
       "void f() {\n    x();\n} int y;\nnamespace n {\nint z;\n} int w;\nstruct S {\n    void g() {\n        h();\n    } int v;\n};\n",
       "void f() {\n    x();\n}\n\nint y;\nnamespace n {\nint z;\n}\n\nint w;\nstruct S {\n    void g() {\n        h();\n"
       "    }\n    int v;\n};\n",
       "void f()\n{\n    x();\n}\n\nint y;\nnamespace n\n{\nint z;\n}\n\nint w;\nstruct S\n{\n    void g()\n    {\n"
       "        h();\n    }\n    int v;\n};\n",
       false},
  });
}

// What counts is how the input wrote the body. If code follows the '{' on its line, as in "{
// return n_; }" or "{ a();", the body's lines stay and its '{' does not move, even without -l. If
// the '{' ended its line, a function's '{' moves to its own line without -l, but a lambda's does
// not, since it stands in the middle of an expression.
TEST(InputLines, LambdasAndShortBodies) {
  // In the label row, "} break;" is split, and "break;" goes to the level of the label's
  // statements, 8 columns in. Without -l the label's block moves there too: its '{' is at column 8
  // and "g();" at 12, against 4 for "case 1:"; even the short "{ k(); }" leaves its label's line.
  // The last row is the counterpart of the do row: its '}' closes a plain block, so the "while"
  // after it is not drawn up to it with -l.
  expect_rows({
      {"a lambda the input wrote on one line stays on it",
       "void f() {\n    std::sort(v.begin(), v.end(), [](int a, int b) { return a < b; });\n}\n",
       "void f() {\n    std::sort(v.begin(), v.end(), [](int a, int b) { return a < b; });\n}\n",
       "void f()\n{\n    std::sort(v.begin(), v.end(), [](int a, int b) { return a < b; });\n}\n", true},
      {"a longer lambda keeps its '{' on its line, also without -l, and its '}' begins the line of what follows",
       "void f() {\n    g([&](int x) {\n        a += x;\n        b += x;\n    }, y);\n}\n",
       "void f() {\n    g([&](int x) {\n        a += x;\n        b += x;\n    }, y);\n}\n",
       "void f()\n{\n    g([&](int x) {\n        a += x;\n        b += x;\n    }, y);\n}\n", true},
      {"a body the input wrote on one line stays on it",
       "struct S {\n    int size() const { return n_; }\n    void clear() { n_ = 0; m_ = 0; }\n    int n_, m_;\n};\n",
       "struct S {\n    int size() const { return n_; }\n    void clear() { n_ = 0; m_ = 0; }\n    int n_, m_;\n};\n",
       "struct S\n{\n    int size() const { return n_; }\n    void clear() { n_ = 0; m_ = 0; }\n    int n_, m_;\n};\n",
       true},
      {"a body the input began on the '{'s line keeps the input's lines",
       "void f() { a();\n    b(); }\n", "void f() { a();\n    b(); }\n", nullptr, true},
      {"else, catch and a do's while stay after their '}' with -l",
       "void f() {\n    if (a) {\n        x();\n    } else {\n        y();\n    }\n    try {\n        z();\n    } "
       "catch (...) {\n        w();\n    }\n    do {\n        q();\n    } while (x);\n}\n",
       "void f() {\n    if (a) {\n        x();\n    } else {\n        y();\n    }\n    try {\n        z();\n    } "
       "catch (...) {\n        w();\n    }\n    do {\n        q();\n    } while (x);\n}\n",
       "void f()\n{\n    if (a)\n    {\n        x();\n    }\n    else\n    {\n        y();\n    }\n    try\n    {\n"
       "        z();\n    }\n    catch (...)\n    {\n        w();\n    }\n    do\n    {\n        q();\n    }\n"
       "    while (x);\n}\n",
       true},
      {"a block a label opens keeps its '{' on the label's line with -l, also from a line of its own",
       "void f(int x) {\n    switch (x) {\n    case 1: {\n        g();\n        break;\n    }\n    default:\n    {\n"
       "        h();\n    } break;\n    case 2: { k(); }\n    }\n}\n",
       "void f(int x) {\n    switch (x) {\n    case 1: {\n        g();\n        break;\n    }\n    default: {\n"
       "        h();\n    }\n        break;\n    case 2: { k(); }\n    }\n}\n",
       "void f(int x)\n{\n    switch (x)\n    {\n    case 1:\n        {\n            g();\n            break;\n        }\n"
       "    default:\n        {\n            h();\n        }\n        break;\n    case 2:\n        { k(); }\n    }\n}\n",
       false},
      {"a while after a block on a line of its own is a loop of its own",
       "void f() {\n    {\n        x();\n    }\n    while (y) {\n        z();\n    }\n}\n",
       "void f() {\n    {\n        x();\n    }\n    while (y) {\n        z();\n    }\n}\n",
       "void f()\n{\n    {\n        x();\n    }\n    while (y)\n    {\n        z();\n    }\n}\n", true},
  });
}

// A control's substatement without braces keeps the line the input gave
// it: its own, a level in, or the control's.
TEST(InputLines, ControlSubstatements) {
  // Each unbraced level adds 4 columns: the nested row goes 4, 8, 12, 16, and "g();" falls back to
  // 4 once the innermost statement ends all three controls. A block's '{' on its own line stays at
  // the control's level instead. Two substatements do not keep their line: an "if" right after
  // "else" joins it, and a lone ';' joins its head, giving "while (g());". In the last row the
  // "if" in g's body leaves "return 1; return 0; }" on one line, as the input had it; only the
  // empty line between the definitions is new.
  expect_rows({
      {"a substatement on a line of its own keeps it, one on the control's line stays there",
       "int f(int x) {\n    if (x)\n        return 1;\n    if (x) return 2;\n    while (x)\n        x--;\n"
       "    for (;;) g();\n    return 0;\n}\n",
       "int f(int x) {\n    if (x)\n        return 1;\n    if (x) return 2;\n    while (x)\n        x--;\n"
       "    for (;;) g();\n    return 0;\n}\n",
       "int f(int x)\n{\n    if (x)\n        return 1;\n    if (x) return 2;\n    while (x)\n        x--;\n"
       "    for (;;) g();\n    return 0;\n}\n",
       true},
      {"else and do; else if stays one line, also from two",
       "void f() {\n    if (a)\n        b();\n    else if (c)\n        d();\n    else\n        if (e) g();\n"
       "    else\n        h();\n    do\n        i++;\n    while (i < n);\n}\n",
       "void f() {\n    if (a)\n        b();\n    else if (c)\n        d();\n    else if (e) g();\n"
       "    else\n        h();\n    do\n        i++;\n    while (i < n);\n}\n",
       "void f()\n{\n    if (a)\n        b();\n    else if (c)\n        d();\n    else if (e) g();\n"
       "    else\n        h();\n    do\n        i++;\n    while (i < n);\n}\n",
       false},
      {"nested controls each a level deeper",
       "void f() {\n    for (int i = 0; i < n; ++i)\n        for (int j = 0; j < m; ++j)\n            if (a[i][j])\n"
       "                s += a[i][j];\n    g();\n}\n",
       "void f() {\n    for (int i = 0; i < n; ++i)\n        for (int j = 0; j < m; ++j)\n            if (a[i][j])\n"
       "                s += a[i][j];\n    g();\n}\n",
       "void f()\n{\n    for (int i = 0; i < n; ++i)\n        for (int j = 0; j < m; ++j)\n            if (a[i][j])\n"
       "                s += a[i][j];\n    g();\n}\n",
       true},
      {"a comment between the head and the substatement keeps its place",
       "void f() {\n    if (a)  // why\n        b();\n    if (a)\n        // note\n        b();\n"
       "    if (a) /* c */\n        b();\n}\n",
       "void f() {\n    if (a)  // why\n        b();\n    if (a)\n        // note\n        b();\n"
       "    if (a) /* c */\n        b();\n}\n",
       "void f()\n{\n    if (a)  // why\n        b();\n    if (a)\n        // note\n        b();\n"
       "    if (a) /* c */\n        b();\n}\n",
       true},
      {"a block's brace and an empty statement follow the head's rules",
       "void f() {\n    if (a)\n    {\n        b();\n    }\n    while (g())\n        ;\n}\n",
       "void f() {\n    if (a) {\n        b();\n    }\n    while (g());\n}\n",
       "void f()\n{\n    if (a)\n    {\n        b();\n    }\n    while (g());\n}\n", false},
      {"inside a lambda and a body the input wrote on its '{'s line",
       "void f() {\n    auto l = [](int x) {\n        if (x)\n            return 1;\n        return 2;\n    };\n}\n"
       "int g(int x) { if (x)\n        return 1; return 0; }\n",
       "void f() {\n    auto l = [](int x) {\n        if (x)\n            return 1;\n        return 2;\n    };\n}\n\n"
       "int g(int x) { if (x)\n        return 1; return 0; }\n",
       "void f()\n{\n    auto l = [](int x) {\n        if (x)\n            return 1;\n        return 2;\n    };\n}\n\n"
       "int g(int x) { if (x)\n        return 1; return 0; }\n",
       false},
  });
}

// A declaration's name, or more of its specifiers, that the input began on
// a line of its own after a line of specifiers keeps that line, at the
// declaration's level; other lines of a declaration or statement join.
TEST(InputLines, DeclaratorLines) {
  // The kept name is at the declaration's own level, column 0 at file level and 4 in a class, and
  // not at a continuation's indentation. Names here also begin with '~' or are qualified, as
  // "A<T>::get", so the rule cannot rest on a plain identifier followed by '('. The last row is
  // the limit: in a function's body "int" and "x = 1;" become one line.
  expect_rows({
      {"a return type on a line of its own keeps it",
       "static int\nfoo(int x) {\n    return x;\n}\n", "static int\nfoo(int x) {\n    return x;\n}\n",
       "static int\nfoo(int x)\n{\n    return x;\n}\n", true},
      {"after a template head and inline, before a qualified name",
       "template <class T>\ninline T\nA<T>::get() const;\nstd::string\nname();\n",
       "template <class T>\ninline T\nA<T>::get() const;\nstd::string\nname();\n", nullptr, true},
      {"in a class, a destructor after virtual, and after a macro's specifiers",
       "class A {\n    static bool\n    g();\n    virtual\n    ~A();\n};\n\nU_CAPI int32_t U_EXPORT2\nu_f(const char* s);\n",
       "class A {\n    static bool\n    g();\n    virtual\n    ~A();\n};\n\nU_CAPI int32_t U_EXPORT2\nu_f(const char* s);\n",
       "class A\n{\n    static bool\n    g();\n    virtual\n    ~A();\n};\n\nU_CAPI int32_t U_EXPORT2\nu_f(const char* s);\n",
       true},
      {"a declaration in a function's body joins", "void f() {\n    int\n        x = 1;\n}\n",
       "void f() {\n    int x = 1;\n}\n", "void f()\n{\n    int x = 1;\n}\n", false},
  });
}

// Commas appear here in four roles, in template lists, constructor initializers, declarators and
// the comma operator of "a = 1, b = 2;", and none of them starts a line. Template heads do the
// opposite: the '>' that closes the outermost one ends the line even where the input went on, also
// for the empty "template <>", while the '>' of a "template <class>" inside the list does not.
TEST(InputLines, CommasAndTemplateHeads) {
  // In the second row the class's '{' moves to its own line without -l, but the empty "{}" after
  // "y_(0)" stays, as a body the input wrote on one line. The kept ':' lines are 4 columns in from
  // what they belong to: column 4 for the class's bases, 8 for the member constructor's
  // initializers. The requires clause gets no such step and goes from column 4 to 0.
  expect_rows({
      {"commas part no template list, declaration or constructor's initializers",
       "template <typename T, typename... Args>\nclass Writer {\n    Writer(WritableFile* dest) : dest_(dest), "
       "block_offset_(0) {\n        int a, b;\n        a = 1, b = 2;\n    }\n};\n",
       "template <typename T, typename... Args>\nclass Writer {\n    Writer(WritableFile* dest) : dest_(dest), "
       "block_offset_(0) {\n        int a, b;\n        a = 1, b = 2;\n    }\n};\n",
       "template <typename T, typename... Args>\nclass Writer\n{\n    Writer(WritableFile* dest) : dest_(dest), "
       "block_offset_(0)\n    {\n        int a, b;\n        a = 1, b = 2;\n    }\n};\n",
       true},
      {"a class's bases and a constructor's initializers the input began a line with keep it",
       "class A\n    : public B {\n    A(int x)\n        : x_(x), y_(0) {}\n    A() : x_(0) {}\n    int x_, y_;\n};\n",
       "class A\n    : public B {\n    A(int x)\n        : x_(x), y_(0) {}\n    A() : x_(0) {}\n    int x_, y_;\n};\n",
       "class A\n    : public B\n{\n    A(int x)\n        : x_(x), y_(0) {}\n    A() : x_(0) {}\n    int x_, y_;\n};\n",
       true},
      {"the outermost template head ends its line, an inner one does not",
       "template <template <class> class TT> void g();\ntemplate <> struct H<int>;\n",
       "template <template <class> class TT>\nvoid g();\ntemplate <>\nstruct H<int>;\n", nullptr, false},
      {"a requires clause the input ended with its line keeps a line at the head's level",
       "template <class T>\n    requires C<T>\nvoid h(T);\n", "template <class T>\nrequires C<T>\nvoid h(T);\n",
       nullptr, false},
      {"a member template's head inside a class",
       "struct S {\n    template <class T> T get() const;\n};\n",
       "struct S {\n    template <class T>\n    T get() const;\n};\n",
       "struct S\n{\n    template <class T>\n    T get() const;\n};\n", false},
  });
}

// A line the input ended where a long line may be broken goes on at the
// continuation's indentation, at any bracket depth; one the input ended
// elsewhere in a statement joins.
TEST(InputLines, LongLinePlaces) {
  // The input's alignment under a bracket is dropped and only the break is kept: "int b" goes from
  // column 6 to 4 and "h(b," from 13 to 8. "c" goes from 15 to 12, one step more for the nested
  // call. Which side of a token the break is on matters: after '=' it stays, before '=' it joins;
  // after '?' and before ':' or "<<" it stays, before '+' or right after '(' it joins. A ',' is a
  // place in call arguments but not in the attribute of the last row.
  expect_rows({
      {"wrapped call arguments and parameters",
       "int f(int a,\n      int b) {\n    return g(a,\n             h(b,\n               c));\n}\n",
       "int f(int a,\n    int b) {\n    return g(a,\n        h(b,\n            c));\n}\n",
       "int f(int a,\n    int b)\n{\n    return g(a,\n        h(b,\n            c));\n}\n", false},
      {"template arguments and declarators after a ','",
       "std::map<int,\n         std::string> m;\nint a,\n    b;\n", "std::map<int,\n    std::string> m;\nint a,\n    b;\n",
       nullptr, false},
      {"a condition broken after '&&' and a line broken after '='",
       "void f() {\n    if (a.ok() &&\n        b > 0)\n        g();\n    int x =\n        compute(1, 2);\n}\n",
       "void f() {\n    if (a.ok() &&\n        b > 0)\n        g();\n    int x =\n        compute(1, 2);\n}\n",
       "void f()\n{\n    if (a.ok() &&\n        b > 0)\n        g();\n    int x =\n        compute(1, 2);\n}\n",
       true},
      {"before a shift in a chain, at a conditional's parts and after a for's ';'",
       "void f() {\n    std::cout << a\n              << b;\n    x = c ?\n        d\n        : e;\n    for (int i = 0;\n         i < n; ++i)\n        g(i);\n}\n",
       "void f() {\n    std::cout << a\n        << b;\n    x = c ?\n        d\n        : e;\n    for (int i = 0;\n        i < n; ++i)\n        g(i);\n}\n",
       "void f()\n{\n    std::cout << a\n        << b;\n    x = c ?\n        d\n        : e;\n    for (int i = 0;\n        i < n; ++i)\n        g(i);\n}\n",
       false},
      {"lines the input broke where no place is join",
       "void f() {\n    foo(\n        a, b);\n    y = a\n        + b;\n    x\n        = 1;\n}\n",
       "void f() {\n    foo(a, b);\n    y = a + b;\n    x = 1;\n}\n", "void f()\n{\n    foo(a, b);\n    y = a + b;\n    x = 1;\n}\n",
       false},
      {"inside an attribute that begins its line the lines join",
       "[[nodiscard,\n  deprecated]]\nint f();\n", "[[nodiscard, deprecated]]\nint f();\n", nullptr, false},
  });
}

// Empty lines come from two sources here: those of the input, where a run of three shrinks to one,
// and those -b adds after a body at file level. "int b;" and "int c;" get none between them, since
// neither source applies.
TEST(InputLines, ParagraphsCommentsAndMacroLines) {
  // A comment moves with the code before it: without -l the '{' takes "// why" along to its new
  // line, and the empty line -b adds after a '}' goes behind "// namespace ns", not between the
  // two. "Q_OBJECT" has no ';' to end it, so the input's line break is all that parts it from the
  // macro use after it.
  expect_rows({
      {"an empty line stays one, a run of them too", "int a;\n\n\n\nint b;\nint c;\n#include <x>\n\nint d;\n",
       "int a;\n\nint b;\nint c;\n#include <x>\n\nint d;\n", nullptr, false},
      {"an empty line inside a block and after a line comment",
       "void f() {\n    a();\n\n    // then\n    b();  // this\n\n    c();\n}\n",
       "void f() {\n    a();\n\n    // then\n    b();  // this\n\n    c();\n}\n",
       "void f()\n{\n    a();\n\n    // then\n    b();  // this\n\n    c();\n}\n", true},
      {"a comment after code stays after it, one on a line of its own begins one",
       "struct S {\n    int size() const { return n_; }\n    // own line\n    int n_;  // trailing\n};\n",
       "struct S {\n    int size() const { return n_; }\n    // own line\n    int n_;  // trailing\n};\n",
       "struct S\n{\n    int size() const { return n_; }\n    // own line\n    int n_;  // trailing\n};\n", true},
      {"a trailing comment after '}' stays on its line, before -b's empty line",
       "namespace ns {\nint x;\n}  // namespace ns\nvoid f() {\n    x();\n}  // f\nint y;\n",
       "namespace ns {\nint x;\n}  // namespace ns\n\nvoid f() {\n    x();\n}  // f\n\nint y;\n",
       "namespace ns\n{\nint x;\n}  // namespace ns\n\nvoid f()\n{\n    x();\n}  // f\n\nint y;\n", false},
      {"a comment after a '{' stays on its line", "void f() {  // why\n    x();\n}\n",
       "void f() {  // why\n    x();\n}\n", "void f()\n{  // why\n    x();\n}\n", true},
      {"a block comment with code after it on its line keeps its line",
       "void f() {\n    g(1, /* flag */ true);\n    /* c */ h();\n}\n", "void f() {\n    g(1, /* flag */ true);\n    /* c */ h();\n}\n",
       "void f()\n{\n    g(1, /* flag */ true);\n    /* c */ h();\n}\n", true},
      {"macro uses on lines of their own stay there",
       "class A {\n    Q_OBJECT\n    DISALLOW_COPY_AND_ASSIGN(A)\n\npublic:\n    int x;\n};\n",
       "class A {\n    Q_OBJECT\n    DISALLOW_COPY_AND_ASSIGN(A)\n\npublic:\n    int x;\n};\n",
       "class A\n{\n    Q_OBJECT\n    DISALLOW_COPY_AND_ASSIGN(A)\n\npublic:\n    int x;\n};\n", true},
  });
}

}  // namespace
