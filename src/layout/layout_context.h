// The -m layout's record: what its spacing and indentation rules know of
// the code before the current token. It is bounded: a stack of open
// brackets of fixed depth, a few flags for the statement under way, and a
// few counters for the file's habits; memory never grows with the input.
#ifndef PLIM_LAYOUT_LAYOUT_CONTEXT_H
#define PLIM_LAYOUT_LAYOUT_CONTEXT_H

#include <cstdint>

// Open brackets kept; deeper ones are counted and read as neutral.
enum { LAYOUT_STACK_DEPTH = 64 };
enum { LAYOUT_BRACKET_FILE = 0, LAYOUT_BRACKET_BEYOND = LAYOUT_STACK_DEPTH + 1 };

// What a token is to the -m rules: its kind refined by its text and by the
// context. A bracket's sort says which bracket; its role says what it is.
enum Sort : uint8_t {
  SORT_NONE,            // nothing before: the file's start, or a directive
  SORT_NAME,            // a name, this, true, false, nullptr
  SORT_NUMBER,
  SORT_LITERAL,         // a string or character literal
  SORT_TYPE_KEYWORD,    // int, char, void, auto ...: a type
  SORT_CV,              // const, volatile
  SORT_CONTROL,         // if, for, while, switch, catch
  SORT_PREFIX_KEYWORD,  // return, throw, co_return, co_yield, co_await, case: an operand follows
  SORT_TIGHT_KEYWORD,   // sizeof, alignof, alignas, decltype, noexcept, typeid, static_assert, explicit
  SORT_CAST,            // static_cast and the other *_cast: a template list follows
  SORT_OPERATOR_KEYWORD,  // operator
  SORT_TEMPLATE,        // template
  SORT_CLASS_KEY,       // class, struct, union, enum
  SORT_NAMESPACE,       // namespace
  SORT_ACCESS,          // public, private, protected
  SORT_DEFAULT,         // default
  SORT_NEW,             // new
  SORT_DELETE,          // delete
  SORT_BLOCK_KEYWORD,   // else, do, try: a statement or block follows
  SORT_TRAILING,        // override, final, mutable
  SORT_REQUIRES,        // requires
  SORT_TYPENAME,        // typename
  SORT_EXTERN,          // extern
  SORT_KEYWORD,         // any other keyword
  SORT_OPEN,            // ( [ { and a template list's <: the role is the bracket's
  SORT_CLOSE,           // ) ] } and a template list's >: the role is the closed bracket's
  SORT_BINARY,          // an infix or assignment operator
  SORT_UNARY,           // a prefix operator: - + ! ~ * & ++ -- in front of an operand
  SORT_POSTFIX,         // ++ -- after an operand
  SORT_DECLARATOR,      // * & && of a declaration: T* p, int &r
  SORT_SCOPE,           // ::
  SORT_MEMBER,          // . -> .* ->*
  SORT_TRAILING_ARROW,  // -> before a trailing return type
  SORT_COMMA,
  SORT_SEMICOLON,
  SORT_LABEL_COLON,     // the colon of case 1:, public:, a label:
  SORT_COLON,           // a colon parted on both sides: bases, initializers, for (x : xs), bit-fields
  SORT_ATTRIBUTE_COLON, // the colon of [[using ns: attr]]
  SORT_QUESTION,
  SORT_ELLIPSIS,
  SORT_OTHER,           // a character no rule reads: '$', '@', a stray backslash
};

// What a bracket is. A paren's role says what came before it; a brace's,
// whether it holds statements or a list.
enum Role : uint8_t {
  ROLE_NEUTRAL,       // beyond the stack's depth, or no bracket
  ROLE_CALL,          // ( after a name, ) ] or >: a call or a declarator's parameters
  ROLE_CONTROL,       // ( after if, for, while, switch, catch
  ROLE_KEYWORD,       // ( after a keyword: sizeof(T), return (x), new (buf)
  ROLE_GROUP,         // ( elsewhere: a cast or a parenthesised operand
  ROLE_DECLARATOR,    // ( before * or &: void (*fp)(int)
  ROLE_LAMBDA_PARAMS, // ( after a lambda's ]
  ROLE_SUBSCRIPT,     // [ after an operand
  ROLE_LAMBDA,        // [ of a lambda's captures
  ROLE_ATTRIBUTE,     // both [ of [[ and of ]]
  ROLE_BINDING,       // [ of auto [a, b]
  ROLE_TEMPLATE,      // < of a template list
  ROLE_BLOCK,         // { of a function, control statement or compound statement
  ROLE_CLASS,         // { of a class, struct or union
  ROLE_ENUM,          // { of an enum
  ROLE_NAMESPACE,     // { of a namespace or of extern "C"
  ROLE_LAMBDA_BODY,   // { of a lambda
  ROLE_LIST,          // { of a braced list
};

