// An independent model of C++ source text as plim reads it: which bytes
// belong to comments and literals. Used to check that formatting keeps every
// character, and to prepare real headers whose comments are too long.
#ifndef PLIM_TESTS_SUPPORT_SOURCE_TEXT_H
#define PLIM_TESTS_SUPPORT_SOURCE_TEXT_H

#include <string>

// The input as the text-mode reader delivers it: carriage returns dropped,
// everything from a Ctrl-Z byte on cut off.
std::string text_mode(const std::string& raw);

// The non-whitespace characters of text in order (NUL counts as
// whitespace), leaving out the characters of comments when drop_comments is
// set. Comments inside a preprocessor line belong to that line and stay.
std::string visible_chars(const std::string& text, bool drop_comments);

// text with the digit separators of newer C++ numbers (0x8000'0000)
// removed: the language plim formats reads that quote as a char literal.
std::string join_digit_separators(const std::string& text);

// text with every block comment, line comment and string literal longer
// than max_length split into shorter ones (a block comment is closed and
// reopened at a line end, a string becomes adjacent strings), so that it
// fits the tokenizer's text.
std::string split_long_tokens(const std::string& text, size_t max_length = 600);

// A real source made fit for the default mode: read in text mode, its digit
// separators joined and its long tokens split, so that it formats to its end.
std::string prepared_for_default_mode(const std::string& raw);

// The first line of text (from 1) that ends in a blank or a tab, a CR
// before its line feed aside; 0 when none does.
int line_ending_in_blank(const std::string& text);

#endif
