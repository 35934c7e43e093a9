// The indented line writer: the only way text reaches standard output.
#ifndef PLIM_OUTPUT_WRITER_H
#define PLIM_OUTPUT_WRITER_H

#include <cstdint>

struct FormatState;

// Characters of text before its first line feed or terminator.
int16_t text_width(const char* text);

// Writes text at the current output position: wraps before a text that
// would pass column 80, indents a line that starts, then applies
// level_change.
void emit_text(FormatState* state, const char* text);

// Writes the line ends owed in pending_newlines and clears the count.
void flush_newlines(FormatState* state);

#endif
