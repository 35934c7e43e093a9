// The -m layout of today's C++: its conventions as a table of rows, each
// laid out with -m and with -m -b -l; the readings the input decides; the
// braced lists, the indentation, and the file's habits. Every output is
// checked to be a fixed point, with no line ending in a blank, and the same
// program by clang's lexer where clang is installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/format.h"
#include "support/same_program.h"

namespace {

using Options = std::vector<std::string>;

// A line end and the indentation after it read as one blank: -m -b -l's
// lines of a one-line row, joined back.
std::string joined_lines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '\n') {
      out += text[i];
      continue;
    }
    while (i + 1 < text.size() && text[i + 1] == ' ') i++;
    if (i + 1 < text.size()) out += ' ';
  }
  return out;
}

// Each input alone in a file: its -m output, and its -m -b -l output with
// the lines joined (null: the -m output). The two differ where -m keeps the
// input's form, as the file's first uses of a habit or as the input decides;
// -b and -x read no habit and write the forms of this table.
struct Row {
  const char* input;
  const char* modern;
  const char* reformatted;
};

void expect_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    std::string input = std::string(row.input) + "\n";
    std::string modern = formatted(input, {"-m"});
    EXPECT_EQ(modern, std::string(row.modern) + "\n");
    EXPECT_EQ(output_faults(input, modern, {"-m"}), "");
    std::string reformatted = formatted(input, {"-m", "-b", "-l"});
    EXPECT_EQ(joined_lines(reformatted), row.reformatted ? row.reformatted : row.modern);
    EXPECT_EQ(output_faults(input, reformatted, {"-m", "-b", "-l"}), "");
  }
}

