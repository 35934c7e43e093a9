// Entry points into the library's internals that only the unit tests use:
// a character at a time through the scanner's reader, and a write of a
// plain text through the writer.
#ifndef PLIM_TESTS_SUPPORT_PROBES_H
#define PLIM_TESTS_SUPPORT_PROBES_H

#include <cstdint>

#include "output/writer_state.h"
#include "tokens/scan_state.h"

// Reads the next character (0..255, or IN_END) as the default mode's
// scanner reads it, and advances input_column.
int read_char(ScanState* scan);

// Column of the character read last on the current input line (0 at the
// start of a line). Saturates at INT16_MAX on very long lines.
int16_t input_column(const ScanState* scan);

// Writes text as the writer writes a token's text, measuring it first.
void emit_text(WriterState* writer, const char* text);

#endif
