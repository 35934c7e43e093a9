// Everything -m changes, in one place. Each difference between the default
// mode and -m is a member of the two mode types, named as in README's -m
// tables; the code asks the type (`if constexpr (Mode::digraphs)`), never
// a flag, and is compiled once for each mode, so that the default mode's
// rules carry none of -m's steps. To add a difference, add the member to
// both types and ask it where the rule is.
#ifndef PLIM_CORE_MODES_H
#define PLIM_CORE_MODES_H

#include "core/limits.h"

// The per-token steps of the writer, the window and the scanner, which the
// compiler must not take out of line: with a layout for each mode in one
// program it would, and a call costs more than most of these steps.
#define PLIM_INLINE inline __attribute__((always_inline))

// -m: today's C++, read as a compiler reads it, laid out so that the
// output is the same program and a fixed point. Each member says what -m
// does; the default mode's value (in DefaultMode below) is the opposite.
struct ModernMode {
  // Reading the input.
  static constexpr bool ctrl_z_is_a_byte = true;   // the default: a Ctrl-Z ends the input
  static constexpr bool lone_cr_ends_line = true;  // a CR not before a LF; the default drops every CR
  static constexpr bool keeps_crlf = true;  // output lines end in CR LF when the input's first does
  // A NUL byte is kept in comments, literals and directives, and alone is
  // a token written back; the default drops it from texts.
  static constexpr bool nul_is_a_byte = true;
  // A UTF-8 byte-order mark that opens the input is written first, as it
  // stands, and is part of no token; the default reads it as characters.
  static constexpr bool keeps_byte_order_mark = true;

  // The tokens (README: the table of -m's tokens, and what else -m reads).
  static constexpr bool three_way_comparison = true;      // <=>
  static constexpr bool member_pointer_operators = true;  // .* and ->*
  static constexpr bool encoding_prefixes = true;         // u8"x" L"y" u'z' U"w"
  static constexpr bool raw_strings = true;               // R"(...)", its lines as they stand
  static constexpr bool literal_suffixes = true;          // "abc"sv 'x'_c
  static constexpr bool pp_numbers = true;                // 0x1p-3 10_km: a number as compilers read it
  static constexpr bool digit_separators = true;          // 1'000'000
  static constexpr bool digraphs = true;                  // <% %> <: :> %: %:%:
  static constexpr bool extended_names = true;            // names with '$', UTF-8 and \u escapes
  // '#' (or "%:") starts a directive only where a line's code begins;
  // after code it is an operator. The default: wherever it stands.
  static constexpr bool directive_only_at_line_start = true;
  // A directive goes on past a line end that a backslash splices, or that
  // a block comment opened in it spans. The default ends it at the line end.
  static constexpr bool continued_directives = true;
  static constexpr bool continued_line_comments = true;  // `// note \` takes the next line
  // A backslash that ends a line of code is a token (a splice) kept with
  // the line end; the default has no such token.
  static constexpr bool splices = true;
  // A splice inside a token (a name, number, operator, literal, comment
  // delimiter, escape) is taken out before the token is read, as compilers
  // do, and kept in its text where it stood; the default reads the bytes.
  static constexpr bool splices_inside_tokens = true;
  // "import", "module" and "export module" (or "export import") lines where
  // a line's code begins are one token each, like a directive, written on a
  // line of their own as they stand; the default reads them as code.
  static constexpr bool module_lines = true;
  // A quote left open ends at its line end, as compilers' lexers read it:
  // a token to the line end, and the line ends after it. The default reads
  // on and takes it for an input error.
  static constexpr bool unclosed_quotes_end_at_line_end = true;
  // A line comment or directive on the last line needs no final line end;
  // in the default mode such a line comment is an input error.
  static constexpr bool input_end_closes_line = true;
  // A token's text grows, up to TOKEN_TEXT_LIMIT; past that it is an input
  // error. The default holds 799 characters, cuts a directive there and
  // formats its rest as code, and takes any other longer token as an error.
  static constexpr bool texts_grow = true;
  // With -b the input's line ends, and with -x its comments, are read as
  // blanks: the tokens on both sides decide the layout alone.
  static constexpr bool line_ends_read_as_blanks = true;
  static constexpr bool comments_read_as_blanks = true;
  // With -x and without -b every input line end stays an output line end
  // (a comment -x drops leaves the line ends it held) and no line is
  // wrapped, so that __LINE__ keeps its value; the default joins the lines.
  static constexpr bool strip_keeps_line_ends = true;
  // The check after formatting compares the tokens themselves, since -m
  // keeps each whole; the default compares the non-blank characters.
  static constexpr bool keeps_every_token = true;

