// The tokenizer: reads characters, counts input columns, classifies tokens.
#ifndef PLIM_TOKENS_SCANNER_H
#define PLIM_TOKENS_SCANNER_H

#include <cstdint>

#include "core/format_state.h"
#include "core/mode.h"
#include "core/token.h"
#include "platform/instream.h"

// Sets the tokenizer to the start of its input, opened and not yet read,
// counting input tabs to a stop every input_tab_width columns.
void scanner_reset(ScanState* scan, int16_t input_tab_width);

// Column of the character read last on the current input line (0 at the
// start of a line). Saturates at INT16_MAX on very long lines.
int16_t input_column(const ScanState* scan);

// Reads the next character (0..255, or IN_END) and advances input_column.
int read_char(ScanState* scan);

// Fills token with the next token of the input: kind, text, length, width and
// start_column. Bad input becomes TK_ERROR, never a failure.
void scan_default_token(ScanState* scan, Token* token);
// The same under -m.
void scan_modern_token(ScanState* scan, Token* token);

// The scan of the run's mode; two functions, so that neither mode's scan
// pays for the other's.
PLIM_INLINE void scan_token(ScanState* scan, Token* token) {
  if (__builtin_expect(scan->modern, 0))
    scan_modern_token(scan, token);
  else
    scan_default_token(scan, token);
}

#endif
