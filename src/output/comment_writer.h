// The writing of comments: the blanks up to a comment's column and a block
// comment's lines. Where a comment goes is the layout's decision
// (layout/comments.cc); these write it there.
#ifndef PLIM_OUTPUT_COMMENT_WRITER_H
#define PLIM_OUTPUT_COMMENT_WRITER_H

#include <cstdint>

#include "core/token.h"
#include "output/writer_state.h"

// Writes blanks up to column when the output stands before it. Only the
// first blank can start a line (and be indented).
void pad_to_column(WriterState* w, int16_t column);

// A block comment's text as the default mode writes it: each line placed
// at the offset from start, the comment's input column, that it had in the
// input, from where the output stands (first_line_column is the input
// column of the first token on the comment's first line), and broken where
// it passes column 80.
void write_comment_lines(WriterState* w, const char* text, int length, int16_t start,
                         int16_t first_line_column);

// A block comment with keeps_block_comment_lines: its lines never broken,
// each later one at its input offset from the comment's first character,
// in blanks, its trailing blanks left out; a line of blanks is an empty
// line.
void write_comment_kept(WriterState* w, const Token* comment);

#endif