  // The layout (README: the table of how the -m layout differs).
  // No blank ends a line: the trailing blanks of a line comment's,
  // directive's and splice's lines are left out.
  static constexpr bool trims_trailing_blanks = true;
  // The blank a rule writes before its token is owed until the token
  // comes, so that two rules' blanks make one and none ends a line.
  static constexpr bool owes_blanks = true;
  // A blank owed at a line's start is left out (needs owes_blanks).
  static constexpr bool drops_blank_at_line_start = true;
  static constexpr bool level_never_below_zero = true;  // a surplus '}' unindents nothing
  // Two tokens that would read as one, or as others, with nothing between
  // are parted by a blank (needs owes_blanks).
  static constexpr bool parts_joining_tokens = true;
  // An operator after an operand is infix, whatever follows it; the
  // default also asks that an operand can start after it.
  static constexpr bool infix_after_operand = true;
  // Only a label is outdented (case; default, public, private, protected
  // before ':'); the default outdents those words wherever they stand.
  static constexpr bool outdents_labels_only = true;
  // A comment is placed from the output alone: at the indentation when it
  // begins its line, after code on the column of the comment on the line
  // above when that fits, else on a line of its own. The default places it
  // from its input columns.
  static constexpr bool places_comments_from_output = true;
  // A block comment's lines are never broken at column 80; its later lines
  // keep their offset from its first character, in blanks.
  static constexpr bool keeps_block_comment_lines = true;
  // No empty line follows a line longer than 80 columns; the default
  // wraps such a line once more at its end.
  static constexpr bool no_empty_line_after_long_line = true;
  // Under -c, the extra level that holds a comment from column 1 at column
  // 0: at any block level here, up to level 10 in the default mode.
  static constexpr int col1_comment_extra_level = -LEVEL_LIMIT;
  // A comment that begins its output line stands at the indentation, also
  // past column 80; the default takes levels off to fit it.
  static constexpr bool own_line_comments_at_indentation = true;
  // A token that a line start would change never begins an output line: a
  // '#' or "%:" after code (there it would begin a directive), "import",
  // "module" or "export" after code, a splice after code, and the token
  // after a lone backslash; nor does a comment before one of them. It is
  // never wrapped, and the line ends owed before it are dropped.
  static constexpr bool continuations_never_begin_lines = true;
  // A backslash that ends no line keeps the input's blank, or none, on each
  // side, and no line end follows it: the default parts it by the rules.
  static constexpr bool lone_backslash_keeps_its_blanks = true;
  // No line end is written after a backslash that ends the input, where it
  // would make a splice; the default always ends the output with one.
  static constexpr bool no_line_end_after_final_backslash = true;

