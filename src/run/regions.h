// Regions left alone under -m: the input lines from a comment `// plim off`
// to a comment `// plim on` are written as they stand, while the layout
// formats every token as usual, so that the block level and the statement
// run on through them. Done in one pass: the output of the current group
// of lines (lines joined by tokens over lines) is held in the output block
// so that an `off` in it can cut it back, the input from the group's first
// line is kept by the input's tap, and inside a region the formatted text
// is dropped and the input copied instead.
#ifndef PLIM_RUN_REGIONS_H
#define PLIM_RUN_REGIONS_H

#include <string>
#include <string_view>

#include "core/token.h"
#include "platform/instream.h"
#include "plim/plim.h"

// An `off` is honoured only when its group of lines, up to the comment,
// holds at most this many bytes of input and of formatted text; past it the
// comment is an ordinary one. The output block's half bounds the text held.
enum { REGION_HOLD_LIMIT = 32 << 10 };

// The states in which every token takes the region step's long way, side
// by side so that the short way tests them in one read (region_busy).
struct RegionBusy {
  bool open;             // within a region
  bool begin_pending;    // an off was read: the region begins once it is written
  bool post_pending;     // the token after a region was written: its line start is still to be set
  // A token after a region was put where the layout left it on its output
  // line: until that line ends (the writer's bytes are looked at up to
  // looked), a token over lines on it takes the line start to its column.
  bool mid_line_run;
};

struct RegionState {
  bool enabled;          // -m, and regions not turned off for the run
  RegionBusy busy;
  bool closing;          // its `on` was read: it ends where the next group begins
  bool group_lost;       // the current group's input is no longer all in hand
  long region_last_line;     // the last line of that region
  long region_written_line;  // the last line of a written token in it
  long post_line;        // the first line of the written token after it, 0 before it is read
  bool over_lines;       // that token spans lines
  long dropped_ends;     // the output line ends after the region's last token
  // After a region, until the layout writes a token: the output line ends
  // of the gap it dropped, and the one the output goes on from.
  bool gap_open;
  long gap_dropped;
  long gap_from;
  long long looked;
  std::string column_lead;
  long prev_last_line;   // the last input line of the tokens read
  long written_last_line;  // the same of the tokens the layout writes (-x drops comments)
  long group_line;       // the first line of the current group
  long group_written_line;  // written_last_line before it
  long first_written_line;  // the first line of its first written token, 0 before it is read
  long long prev_end;    // the input offset after the token before
  TokenKind prev_kind;   // TK_SPLICE when that token is a splice (whose line end joins the next), else another
  long long group_start;  // the input offset of the current group's first line, -1 until asked
  long long group_from;   // the end of the token before the group
  long long group_first;  // the start of the group's first token
  long long committed;   // within a region: its input is written up to here
  long long region_end;  // where the last region ended, -1 before the first
  std::string indent;    // the line start for a token after a region within its output line
  std::string column_indent;  // the same to its column, for one over lines
  std::string raw;       // a region's input waiting to be handed on
  InputTap tap;
  // Without regions: lines the caller keeps, which cast no vote.
  const struct LineSpan* kept;
  size_t kept_count;
  size_t kept_next;      // the first of them not yet passed
};

struct FormatState;

// Readies the regions of a run whose input and output are open.
void regions_start(FormatState* state);

// The region step for cur, before it is laid out (run/region_step.h has
// the short way for most tokens).
void region_step_slow(FormatState* state);

// A group begins at cur, which is no comment, with no region near.
void region_new_group(FormatState* state, const Token* token);

// Ends the regions after the last token and the last line end are
// written, before the last flush.
void regions_finish(FormatState* state);

// Input lines first to last, from 1.
struct LineSpan {
  long first, last;
};

// plim::format without regions: every line formatted, as the default mode
// and plim-tree's line ranges need it. The lines of the count spans at kept
// (sorted, apart), which the caller takes back from the input, cast no vote
// on the file's habits, as a region's lines do.
plim::Status format_ignoring_regions(std::string_view input, std::string& output,
                                     const plim::Options& options, plim::Report* report = nullptr,
                                     const LineSpan* kept = nullptr, size_t count = 0);

// Holds the votes of the current token when it stands on a kept line.
void hold_votes_on_kept_lines(FormatState* state);

#endif
