/*
 * Thin forwards to the reader's and writer's internals; the column is worked out from the scan
 * position on each call.
 */
#include "support/probes.h"

#include "output/writer.h"
#include "tokens/reader.h"

int read_char(ScanState* scan) { return next_char_slow<DefaultMode>(scan); }

int16_t input_column(const ScanState* scan) { return cap_int16(column_at(scan, scan->input.pos)); }

void emit_text(WriterState* writer, const char* text) {
  emit_measured_text(writer, text, text_width(text));
}
