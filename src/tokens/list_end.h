// Whether a braced list ends in a trailing comma, read ahead at its '{'
// in the bytes the scanner holds, for -m -b's list rule.
#ifndef PLIM_TOKENS_LIST_END_H
#define PLIM_TOKENS_LIST_END_H

#include "tokens/scan_state.h"

// The look-ahead's bounds: the tokens it reads, and the bytes it reads to
// find them, from the scanner's position on.
enum { LIST_LOOK_TOKENS = 512, LIST_LOOK_BYTES = 32768 };

// Whether the list whose '{' was read, with `open` brackets open after the
// tokens already scanned (1, or 2 when the token after the '{' opened one)
// and `last_comma` telling whether the last of them was a ',', ends in a
// ',' before its '}'. Reads on from the scanner's position without moving
// it; no when a bound is hit first, or a comment, directive, backslash or
// raw string comes, or the input ends.
bool list_ends_in_comma(ScanState* scan, int open, bool last_comma);

#endif
