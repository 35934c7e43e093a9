// What the scanner keeps between tokens: its hold on the input, the input
// line and column, and what a run's options ask of it.
#ifndef PLIM_TOKENS_SCAN_STATE_H
#define PLIM_TOKENS_SCAN_STATE_H

#include <cstdint>

#include "platform/instream.h"

// Columns are not counted per character: the column after the byte at
// pos - 1 is pos - column_base, so a character that advances the column by
// one needs no step. Only the slow reads (tabs, line ends, carriage
// returns, refills) move column_base.
struct ScanState {
  uintptr_t column_base;
  const unsigned char* slow_pos;  // pos after the last slow read
  int column_before_slow;         // the column before that read
  int comment_continues;          // a preprocessor line ended inside "/*"
  int16_t input_tab_width;        // input tab stops; 0: a tab counts one column
  int16_t opt_reformat_or_strip;  // -b or -x: for line_ends_read_as_blanks
  int16_t opt_strip;              // -x: for comments_read_as_blanks
  int16_t notes_dropped;          // -x: markers and comments over lines dropped are noted
  // -m: the region step's notes (note_region_token). note_next: a line end
  // or a comment was read since the last token noted, or that token ended
  // its line, or regions_seen: the token being read is noted. start_noted:
  // its first line and offset were noted as it began. end_line: the last
  // line of the last token noted, on which the tokens not noted stand.
  int16_t note_next;
  int16_t start_noted;
  long end_line;
  int16_t regions_seen;           // a marker was read, with regions kept
  int16_t notes_regions;          // regions are kept: a marker makes regions_seen
  int line_has_code;              // a token other than a comment is on this line
  long line;                      // input line of the character read last, from 1
  int too_long;                   // a token passed TOKEN_TEXT_LIMIT
  int after_lone_backslash;       // -m: the token scanned last was a backslash that ends no line
  // -m: the read that took splices out inside a token, so that it can be
  // given back while it is the read made last: where its first backslash
  // stands (null when there is no such read), the position after it, the
  // column before the backslash, the line, and the characters the text held
  // before the splices' bytes were stored.
  const unsigned char* splice_from;
  const unsigned char* splice_end;
  int splice_column;
  long splice_line;
  int splice_stored;
  bool splice_at_end;  // the read after the splices was the input's end
  // -m: the text of the token being scanned holds a splice's bytes. Kept
  // here, not in the cursor, so that the scan holds one register less.
  bool text_spliced;
  int out_of_memory;              // a token's text could not grow
  InStream input;                 // the scanner is the input's only reader
};

#endif