enum : uint8_t {
  BRACKET_FOR = 1,          // a control paren of for: its ':' is a range-for's
  BRACKET_AS_IT_STANDS = 2, // a habit is voted on: the closer goes as the input had it
  BRACKET_OPEN_BLANK = 4,   // the input had a blank (or line end) after the opener
  BRACKET_OPEN_TIGHT = 8,   // ... or nothing
  BRACKET_HALF = 16,        // a class body whose access labels stand half a level in; a block
                            // whose braces do
  BRACKET_INDENTED_LABELS = 32,  // a class body whose labels are a level in, members two;
                                 // a switch body whose case labels are a level in
  BRACKET_TEMPLATE_HEAD = 64,    // the template list of template <...>
  BRACKET_VOTE_PENDING = 128,    // a brace whose first line votes on a habit (indentation)
};

// Flags of a paren or brace besides: what it is in detail.
enum : uint8_t {
  DETAIL_SWITCH = 1,      // the control paren of a switch, and its block
  DETAIL_TYPE = 2,        // decltype( ): its ')' ends a type
  DETAIL_CASE_BLOCK = 4,  // a block that a case label opens on its line
  DETAIL_FOR_BODY = 8,    // a for's control paren past its declaration: after ';' or ':'
  DETAIL_DEFAULT = 16,    // a template list after '=': a parameter's default
  DETAIL_INPUT_LINES = 32,  // a brace whose body keeps the input's line ends (short_bodies_keep_input_lines)
};

struct OpenBracket {
  uint8_t role;
  uint8_t flags;
  uint8_t ternaries;     // '?' inside it that wait for their ':'
  uint8_t detail;        // DETAIL_*
  int16_t line_level;    // level of the output line it opened on
  int16_t body_level;    // a brace: level of the lines inside; else line_level + 1
  int16_t statement_level;  // level of the statement it opened in
  int16_t head_column;   // input column of the line it opened on (habit votes)
  long head_line;        // the input line of that column
  long open_line;        // the input line of its opener
  uint8_t saved_expression;  // the statement_expr of the statement it opened in
  uint8_t saved_began_line;  // and its statement_began_line
};

// A habit: votes of the first uses in the file that show a choice.
struct Habit {
  uint8_t yes;  // uses that show the form the name says
  uint8_t no;   // uses that show the other form
};

enum HabitId : uint8_t {
  HABIT_PAREN_BLANKS,    // f( x ) rather than f(x)
  HABIT_TEMPLATE_BLANK,  // template <class T> rather than template<class T>
  HABIT_POINTER_RIGHT,   // T *p rather than T* p
  HABIT_LIST_BLANKS,     // { 1, 2 } rather than {1, 2}
  HABIT_EMPTY_BLANK,     // { } rather than {}
  HABIT_NAMESPACE_INDENT,  // namespace bodies indented
  HABIT_TEMPLATE_INDENT, // the declaration after a template head a level in
  HABIT_BRACE_INDENT,    // a control statement's braces on lines of their own half a level in
  HABIT_COLON_INDENT,    // a constructor's initializers, a class's bases, from a line a level in
  HABIT_CASE_INDENT,     // case labels a level in from their switch
  HABIT_ACCESS_AT_CLASS, // access labels at the class's level ...
  HABIT_ACCESS_HALF,     // ... half a level in ...
  HABIT_ACCESS_INDENTED, // ... or a level in, the members two
  HABIT_COUNT,
};

enum { HABIT_VOTES = 5 };

// LayoutState::lines_watch.
enum : int16_t {
  LINES_KEPT_BRACE = 1,  // the innermost open brace keeps the input's line ends inside it
  LINES_AFTER_HEAD = 2,  // an outermost template head just closed: its declaration, or a requires clause, begins a line
  LINES_REQUIRES = 4,    // a requires clause after a head is under way: it ends where its input line does
};

// A vote cast, with the input line of the token that cast it, so that the
// votes of lines found to be kept later can be taken back.
struct CastVote {
  long line;
  uint8_t habit;
  uint8_t yes;
};

// A brace's body as it stood before its first line's column placed it, so
// that it can be put back when that line is found to be kept later: a kept
// line shows no column, and the body goes by the habit so far.
struct PlacedBody {
  long line;       // the input line whose column placed it
  long open_line;  // the brace's input line: the same bracket is still open
  int16_t depth;   // its place on the stack
  int16_t body_level;
  uint8_t flags;
};
enum { PLACED_BODIES = 8 };

