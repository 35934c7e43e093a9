// The comments that open and close a region left alone under -m:
// `// plim off` or `/* plim off */`, and the same with `on`.
#ifndef PLIM_TOKENS_REGION_MARKER_H
#define PLIM_TOKENS_REGION_MARKER_H

#include <cstdint>
#include <cstring>

#include "core/token.h"

enum { NOT_A_MARKER = 0, MARKER_OFF = 1, MARKER_ON = 2 };

// Which marker a comment's text is: its words `plim off` or `plim on`
// alone, with any blanks around them.
inline int region_marker(const char* text, int32_t length, TokenKind kind) {
  if ((kind != TK_BLOCK_COMMENT && kind != TK_LINE_COMMENT) || length > 64 || length < 2) return NOT_A_MARKER;
  const char* p = text + 2;
  const char* end = text + length;
  if (kind == TK_BLOCK_COMMENT) {
    if (end - p < 2 || end[-2] != '*' || end[-1] != '/') return NOT_A_MARKER;
    end -= 2;
  }
  while (p < end && (*p == ' ' || *p == '\t')) p++;
  if (p == end || *p != 'p') return NOT_A_MARKER;  // most comments end here
  while (end > p && (end[-1] == ' ' || end[-1] == '\t')) end--;
  size_t n = static_cast<size_t>(end - p);
  if (n == 8 && memcmp(p, "plim off", 8) == 0) return MARKER_OFF;
  if (n == 7 && memcmp(p, "plim on", 7) == 0) return MARKER_ON;
  return NOT_A_MARKER;
}

#endif
