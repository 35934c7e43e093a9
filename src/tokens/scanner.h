// The scanner: splits the input into tokens, counting input lines and
// columns. One scan per mode, each one function with its rules inlined:
// default_scan.cc and modern_scan.cc.
#ifndef PLIM_TOKENS_SCANNER_H
#define PLIM_TOKENS_SCANNER_H

#include <cstdint>

#include "core/modes.h"
#include "core/token.h"
#include "tokens/scan_state.h"

// Sets the scanner to the start of its input, opened and not yet read,
// counting input tabs to a stop every input_tab_width columns; -b or -x
// (reformat_or_strip) and -x (strip) for the modes that read line ends and
// comments as blanks.
void scanner_reset(ScanState* scan, int16_t input_tab_width, bool reformat_or_strip, bool strip);

// Fills token with the next token of the input, as the mode reads it:
// kind, text, length, width and start_column. Bad input becomes TK_ERROR,
// never a failure.
template <class Mode>
void scan_token(ScanState* scan, Token* token);
template <>
void scan_token<DefaultMode>(ScanState* scan, Token* token);
template <>
void scan_token<ModernMode>(ScanState* scan, Token* token);

#endif