// A line whose level, or brace's half level, its own column's vote set:
// a template head's declaration, a head colon, a control's brace. When the
// line is found to be kept later, it goes by the habit so far instead.
struct PlacedLine {
  long line;      // the input line of the vote; 0: none
  int16_t depth;  // the stack's depth then
  uint8_t yes;    // the form its column showed
};

struct LayoutState;
struct Reading;

struct LayoutContext {
  // LAYOUT_BRACKET_FILE: what holds the file's top level, read when none is
  // open; then the open brackets, outermost first; LAYOUT_BRACKET_BEYOND:
  // what is read past the stack's depth, neutral. The innermost is
  // brackets[min(depth, LAYOUT_BRACKET_BEYOND)], with no branch.
  OpenBracket brackets[LAYOUT_STACK_DEPTH + 2];
  int16_t depth;               // open brackets, those past the stack's depth too
  int16_t function_depth;      // open function bodies and lambdas: blocks and lambda bodies
  uint8_t prev;                // sort of the last code token
  uint8_t prev_role;           // its role, when it is a bracket
  uint16_t prev_flags;         // PREV_* of the last code token
  // From state to after_block_comment: the fields a reading under way sets,
  // side by side so that the short ways read them as one word (quiet_word).
  uint16_t state;              // STATE_* of the statement under way
  uint8_t blank_after;         // AFTER_* that the last code token decided for the next
  uint8_t operator_stage;      // OPERATOR_* of an operator function's name under way
  uint8_t after_if;            // if came: the next '(' is its control paren
  uint8_t extern_pending;      // extern came: a literal and '{' open a body like a namespace's
  uint8_t prev_keyword;        // the last code token was decltype (its ')' ends a type)
  uint8_t after_block_comment; // a block comment came right before, on the same line
  uint8_t declarator_after;    // AFTER_* between a chain of * & and the word after it
  uint8_t comment_aligned;     // the current comment was aligned with the one above in the input
  uint8_t comment_under_kept;  // the line above is kept: a comment put where its comment starts reads as aligned
  int16_t comment_gap;         // columns between the current comment and the code before it
  uint8_t after_newline;       // a line end or comment came since the last code token
  uint8_t cur_sort;            // the current token's sort, once read (the length rule's places)
  uint8_t star_read_alone;     // the last * & && was read without the token after it
  uint8_t cur_role;            // the current token's role, once the full steps read it
  uint8_t statement_begun;     // a code token of the statement under way has come
  uint8_t line_macro;          // MACRO_*: the output line holds only a macro's use so far
  uint8_t line_macro_upper;    // its name is of capitals
  uint8_t line_restart;        // the current line begins a statement after a macro's line
  uint8_t line_at_head;        // the current line stands at its namespace's level
  uint8_t macro_paren_depth;   // depth at the macro's '('
  uint8_t habits_read;         // habits are voted on (plain -m); else the default forms
  int16_t line_level;          // the level of a line the current token starts
  int16_t line_half;           // and half a level more
  int16_t written_line_level;  // the level of the output line being written
  int16_t block_level;         // the level of the statements of the innermost block
  int16_t statement_level;     // the level of the first line of the statement under way
  int16_t input_step;          // the input's indent width, from its first indented block
  uint8_t statement_first;     // sort of the first code token of the statement under way
  uint8_t statement_began_line; // that token began its output line
  uint8_t statement_tokens;    // code tokens of the statement so far, held at 3
  uint8_t statement_expr;      // the statement is an expression: an operator or return came
  uint8_t statement_declarator;  // a call's or declarator's (...) closed at the statement's level
  uint8_t after_head_colon;    // a constructor's initializer colon came: x_{1} is a list
  uint8_t init_colon;          // a constructor's initializer colon began a line
  int16_t init_colon_level;    // that line's level
  int16_t head_depth;          // depth of the class head under way
  int16_t head_line_column;    // input column of the line where the last class key, switch
                               // or namespace stands: the base of its body's habit vote
  int16_t head_line_level;     // the level of that line in the output
  long head_line_line;         // its input line
  int16_t template_column;     // input column of the line of the last template keyword
  int16_t template_line_level; // the level of that line in the output
  long template_line;          // its input line
  int16_t control_column;      // input column of the line of the last control keyword or else
  int16_t control_line_level;  // the level of that line in the output
  long control_line;           // its input line
  int16_t substatement_level;  // the level of a control statement's substatement; 0: none
  uint8_t head_is_enum;        // the class head is an enum's
  uint8_t control_kind;        // CONTROL_* of the last control keyword
  uint8_t comment_inline;      // the current block comment has code after it on its line
  uint8_t vote_pending;        // a template head or head colon votes on its open habit: no wrap
  uint8_t brace_half;          // the current '{' opens a control's block half a level in
  uint8_t colon_flush;         // the current ':' begins a line at its declaration's level
  uint8_t line_continues;      // the level chosen last is a statement's continuation line
  uint8_t line_as_input;       // the line chosen last begins where its input line does, at its level
  int16_t decl_line_column;    // input column of the last line that began a statement's part; -1: none shown
  long decl_line;              // its input line
  uint32_t lines_started;      // output lines the writer has indented
  uint8_t line_level_ready;    // line_level holds the current token's level
  Reading* reading;            // the current token's reading, while its rule runs
  int16_t (*lazy_level)(LayoutState*);  // works out line_level when the writer needs it
  Habit habits[HABIT_COUNT];
  // The current token stands on a kept line (a region's under -m, or one
  // outside plim-tree's line ranges): it casts no vote (casts_no_vote).
  uint8_t votes_held;
  long last_kept_line;         // the last kept line passed, 0 before the first
  long noted_end_line;         // the last line of the last token with TOKEN_REGION_STEP
  uint8_t votes_cast;          // entries in cast
  CastVote cast[HABIT_COUNT * HABIT_VOTES];  // each habit takes HABIT_VOTES at most
  uint8_t bodies_placed;       // entries in placed, the latest last
  PlacedBody placed[PLACED_BODIES];
  PlacedLine template_placed;  // the last line placed by HABIT_TEMPLATE_INDENT's vote
  PlacedLine colon_placed;     // ... by HABIT_COLON_INDENT's
  PlacedLine brace_placed;     // the last brace made half by HABIT_BRACE_INDENT's
};

