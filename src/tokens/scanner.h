// The tokenizer: reads characters, counts input columns, classifies tokens.
#ifndef PLIM_TOKENS_SCANNER_H
#define PLIM_TOKENS_SCANNER_H

#include <cstdint>

#include "platform/instream.h"
#include "tokens/token.h"

// Column of the character read last on the current input line (0 at the
// start of a line). Saturates at INT16_MAX on very long lines.
int16_t input_column(const InStream* input);
// Tab stops of the input, used only to count input columns.
extern int16_t input_tab_width;

// Sets the tokenizer to the start of input, which nothing has read yet.
void scanner_reset(const InStream* input);

// Reads the next character (0..255, or IN_END) and advances input_column.
int read_char(InStream* input);

// Fills token with the next token of the input: kind, text, length, width and
// start_column. Bad input becomes TK_ERROR, never a failure.
void scan_token(Token* token, InStream* input);

#endif