  // The layout of today's C++ (README: the -m layout's three kinds of rule).
  // Before each token's rule the layout reads the token in its context (the
  // open brackets and what each is, the statement under way, the file's
  // habits) and decides the blank before it: by today's conventions, by
  // the input's blank where two readings look alike, by the file's first
  // uses where projects differ. The default parts tokens by their kinds.
  static constexpr bool spaces_from_context = true;
  // The level of each line from the same context: the line after a
  // template head at the head's level, lambdas' and braced lists' bodies a
  // level in from their line, the habits of namespace bodies, case and
  // access labels. The default: the block level, one more while a
  // statement goes on.
  static constexpr bool indents_from_context = true;
  // With -b a braced list's '{' stays on its line, where a name tight
  // before it tells the list apart; the default moves every '{'.
  static constexpr bool braced_lists_stay_on_line = true;
  // A ',' inside a template list ends no statement, as one in parentheses.
  static constexpr bool template_list_commas_bracketed = true;
  // With -b the '}' of a lambda's body or a braced list ends no line: what
  // follows it, as ");" or ".then(", stays on its line. The default ends
  // the line after every '}'.
  static constexpr bool inner_braces_end_no_line = true;
  // An output line is wrapped only where a blank stands, and never before
  // a closer, a brace or an attribute's '[' after a name, after '(', '*',
  // '&' or a block comment, nor after a line that holds only a macro's use:
  // a second run reads the line end as the blank it stands for. The default wraps before any token.
  static constexpr bool lines_break_at_blanks_only = true;
  // A line past column 80 is broken only where a reader breaks one: after
  // a ',', ';', '?' or binary operator, before a shift operator or the ':'
  // of initializers, after a braced list's '{'; never between two words,
  // next to '::' or before a module word. With no such place the line
  // stays long. The default
  // wraps before whatever token passes column 80.
  static constexpr bool breaks_where_readers_break = true;
  // A comment after code keeps the input's gap before it (one blank at
  // least), or stays aligned with the comment on the line above when the
  // two were aligned in the input; one with code after it on its line keeps
  // the input's blanks on both sides; none moves to a line of its own. The
  // default sets such a comment on a 10-column grid from column 35.
  static constexpr bool comments_keep_input_gaps = true;

  // -b's line structure as a reader of the input sees it (layout/input_lines.cc).
  // A brace whose body the input goes on with on the '{'s line, and every
  // braced list, keeps the input's line ends inside it and no others: the
  // brace, ';' and ',' rules end no line there (`int size() const { return
  // n_; }`, `{1, 2, 3}`), and its '{' stays on its line. The default moves
  // every '{' and ends a line after it, each ';' and the '}'.
  static constexpr bool short_bodies_keep_input_lines = true;
  // With -b a lambda's '{' stays on the line of its introducer, also
  // without -l; the default moves it as any '{'.
  static constexpr bool lambda_brace_stays_on_line = true;
  // With -b a ',' ends a line only in an enum's body written over lines,
  // one enumerator a line: not in a declaration's declarators or a
  // constructor's initializers. The default: wherever it ends a statement.
  static constexpr bool commas_end_lines_in_enums_only = true;
  // With -b an empty line of the input stays one empty line (runs make
  // one); a comment keeps its place: after the code it followed, or at a
  // line's start; a macro's use that stood on a line of its own keeps it,
  // and so does a constructor's initializer colon or a class's base colon
  // that began an input line. The default joins the input's lines.
  static constexpr bool keeps_input_paragraphs = true;
  // With -b -l, else, catch and the while of `} while (x);` stay on the
  // line of the '}' before them; the default ends the line after a '}'.
  static constexpr bool else_joins_close_brace = true;
  // With -b the '}' of a class's, union's or enum's body keeps the name
  // declared after it on its line (`} Name;`, `} u;`); the default ends the
  // line after the '}'.
  static constexpr bool class_brace_keeps_declarators = true;
  // With -b the '}' of a compound requirement keeps what follows it on its
  // line (`{ t.f() } -> std::same_as<int>;`, `{ t.g() } noexcept;`); the
  // default ends the line after the '}'.
  static constexpr bool requirement_brace_keeps_its_line = true;
  // With -b -l the '{' of a block that a case or default label opens stays
  // on the label's line (`case 1: {`); the default ends the line after the
  // label's ':'.
  static constexpr bool label_brace_stays_on_line = true;
  // With -b the outermost template head ends its line, and a requires
  // clause the input ended with its line keeps its own line; the default
  // joins them with the declaration.
  static constexpr bool template_heads_end_lines = true;
  // With -b a control's substatement without braces that the input began
  // on a line of its own keeps it, a level in (`if (x)` / `return y;`);
  // `else if` stays one line. The default joins it to the control's line.
  static constexpr bool substatements_keep_input_lines = true;
  // With -b a declaration's name, or more of its specifiers, that the input
  // began on a line of its own after a line of specifiers keeps it
  // (`static int` / `foo(int x)`, after a template head or `inline` too);
  // the default joins the lines.
  static constexpr bool declarators_keep_input_lines = true;
  // With -b an input line end where a long line may be broken inside a
  // statement (after ',', '?' or a binary operator, before a shift or a
  // conditional's ':', after a for's ';') is kept, the line continued as a
  // wrapped one; the default joins the lines.
  static constexpr bool places_keep_input_line_ends = true;
  // The lines from a comment `// plim off` to one `// plim on` are written
  // as they stand, the rest laid out as if they had been formatted
  // (keeps_regions); the default formats them like any others.
  static constexpr bool keeps_regions = true;
};