// Stages of an operator function's name: operator, then its symbol or
// type, with the parentheses or brackets of operator() and operator[].
enum : uint8_t {
  OPERATOR_NONE,
  OPERATOR_KEYWORD,  // operator came: the next token is its symbol
  OPERATOR_INSIDE,   // inside the ( ) or [ ] of operator() or operator new[]
  OPERATOR_NAMED,    // the name is complete: the next '(' opens the parameters
};

enum : uint8_t { CONTROL_OTHER, CONTROL_FOR, CONTROL_SWITCH };

// A line that holds only a macro's use, or an attribute, at a statement's
// start: FOO_BEGIN, Q_OBJECT, DECLARE(x), [[nodiscard]].
enum : uint8_t {
  MACRO_NONE,
  MACRO_NAME,       // a name began the line
  MACRO_ARGUMENTS,  // inside its (...)
  MACRO_ATTRIBUTE,  // inside [[...]]
  MACRO_DONE,       // the name and (...), or the attribute, are complete
};

// PREV_* flags of the last code token.
enum : uint16_t {
  PREV_AUTO = 32,        // the type keyword auto: a '[' after it binds names
  PREV_TYPE_END = 64,    // the ')' of decltype( ): a type ends there
  PREV_SWITCH = 128,     // the ')' of a switch's control paren
  PREV_NOT_TYPE = 256,   // a name after . -> or a prefix operator: an operand, no type
  PREV_FIRM_BINARY = 512,  // a binary * & && read so whatever follows: a line end after it reads the same
};

// How the blank after a token is decided, when the token decided it.
enum : uint8_t {
  AFTER_TIGHT = 0,
  AFTER_BLANK = 1,
  AFTER_NEXT = 2,   // by the next token's rules
  AFTER_INPUT = 3,  // as the input had it
};

// STATE_* of the statement under way.
enum : uint16_t {
  STATE_CLASS_HEAD = 1,     // after class, struct, union or enum, before its '{' or ';'
  STATE_OPERATOR_NAME = 2,  // after operator, before its parameters' '('
  STATE_CASE = 4,           // after case, before its ':'
  STATE_TEMPLATE = 8,       // after template, before its '<'
  STATE_AFTER_TEMPLATE = 16,  // a template head just closed: the declaration's own line may follow
  STATE_REQUIRES = 32,      // a requires clause after a template head
  STATE_NAMESPACE = 64,     // after namespace or extern "C", before its '{'
  STATE_LAMBDA = 128,       // a lambda's ] came: its ( and { are its own
  STATE_TRAILING_RETURN = 256,  // after a trailing return type's ->: its '{' opens a block
};

#endif