TEST(ModernConventions, TodaysCppAsItIsWritten) {
  expect_rows({
      // '::' tight on both sides
      {"std :: string s ;", "std::string s;", nullptr},
      {"::f ();", "::f();", nullptr},
      {"return ::f ();", "return ::f();", nullptr},
      {"A :: B :: c;", "A::B::c;", nullptr},
      {"A<B> :: c;", "A<B>::c;", nullptr},
      // member access
      {"a . b;", "a.b;", nullptr},
      {"p -> q;", "p->q;", nullptr},
      {"s .* pm;", "s.*pm;", nullptr},
      {"p ->* pm;", "p->*pm;", nullptr},
      {"f () . g ();", "f().g();", nullptr},
      {"a [i] . b;", "a[i].b;", nullptr},
      {"x . template f<T> ();", "x.template f<T>();", nullptr},
      // a name, ')', ']' or '>' before '('
      {"f (x, y);", "f(x, y);", nullptr},
      {"int f (int x) {}", "int f(int x) {}", nullptr},
      {"FOO (x);", "FOO(x);", nullptr},
      {"T (x);", "T(x);", nullptr},
      {"operator bool ();", "operator bool();", nullptr},
      {"g<T> (x);", "g<T>(x);", nullptr},
      // control and other keywords before '(': one blank
      {"if(x) y;", "if (x) y;", nullptr},
      {"for(;;) y;", "for (;;) y;", nullptr},
      {"while(x) y;", "while (x) y;", nullptr},
      {"switch(x) {}", "switch (x) {}", nullptr},
      {"catch(...) {}", "catch (...) {}", nullptr},
      {"return(x);", "return (x);", nullptr},
      {"void (*fp)();", "void (*fp)();", nullptr},
      {"for (int i = 0 ; ; ++ i) y;", "for (int i = 0;; ++i) y;", nullptr},
      // the keywords that take '(' tight
      {"sizeof (T);", "sizeof(T);", nullptr},
      {"alignof (T);", "alignof(T);", nullptr},
      {"alignas (16) int x;", "alignas(16) int x;", nullptr},
      {"decltype (auto) x = y;", "decltype(auto) x = y;", nullptr},
      {"void f() noexcept (noexcept (x));", "void f() noexcept(noexcept(x));", nullptr},
      {"typeid (x);", "typeid(x);", nullptr},
      {"static_assert (x);", "static_assert(x);", nullptr},
      {"explicit (true) S();", "explicit(true) S();", nullptr},
      {"sizeof ... (Ts);", "sizeof...(Ts);", nullptr},
      // subscripts and new, delete
      {"a [i];", "a[i];", nullptr},
      {"int a [3];", "int a[3];", nullptr},
      {"new int [n];", "new int[n];", nullptr},
      {"delete [] p;", "delete[] p;", nullptr},
      {"new (buf) T (1);", "new (buf) T(1);", nullptr},
      // prefix operators where an operand begins
      {"return - 1;", "return -1;", nullptr},
      {"x = ! x;", "x = !x;", nullptr},
      {"x = ~ x;", "x = ~x;", nullptr},
      {"* p = 1;", "*p = 1;", nullptr},
      {"f (& x);", "f (&x);", nullptr},
      {"++ i;", "++i;", nullptr},
      {"-- i;", "--i;", nullptr},
      {"if (x) * p = 1;", "if (x) *p = 1;", nullptr},
      {"A<-1> a;", "A<-1> a;", nullptr},
      {"sizeof * p;", "sizeof *p;", nullptr},
      // postfix, and '~' of a destructor
      {"i ++;", "i++;", nullptr},
      {"virtual ~ T ();", "virtual ~T();", nullptr},
      {"T :: ~ T () {}", "T::~T() {}", nullptr},
      // binary and assignment operators
      {"x = a+b;", "x = a + b;", nullptr},
      {"a=b;", "a = b;", nullptr},
      {"x = a&&b;", "x = a && b;", nullptr},
      {"x = a<=>b;", "x = a <=> b;", nullptr},
      {"a<<b;", "a << b;", nullptr},
      {"x = a?b:c;", "x = a ? b : c;", nullptr},
      {"x+=1;", "x += 1;", nullptr},
      {"x = a>b;", "x = a > b;", nullptr},
      {"x = y>>2;", "x = y >> 2;", nullptr},
      // template heads: their habit aside, 'template <'
      {"template<typename T> void f();", "template<typename T> void f();", "template <typename T> void f();"},
      {"template<> void f();", "template<> void f();", "template <> void f();"},
      {"template< class T, int N > void f();", "template<class T, int N> void f();", "template <class T, int N> void f();"},
      // template lists after a name, 'template' or a cast
      {"std :: map<K, std :: vector< V >> m;", "std::map<K, std::vector<V>> m;", nullptr},
      {"x = static_cast < int > (y);", "x = static_cast<int>(y);", nullptr},
      {"std::function<void (int)> f;", "std::function<void(int)> f;", nullptr},
      // operator functions
      {"bool operator == (const T&);", "bool operator==(const T&);", nullptr},
      {"void operator () ();", "void operator()();", nullptr},
      {"auto operator <=> (const T&) const;", "auto operator<=>(const T&) const;", nullptr},
      {"void* operator new [] (size_t n);", "void* operator new[](size_t n);", nullptr},
      {"bool operator< (const A&);", "bool operator<(const A&);", nullptr},
      {"T* operator-> ();", "T* operator->();", nullptr},
      {"operator T* ();", "operator T*();", nullptr},
      // a block on one line; lambdas; attributes
      {"int f() { return x; }", "int f() { return x; }", nullptr},
      {"auto l = [ & ] ( int x ) { return x; };", "auto l = [&]( int x ) { return x; };", "auto l = [&](int x) { return x; };"},
      {"auto l = [ this ] () { g(); };", "auto l = [this]() { g(); };", nullptr},
      {"auto l = [ = , & y ] () {};", "auto l = [=, &y]() {};", nullptr},
      {"auto l = [] <class T> (T x) {};", "auto l = []<class T>(T x) {};", nullptr},
      {"[[ nodiscard ]] int f();", "[[nodiscard]] int f();", nullptr},
      {"if (x) [[ likely ]] y();", "if (x) [[likely]] y();", nullptr},
      {"[[ using gnu : cold ]] void f();", "[[using gnu: cold]] void f();", nullptr},
      // packs
      {"template <typename ... Ts> void f();", "template <typename... Ts> void f();", nullptr},
      {"g (f (args) ...);", "g(f(args)...);", nullptr},
      {"f (args ...);", "f(args...);", nullptr},
      {"return ( ... + xs );", "return ( ... + xs );", "return (... + xs);"},
      {"using Ts :: operator () ...;", "using Ts::operator()...;", nullptr},
      {"int printf (const char *, ...);", "int printf(const char *, ...);", nullptr},
      // colons
      {"for (auto x : xs) y;", "for (auto x : xs) y;", nullptr},
      {"class A : public B {};", "class A : public B {};", nullptr},
      {"enum class E : std :: uint8_t {};", "enum class E : std::uint8_t {};", nullptr},
      {"A () : x (1) {}", "A() : x(1) {}", nullptr},
      {"struct S { int x : 3; };", "struct S { int x : 3; };", nullptr},
      {"auto [a, b] = p;", "auto [a, b] = p;", nullptr},
      // separators and brackets: their habit aside, tight
      {"x ; y ,z;", "x; y, z;", nullptr},
      {"f ( x );", "f( x );", "f(x);"},
      {"a [ x ];", "a[x];", nullptr},
      // function types and pointers
      {"void (* fp) (int);", "void (*fp)(int);", nullptr},
      {"using F = void (*) (int);", "using F = void (*)(int);", nullptr},
      {"int (& arr) [3] = a;", "int (&arr)[3] = a;", nullptr},
      {"R (C :: * pm) (int);", "R (C::*pm)(int);", nullptr},
      // coroutines, throw, if constexpr, requires; '>' inside parentheses is a comparison
      {"co_await x;", "co_await x;", nullptr},
      {"co_return x;", "co_return x;", nullptr},
      {"throw x;", "throw x;", nullptr},
      {"if constexpr (x) y;", "if constexpr (x) y;", nullptr},
      {"requires (T x) { x; };", "requires(T x) { x; };", nullptr},
      {"template <class T> requires C< T > void f();", "template <class T> requires C<T> void f();", nullptr},
      {"x< (N > 0) > y;", "x<(N > 0)> y;", nullptr},
  });
}