// The default mode: plim's rules as they have always been, frozen. The
// same members, each the opposite of -m's.
struct DefaultMode {
  static constexpr bool ctrl_z_is_a_byte = false;
  static constexpr bool lone_cr_ends_line = false;
  static constexpr bool keeps_crlf = false;
  static constexpr bool nul_is_a_byte = false;
  static constexpr bool keeps_byte_order_mark = false;

  static constexpr bool three_way_comparison = false;
  static constexpr bool member_pointer_operators = false;
  static constexpr bool encoding_prefixes = false;
  static constexpr bool raw_strings = false;
  static constexpr bool literal_suffixes = false;
  static constexpr bool pp_numbers = false;
  static constexpr bool digit_separators = false;
  static constexpr bool digraphs = false;
  static constexpr bool extended_names = false;
  static constexpr bool directive_only_at_line_start = false;
  static constexpr bool continued_directives = false;
  static constexpr bool continued_line_comments = false;
  static constexpr bool splices = false;
  static constexpr bool splices_inside_tokens = false;
  static constexpr bool module_lines = false;
  static constexpr bool unclosed_quotes_end_at_line_end = false;
  static constexpr bool input_end_closes_line = false;
  static constexpr bool texts_grow = false;
  static constexpr bool line_ends_read_as_blanks = false;
  static constexpr bool comments_read_as_blanks = false;
  static constexpr bool strip_keeps_line_ends = false;
  static constexpr bool keeps_every_token = false;

  static constexpr bool trims_trailing_blanks = false;
  static constexpr bool owes_blanks = false;
  static constexpr bool drops_blank_at_line_start = false;
  static constexpr bool level_never_below_zero = false;
  static constexpr bool parts_joining_tokens = false;
  static constexpr bool infix_after_operand = false;
  static constexpr bool outdents_labels_only = false;
  static constexpr bool places_comments_from_output = false;
  static constexpr bool keeps_block_comment_lines = false;
  static constexpr bool no_empty_line_after_long_line = false;
  static constexpr int col1_comment_extra_level = -10;
  static constexpr bool own_line_comments_at_indentation = false;
  static constexpr bool continuations_never_begin_lines = false;
  static constexpr bool lone_backslash_keeps_its_blanks = false;
  static constexpr bool no_line_end_after_final_backslash = false;

  static constexpr bool spaces_from_context = false;
  static constexpr bool indents_from_context = false;
  static constexpr bool braced_lists_stay_on_line = false;
  static constexpr bool template_list_commas_bracketed = false;
  static constexpr bool inner_braces_end_no_line = false;
  static constexpr bool lines_break_at_blanks_only = false;
  static constexpr bool breaks_where_readers_break = false;
  static constexpr bool comments_keep_input_gaps = false;

  static constexpr bool short_bodies_keep_input_lines = false;
  static constexpr bool lambda_brace_stays_on_line = false;
  static constexpr bool commas_end_lines_in_enums_only = false;
  static constexpr bool keeps_input_paragraphs = false;
  static constexpr bool else_joins_close_brace = false;
  static constexpr bool class_brace_keeps_declarators = false;
  static constexpr bool requirement_brace_keeps_its_line = false;
  static constexpr bool label_brace_stays_on_line = false;
  static constexpr bool template_heads_end_lines = false;
  static constexpr bool substatements_keep_input_lines = false;
  static constexpr bool declarators_keep_input_lines = false;
  static constexpr bool places_keep_input_line_ends = false;
  static constexpr bool keeps_regions = false;
};

#endif
