// Tells whether two C++ texts are the same program: the same tokens as
// clang's raw lexer reads them, white space and comments aside, and the same
// preprocessor directives after line splicing. Formatting may change white
// space and move comments; anything this oracle sees is a change of program.
#ifndef PLIM_TESTS_SUPPORT_SAME_PROGRAM_H
#define PLIM_TESTS_SUPPORT_SAME_PROGRAM_H

#include <cstddef>
#include <string>
#include <vector>

// Whether clang is installed (clang, clang-14 ... clang-19 on PATH, or
// /usr/bin/clang); of several, the first whose raw token dump reads as
// expected is used. Looked up once per process.
bool clang_lexer_available();

// The tokens of text as clang's raw lexer reads them, each "kind 'spelling'"
// (as in "raw_identifier 'int'"), without white space and comments. A token
// continued over a backslash-newline has its spliced spelling; a NUL, which
// clang folds with the blanks after it, is "unknown '\0'". On failure returns
// nothing and says why in *error (when error is given); *error is cleared on
// success. Safe to call from several threads at once.
std::vector<std::string> clang_tokens(const std::string& text, std::string* error);

// The line (from 1) where each token of clang_tokens(text) starts, in the
// same order; empty on failure, with *error set as clang_tokens does.
std::vector<size_t> clang_token_lines(const std::string& text, std::string* error);

// Whether clang's lexer finds a block comment or a raw string left open to
// the end of text: the input errors that compilers share, in skipped text
// too. (A raw string whose delimiter is none is read to the next quote.)
bool clang_finds_text_left_open(const std::string& text);

// The preprocessor directives of text after line splicing (a backslash,
// blanks, tabs, form feeds or vertical tabs, then a line end), one string
// each: from the '#' (or "%:", but not "##") that is the first thing on its
// line, white space and comments before it aside, to the end of its line,
// which a block comment or raw string may carry onto later lines; and the
// module and import lines, from the "export", "import" or "module" that
// begins one ("import m;", "export module m;", "module;"), which are
// directives too. Each run of white space outside literals becomes one
// blank, none at the ends and none right after the '#'; comments stay,
// normalised the same way. Linear in the size of text.
std::vector<std::string> spliced_directives(const std::string& text);

// Empty when input and output are the same program. Otherwise describes the
// first difference (tokens before directives) with line numbers and the
// neighbouring tokens or the previous directive. Also not empty when the
// tokens cannot be compared, as without clang: callers check
// clang_lexer_available() first.
// Whether clang refuses input at once for the byte-order mark it begins with.
bool clang_refuses_the_encoding(const std::string& input);

std::string program_difference(const std::string& input, const std::string& output);

// program_difference for each of several outputs of one input, which is
// lexed once.
std::vector<std::string> program_differences(const std::string& input,
                                             const std::vector<std::string>& outputs);

#endif