// Whole files in one option set: the output exactly, and the checks of
// every output.
struct FileCase {
  const char* name;
  const char* input;
  Options options;
  const char* expected;
};

void expect_files(const std::vector<FileCase>& cases) {
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = formatted(c.input, c.options);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(output_faults(c.input, out, c.options), "");
  }
}

// Where two readings look alike, the input's blanks decide, so that good
// code stays as its author wrote it.
TEST(ModernConventions, TheInputDecides) {
  expect_files({
      {"in a function, a '<' after a name and a blank is a comparison",
       "void f() {\n    f < T > (x);\n    x = a<b;\n}\n", {"-m"},
       "void f() {\n    f < T > (x);\n    x = a<b;\n}\n"},
      {"the side of '*' and '&' the input wrote tight stays tight",
       "T* p;\nT *q;\nconst T &x = y;\nint& r = s;\n", {"-m"}, "T* p;\nT *q;\nconst T &x = y;\nint& r = s;\n"},
      {"blanks on both sides after '>' are a conjunction; with no habit, the binary reading",
       "void f() {\n    b = C<T> && D<T>;\n    a * b;\n}\n", {"-m"},
       "void f() {\n    b = C<T> && D<T>;\n    a * b;\n}\n"},
      {"with no habit a type keyword's '*' goes left, which is a use of the habit to the next run",
       "void f() {\n    int * p;\n    a * b;\n}\n", {"-m"}, "void f() {\n    int* p;\n    a* b;\n}\n"},
      {"a '(' before '*' after a name: a declarator or a call, by the input's blank",
       "void f() {\n    g (*p);\n    g(*q);\n    R (*h)(int);\n}\n", {"-m"},
       "void f() {\n    g (*p);\n    g(*q);\n    R (*h)(int);\n}\n"},
      {"after a cast's or an operand's ')', the input's blanks",
       "void f() {\n    x = (int) - y;\n    x = (int)-y;\n    p = (char *)&buf;\n    n = (a) - b;\n    (void)x;\n}\n",
       {"-m"},
       "void f() {\n    x = (int) - y;\n    x = (int)-y;\n    p = (char *)&buf;\n    n = (a) - b;\n    (void)x;\n}\n"},
      {"a trailing return type's '->'",
       "auto f() -> int;\nauto g() ->int;\nauto l = [](int x) -> bool { return x; };\nS(const char *) -> S<std::string>;\n",
       {"-m"},
       "auto f() -> int;\nauto g() ->int;\nauto l = [](int x) -> bool { return x; };\nS(const char *) -> S<std::string>;\n"},
      {"a block comment with code after it keeps the input's blanks on both sides",
       "f(/*flag=*/true, nullptr /* p */);\ng( /* a */x);\n", {"-m"}, "f(/*flag=*/true, nullptr /* p */);\ng( /* a */x);\n"},
      {"a trailing comment keeps its gap, or its alignment with the one above",
       "int a;    // one\nint bcd;  // two\nint e; // three\nint fg;      // four\n", {"-m"},
       "int a;    // one\nint bcd;  // two\nint e; // three\nint fg;      // four\n"},
      {"a comment aligned with the one above stays so when the code before it moves",
       "int  a;    // one\nint b  ;   // two\n", {"-m"}, "int a;    // one\nint b;    // two\n"},
  });
}

// The keywords and members the layout reads in the middle of a
// statement, whose notes the tokens after them read: a member's '->' or a
// trailing return type's, decltype's ')', else's and do's substatement,
// the control parens, a class key's head and enum class.
TEST(ModernConventions, KeywordsAndMembersMidStatement) {
  expect_files({
      {"'->' after a subscript, in an expression or after a name is a member's; after a call's ')' that "
       "begins a statement, the input's blank decides",
       "void f() {\n    a[i] -> y;\n    g() -> x;\n    g()->x;\n    x = g() -> y;\n    x = p -> q -> r;\n}\n"
       "auto h() -> int;\n",
       {"-m"},
       "void f() {\n    a[i]->y;\n    g() -> x;\n    g()->x;\n    x = g()->y;\n    x = p->q->r;\n}\n"
       "auto h() -> int;\n"},
      {"decltype's ')' ends a type, so '::' after it is tight; sizeof's is an operand",
       "n = decltype(x) :: type(1);\nm = sizeof(x) * 2;\n", {"-m"},
       "n = decltype(x)::type(1);\nm = sizeof(x) * 2;\n"},
      {"else's and do's substatement a level in; a blank before a control paren; switch's labels",
       "void f() {\nif(a) x();\nelse\ny();\ndo\nz();\nwhile(b);\nswitch(c) {\ncase 1: break;\n}\n}\n", {"-m"},
       "void f() {\n    if (a) x();\n    else\n        y();\n    do\n        z();\n    while (b);\n    switch (c) {\n"
       "    case 1: break;\n    }\n}\n"},
      {"a class key after typedef opens a class's body; enum class is one head",
       "typedef struct {\nint x;\n} S;\nvoid f() { enum class E { a }; }\n", {"-m"},
       "typedef struct {\n    int x;\n} S;\nvoid f() { enum class E { a }; }\n"},
  });
}

// Past the 64 open brackets the layout keeps, each reads as neutral: what
// stands inside is tight, and its closers close nothing but their depth.
// The line passes column 80 but is not broken: no place past the stack is
// held (its brackets share one record, whose level a break would not move
// as a second run reads it), and after the '=' what moved to the next line
// would pass column 80 there. -x breaks no line.
TEST(ModernConventions, PastTheBracketStack) {
  std::string open(66, '('), close(66, ')');
  std::string input = "x = " + open + "a [i] + p -> q" + close + ";\nint y;\n";
  struct {
    Options options;
    std::string expected;
  } cases[] = {
      {{"-m"}, "x = " + open + "a[i] + p->q" + close + ";\nint y;\n"},
      {{"-m", "-b"}, "x = " + open + "a[i] + p->q" + close + ";\nint y;\n"},
      {{"-m", "-i8"}, "x = " + open + "a[i] + p->q" + close + ";\nint y;\n"},
      {{"-m", "-x"}, "x=" + open + "a[i]+p->q" + close + ";\nint y;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.back());
    std::string out = formatted(input, c.options);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(output_faults(input, out, c.options), "");
  }
}

// A '{' opens a braced list after '=', return, '(', ',', or a name or '>'
// written tight before it; after a class head, final or a trailing return
// type it opens a block. With no habit a list is written {1, 2}, an empty
// one {}.
TEST(ModernConventions, BracedLists) {
  expect_files({
      {"lists and blocks",
       "void f() {\n    x = T{0};\n    y = std::vector<int>{1,2};\n    p = new int[3]{1,2,3};\n    g({1,2});\n"
       "    struct S {int x;};\n}\nstruct B final {int y;};\nauto f() -> T {return {};}\nint a[] = {1,2};\n",
       {"-m"},
       "void f() {\n    x = T{0};\n    y = std::vector<int>{1, 2};\n    p = new int[3]{1, 2, 3};\n    g({1, 2});\n"
       "    struct S { int x; };\n}\nstruct B final { int y; };\nauto f() -> T { return {}; }\nint a[] = {1, 2};\n"},
      {"with -b a list's '{' stays on its line", "x = T{\n1};\nint a[] = {\n1\n};\n", {"-m", "-b", "-l"},
       "x = T{\n    1};\nint a[] = {\n    1\n};\n"},
      {"a name before '{' in the call after a call is a list's; after a declarator, a macro's before the body",
       "void f() {\n    a.f()(Obj{});\n    f()(1, T{2});\n}\nvoid g() FOO {x();}\n", {"-m"},
       "void f() {\n    a.f()(Obj{});\n    f()(1, T{2});\n}\nvoid g() FOO { x(); }\n"},
      {"designators after a ',' are parted from it", "S s = {.a = 1,.b = f(1,2),.c{3}};\ng({.x = 1 , .y = 2});\n",
       {"-m"}, "S s = {.a = 1, .b = f(1, 2), .c{3}};\ng({.x = 1, .y = 2});\n"},
  });
}

TEST(ModernConventions, Indentation) {
  expect_files({
      {"lambdas' and lists' bodies a level in from their line, macro lines no continuations, comments at the code's level",
       "void f() {\nauto l = [](int x) {\nreturn x;\n};\ng(1, [](int y) {\nreturn y;\n});\nint a[] = {\n1, 2,\n3,\n};\n"
       "U_NAMESPACE_BEGIN\nint z;\nFOO(x)\nint w;\n        // says why\nh();\n}\n",
       {"-m"},
       "void f() {\n    auto l = [](int x) {\n        return x;\n    };\n    g(1, [](int y) {\n        return y;\n    });\n"
       "    int a[] = {\n        1, 2,\n        3,\n    };\n    U_NAMESPACE_BEGIN\n    int z;\n    FOO(x)\n    int w;\n"
       "    // says why\n    h();\n}\n"},
      {"with -b a lambda's or list's '}' keeps what follows it on its line",
       "void f() {\ng([](int x) {\nreturn x;\n});\nauto l = [] {\nreturn 1; }();\nx = T{\n1\n} + 1;\n}\n",
       {"-m", "-b", "-l"},
       "void f() {\n    g([](int x) {\n        return x;\n    });\n    auto l = [] {\n        return 1;\n    }();\n"
       "    x = T{\n        1\n    } + 1;\n}\n"},
      {"without habits: namespace bodies not indented, case at its switch's level, access labels a level out, "
       "the line after a template head at the head's level",
       "namespace n {\n    int x;\nclass A {\n    public:\n        int a;\n};\n}\nvoid f() {\n    switch (a) {\n"
       "        case 1: x();\n    }\n}\ntemplate <class T>\n    void g();\n",
       {"-m", "-b", "-l"},
       "namespace n {\nint x;\nclass A {\npublic:\n    int a;\n};\n}\n\nvoid f() {\n    switch (a) {\n    case 1:\n"
       "        x();\n    }\n}\n\ntemplate <class T>\nvoid g();\n"},
  });
}

// The first five uses of a choice in the file are written as they stand;
// their majority is the habit for the rest.
TEST(ModernConventions, TheFilesHabits) {
  expect_files({
      {"blanks inside parentheses",
       "void a( int x );\nvoid b( int y );\nvoid c(int z);\nvoid d( int w );\nvoid e(int v);\nvoid f(int u);\n"
       "void g(int t);\n",
       {"-m"},
       "void a( int x );\nvoid b( int y );\nvoid c(int z);\nvoid d( int w );\nvoid e(int v);\nvoid f( int u );\n"
       "void g( int t );\n"},
      {"template<",
       "template<class A> void a();\ntemplate<class B> void b();\ntemplate <class C> void c();\n"
       "template<class D> void d();\ntemplate<class E> void e();\ntemplate <class F> void f();\n",
       {"-m"},
       "template<class A> void a();\ntemplate<class B> void b();\ntemplate <class C> void c();\n"
       "template<class D> void d();\ntemplate<class E> void e();\ntemplate<class F> void f();\n"},
      {"the side of '*' in declarations",
       "int* a;\nint *b;\nint *c;\nint *d;\nint *e;\nvoid f() {\n    int * p = q;\n    char*r;\n}\n", {"-m"},
       "int* a;\nint *b;\nint *c;\nint *d;\nint *e;\nvoid f() {\n    int *p = q;\n    char *r;\n}\n"},
      {"blanks inside braced lists, and an empty one's",
       "int a[] = { 1 };\nint b[] = { 2 };\nint c[] = {3};\nint d[] = { 4 };\nint e[] = { 5 };\nint f[] = {6};\n"
       "int g[] = { };\nint h[] = {};\n",
       {"-m"},
       "int a[] = { 1 };\nint b[] = { 2 };\nint c[] = {3};\nint d[] = { 4 };\nint e[] = { 5 };\nint f[] = { 6 };\n"
       "int g[] = { };\nint h[] = {};\n"},
      {"namespace bodies indented",
       "namespace a {\n    int x;\n}\nnamespace b {\n    int y;\n}\nnamespace c {\nint z;\n}\nnamespace d {\n    int w;\n}\n"
       "namespace e {\n    int v;\n}\nnamespace f {\nint u;\n}\n",
       {"-m"},
       "namespace a {\n    int x;\n}\nnamespace b {\n    int y;\n}\nnamespace c {\nint z;\n}\nnamespace d {\n    int w;\n}\n"
       "namespace e {\n    int v;\n}\nnamespace f {\n    int u;\n}\n"},
      {"case labels a level in from their switch",
       "void f() {\n    switch (a) {\n        case 1: x();\n    }\n    switch (b) {\n    case 2: y();\n    }\n"
       "    switch (c) {\n        case 3: z();\n    }\n    switch (d) {\n        case 4: w();\n    }\n"
       "    switch (e) {\n        case 5: v();\n    }\n    switch (f) {\n    case 6: u();\n    }\n}\n",
       {"-m"},
       "void f() {\n    switch (a) {\n        case 1: x();\n    }\n    switch (b) {\n    case 2: y();\n    }\n"
       "    switch (c) {\n        case 3: z();\n    }\n    switch (d) {\n        case 4: w();\n    }\n"
       "    switch (e) {\n        case 5: v();\n    }\n    switch (f) {\n        case 6: u();\n    }\n}\n"},
      // The braces' and colons' habits read a line's input column against
      // the line where the statement began; after code on that line (a '{'
      // before it) the output moves the statement, and no vote is taken.
      {"a block after a statement begun after code on its line", "void f() { g(x)\n{\ny();\n}\n}\n", {"-m"},
       "void f() { g(x)\n    {\n        y();\n    }\n}\n"},
      {"an initializer colon after a declaration begun after code", "struct S { S()\n: x(1) {} };\n", {"-m"},
       "struct S { S()\n        : x(1) {} };\n"},
      {"access labels half a level in",
       "class A {\n  public:\n    int a;\n};\nclass B {\n  public:\n    int b;\n};\nclass C {\npublic:\n    int c;\n};\n"
       "class D {\n  public:\n    int d;\n};\nclass E {\n  public:\n    int e;\n};\nclass F {\npublic:\n    int f;\n};\n",
       {"-m"},
       "class A {\n  public:\n    int a;\n};\nclass B {\n  public:\n    int b;\n};\nclass C {\npublic:\n    int c;\n};\n"
       "class D {\n  public:\n    int d;\n};\nclass E {\n  public:\n    int e;\n};\nclass F {\n  public:\n    int f;\n};\n"},
  });
}

}  // namespace
