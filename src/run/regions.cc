#include "run/regions.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "layout/modern_layout.h"
#include "run/run.h"
#include "tokens/region_marker.h"

namespace {

// What the region steps read of a token, or of a comment -x dropped.
struct Piece {
  long first_line, last_line;
  long long in_begin, in_end;
  int marker;
  bool written;     // the layout writes it: not a comment -x dropped
  bool splice;      // a splice, whose line end joins the next line
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What the writer puts between tokens: blanks, tabs and line ends. A form
// feed or vertical tab in the output is a token of its own.
bool is_white(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the byte at p, before end, ends a line as -m reads lines: a LF,
// or a CR that no LF follows.
bool ends_line_at(const unsigned char* p, const unsigned char* end) {
  return *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'));
}

// The input byte at offset at, kept by the tap or in the block in hand; -1
// past what was read.
int input_byte(const FormatState* s, long long at) {
  const InStream* in = &s->scan.input;
  const InputTap* tap = &s->regions.tap;
  if (at >= in->origin_offset) {
    long long i = at - in->origin_offset;
    return i < in->end - in->origin ? in->origin[i] : -1;
  }
  long long i = at - tap->kept_from;
  return i >= 0 && i < static_cast<long long>(tap->kept.size()) ? static_cast<unsigned char>(tap->kept[i])
                                                               : -1;
}

long long input_read(const FormatState* s) { return in_offset(&s->scan.input, s->scan.input.end); }

// Lets the tap forget the input before offset from.
void keep_input_from(FormatState* s, long long from) {
  InputTap* tap = &s->regions.tap;
  tap->keep_from = from;
  long long drop = from - tap->kept_from;
  if (drop <= 0) return;
  if (drop >= static_cast<long long>(tap->kept.size())) {
    tap->kept.clear();
    tap->kept_from = from;
  } else {
    tap->kept.erase(0, static_cast<size_t>(drop));
    tap->kept_from = from;
  }
}

void hand_raw(FormatState* s) {
  out_hand(&s->output, s->regions.raw.data(), s->regions.raw.size());
  s->regions.raw.clear();
}

// Copies the region's input up to offset to, in batches.
void commit_input(FormatState* s, long long to) {
  RegionState* r = &s->regions;
  const InStream* in = &s->scan.input;
  long long at = r->committed;
  if (at < in->origin_offset) {
    long long upto = to < in->origin_offset ? to : in->origin_offset;
    r->raw.append(r->tap.kept, static_cast<size_t>(at - r->tap.kept_from), static_cast<size_t>(upto - at));
    at = upto;
  }
  if (at < to)
    r->raw.append(reinterpret_cast<const char*>(in->origin + (at - in->origin_offset)),
                  static_cast<size_t>(to - at));
  if (to > r->committed) r->committed = to;
  // The byte before stays too: it tells whether the last token ended its line.
  keep_input_from(s, r->committed > 0 ? r->committed - 1 : 0);
  if (r->raw.size() >= OUT_BLOCK_SIZE) hand_raw(s);
}

const char* line_end_text(const FormatState* s) { return s->crlf ? "\r\n" : "\n"; }

// Whether the text from start to end ends in a splice: a backslash, then
// blanks, tabs, form feeds or vertical tabs, then a line end.
bool ends_in_splice(const unsigned char* start, const unsigned char* end) {
  const unsigned char* p = end;
  if (p > start && p[-1] == '\n') p--;
  if (p > start && p[-1] == '\r') p--;
  if (p == end) return false;
  while (p > start && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\f' || p[-1] == '\v')) p--;
  return p > start && p[-1] == '\\';
}

// The input offset where the current group's first line starts: after the
// last line end between the token before and the group's first. Found
// only when an off asks for it; the tap keeps the bytes from the token
// before on.
long long group_start(FormatState* s) {
  RegionState* r = &s->regions;
  if (r->group_start >= 0) return r->group_start;
  r->group_start = r->group_from;
  for (long long p = r->group_first - 1; p >= r->group_from; p--) {
    int b = input_byte(s, p);
    if (b == '\n' || b == '\r') {
      r->group_start = p + 1;
      break;
    }
    if (b < 0) break;
  }
  return r->group_start;
}

void start_group(FormatState* s, const Piece* t) {
  RegionState* r = &s->regions;
  r->group_from = r->prev_end;
  r->group_first = t->in_begin;
  r->group_start = -1;
  r->group_line = t->first_line;
  r->group_written_line = r->written_last_line;
  r->first_written_line = t->written ? t->first_line : 0;
  InputTap* tap = &r->tap;
  if (tap->over) {
    tap->over = false;
    tap->kept.clear();
    tap->kept_from = r->group_from;
    r->group_lost = r->group_from < s->scan.input.origin_offset;
  } else {
    r->group_lost = false;
  }
  keep_input_from(s, r->group_from);
  // Right after a region the hold stays where the region ended, until the
  // written token after it is written.
  if (r->busy.post_pending && s->output.hold) return;
  s->output.hold = s->output.pos;
  s->output.hold_over = 0;
}

// Whether an `off` can begin a region where it stands.
bool can_begin(FormatState* s, const Piece* marker) {
  const RegionState* r = &s->regions;
  return !r->group_lost && !r->tap.over && !s->output.hold_over && s->output.hold &&
         marker->in_end - group_start(s) <= REGION_HOLD_LIMIT;
}

void after_region(FormatState* s);

// Which of the output's line ends between two written tokens (from 1, of
// total) stands for the input's line end k of n between them: the k-th,
// but the last for the last, so that a token after keeps the line start
// the output gave it.
long output_line_end_for(long k, long n, long total) {
  if (k >= n) return total;
  return k < total ? k : total;
}

// The formatted text before the region ends after the last line end before
// the group's first token, or after the text before it and a line end.
// Made once the off is written, so that the line ends the layout put before
// it are in hand; an off whose text outgrew the hold begins none.
void begin_region(FormatState* s) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  r->busy.begin_pending = false;
  // The region before ended in the same gap: its end first.
  if (r->busy.post_pending) {
    if (!r->post_line) r->post_line = r->first_written_line ? r->first_written_line : LONG_MAX / 2;
    after_region(s);
  }
  if (!out->hold) return;
  unsigned char* start = out->skip_to && out->skip_to > out->block ? out->skip_to : out->block;
  unsigned char* f = out->hold;
  while (f < out->pos && is_white(*f)) f++;
  unsigned char* w = f;
  while (w > start && is_white(w[-1])) w--;
  // The input's line end before the region's first line, among those
  // after the written token before it.
  long total = 0;
  for (unsigned char* p = w; p < f; p++) total += ends_line_at(p, f);
  // Right after a region, in the same gap: the line ends it dropped are
  // the gap's first, and the lead holds those after the one it goes on from.
  bool same_gap = r->gap_open && out->skip_to && w == start;
  long before = same_gap ? std::max(r->gap_dropped, r->gap_from) : 0;
  // No written token read yet: the next one is on a later line.
  long first_written = r->first_written_line ? r->first_written_line : LONG_MAX / 2;
  long m = output_line_end_for(r->group_line - r->group_written_line, first_written - r->group_written_line,
                               before + total);
  unsigned char* cut = nullptr;
  if (same_gap) {
    // The formatted text between the two regions: the gap's line ends
    // after the one the last went on from, up to the one this one needs.
    out->lead.clear();
    for (long i = r->gap_from; i < m; i++) out->lead += line_end_text(s);
    cut = start;
  } else {
    for (unsigned char* p = w; p < f && m > 0; p++)
      if (ends_line_at(p, f) && --m == 0) cut = p + 1;
  }
  // A splice's line end, which -b may have left as the last before the
  // region, joins no line: the region's first line needs one of its own.
  bool line_end = cut && cut != start && ends_in_splice(start, cut);
  r->gap_open = false;
  if (group_start(s) == 0 || group_start(s) == r->region_end) {
    out->lead.clear();
    cut = start;
    line_end = false;
  } else if (!cut) {
    cut = w;
    unsigned char before = w > start ? w[-1] : !out->lead.empty() ? out->lead.back() : out->sunk_last;
    line_end = before != 0 && before != '\n' && before != '\r';
  }
  out_hand(out, out->lead.data(), out->lead.size());
  out->lead.clear();
  out_hand(out, start, static_cast<size_t>(cut - start));
  if (line_end) out_hand(out, line_end_text(s), strlen(line_end_text(s)));
  // The start of the output line the region's first token stands on, for
  // a token after the region that the layout puts on the same line.
  unsigned char* line = f;
  while (line > out->block && line[-1] != '\n' && line[-1] != '\r') line--;
  if (line > out->block) {
    unsigned char* q = line;
    while (q < out->pos && is_blank(static_cast<char>(*q))) q++;
    out->dropped_indent.assign(reinterpret_cast<const char*>(line), static_cast<size_t>(q - line));
  }
  out->dropping = 1;
  out->hold = out->skip_to = nullptr;
  out->dropped_ends = 0;
  r->busy.post_pending = false;
  r->busy.mid_line_run = false;
  r->busy.open = true;
  r->committed = group_start(s);
  r->tap.bounded = false;
}

// Where a region ends: at the start of the line after the last token in it.
long long region_end_after(const FormatState* s, long long limit) {
  const RegionState* r = &s->regions;
  // A token that takes the line end that ends it (a line comment, a
  // directive) ends its line itself.
  int last = r->prev_end > 0 ? input_byte(s, r->prev_end - 1) : -1;
  if (r->prev_kind != TK_SPLICE && (last == '\n' || (last == '\r' && input_byte(s, r->prev_end) != '\n')))
    return r->prev_end;
  for (long long p = r->prev_end; p < limit; p++) {
    int b = input_byte(s, p);
    if (b == '\n') return p + 1;
    if (b == '\r') return input_byte(s, p + 1) == '\n' ? p + 2 : p + 1;
    if (b < 0) break;
  }
  return limit;
}

// The output line ends after the last written token: those in the block's
// white run at its end, and those dropped before it; the gap's, counted
// from its start.
long dropped_line_ends(const FormatState* s) {
  const OutStream* out = &s->output;
  const unsigned char* w = out->pos;
  long ends = 0;
  for (; w > out->block && is_white(w[-1]); w--) ends += ends_line_at(w - 1, out->pos);
  return w == out->block ? out->dropped_ends + ends : ends;
}

void end_region(FormatState* s, const Piece* u) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  long long end = region_end_after(s, u->in_begin);
  commit_input(s, end);
  hand_raw(s);
  r->dropped_ends = dropped_line_ends(s);
  // The output line u stands on began in the region's output: its start.
  unsigned char* line = out->pos;
  while (line > out->block && line[-1] != '\n' && line[-1] != '\r') line--;
  if (line > out->block || out->dropped_indent.empty()) {
    unsigned char* q = line;
    while (q < out->pos && is_blank(static_cast<char>(*q))) q++;
    r->indent.assign(reinterpret_cast<const char*>(line), static_cast<size_t>(q - line));
  } else {
    r->indent = out->dropped_indent;
  }
  r->column_indent = line == out->block ? r->indent : "";
  for (unsigned char* p = line; p < out->pos; p++) r->column_indent += *p == '\t' ? '\t' : ' ';
  r->region_last_line = r->prev_last_line;
  r->region_written_line = r->written_last_line;
  s->layout.last_kept_line = r->region_last_line;
  r->busy.post_pending = true;
  r->post_line = u->written ? u->first_line : 0;
  r->over_lines = u->written && u->first_line < u->last_line;
  out->dropping = 0;
  out->skip_to = out->hold = out->pos;
  out->hold_over = 0;
  r->busy.open = r->closing = false;
  r->region_end = end;
  r->tap.bounded = true;
}

// After the token that follows a region is written: the output goes on
// from the line end of the region's gap that the line ends in the input
// call for, or where that token stands, at the start of a line.
void after_region(FormatState* s) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  r->busy.post_pending = false;
  if (!out->hold) return;  // the token's text outgrew the hold: left as written
  unsigned char* p0 = out->hold;
  unsigned char* f = p0;
  while (f < out->pos && is_white(*f)) f++;
  long in_w = 0;
  for (unsigned char* p = p0; p < f; p++) in_w += ends_line_at(p, f);
  long total = r->dropped_ends + in_w;
  long next = r->post_line;
  long m = output_line_end_for(r->region_last_line - r->region_written_line + 1,
                               next - r->region_written_line, total);
  unsigned char* from = p0;
  bool mid_line = total == 0;
  r->gap_open = true;
  r->gap_dropped = r->dropped_ends;
  r->gap_from = m;
  if (m <= r->dropped_ends) {
    for (long i = m; i < r->dropped_ends; i++) out->lead += line_end_text(s);
  } else {
    long k = m - r->dropped_ends;
    for (unsigned char* p = p0; p < f && k > 0; p++)
      if (ends_line_at(p, f) && --k == 0) from = p + 1;
  }
  if (mid_line) {
    from = f;
    r->column_lead = r->column_indent + std::string(static_cast<size_t>(f - p0), ' ');
    out->lead += r->over_lines ? r->column_lead : r->indent;
    r->busy.mid_line_run = !r->over_lines && out->lead == r->indent;
    r->looked = out->base + (f - out->block);
  }
  out->skip_to = out->hold = from;
}

}  // namespace

void regions_start(FormatState* s) {
  RegionState* r = &s->regions;
  r->busy.open = r->closing = r->group_lost = r->busy.post_pending = r->busy.mid_line_run = false;
  r->busy.begin_pending = r->gap_open = false;
  r->prev_last_line = 0;
  r->written_last_line = 1;  // as if a token ended the line before the first
  r->prev_end = 0;
  r->prev_kind = TK_NEWLINE;
  r->group_start = r->group_from = r->group_first = r->committed = 0;
  r->region_end = -1;
  r->kept_next = 0;
  r->raw.clear();
  r->tap = InputTap();
  r->tap.limit = REGION_HOLD_LIMIT;
  r->tap.keep_from = 0;
  s->scan.input.tap = r->enabled ? &r->tap : nullptr;
  s->scan.notes_dropped = r->enabled && s->opt_strip;
  s->scan.notes_regions = r->enabled;
}

// While the output line that a token after a region was put on goes on, a
// token over lines on it takes that line's start to the column of the
// region's next token, so that its later lines keep their places.
void follow_mid_line_run(FormatState* s, const Token* t) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  if (out->lead != r->indent || r->looked < out->base) {
    r->busy.mid_line_run = false;
    return;
  }
  const unsigned char* p = out->block + (r->looked - out->base);
  for (; p < out->pos; p++)
    if (*p == '\n' || *p == '\r') {
      r->busy.mid_line_run = false;
      return;
    }
  r->looked = out->base + (out->pos - out->block);
  if (t->first_line < t->last_line && t->kind != TK_NEWLINE) {
    out->lead = r->column_lead;
    r->busy.mid_line_run = false;
  }
}

namespace {

// The region steps for one piece, in input order.
void step_piece(FormatState* s, const Piece* t) {
  RegionState* r = &s->regions;
  if (t->first_line > r->prev_last_line) {
    if (r->busy.begin_pending && r->closing) {
      if (!r->first_written_line && t->written) r->first_written_line = t->first_line;
      begin_region(s);
      r->closing = r->busy.open;  // an off that could not begin leaves nothing to close
    }
    if (r->busy.open && r->closing) end_region(s, t);
    if (!r->busy.open && !r->busy.begin_pending) start_group(s, t);
  }
  // The written token after a region, past the comments -x dropped: its
  // line, and whether it goes over lines.
  if (r->busy.post_pending && t->written && !r->post_line) {
    r->post_line = t->first_line;
    r->over_lines = t->first_line < t->last_line;
  }
  if (r->busy.begin_pending && t->written && !r->first_written_line) r->first_written_line = t->first_line;
  if (r->busy.open) commit_input(s, r->prev_end);
  if (r->busy.open || r->busy.begin_pending) {
    if (r->closing && t->marker == MARKER_OFF)
      r->closing = false;
    else if (!r->closing && t->marker == MARKER_ON)
      r->closing = true;
  } else if (t->marker == MARKER_OFF && can_begin(s, t)) {
    r->busy.begin_pending = true;
    r->closing = false;
    // The region takes the group's lines from its first: what they voted
    // is taken back.
    take_back_votes(&s->layout, r->group_line);
  }
  s->layout.votes_held = r->busy.open || r->busy.begin_pending;
  if (t->last_line > r->prev_last_line) r->prev_last_line = t->last_line;
  if (t->written && t->last_line > r->written_last_line) r->written_last_line = t->last_line;
  r->prev_end = t->in_end;
  r->prev_kind = t->splice ? TK_SPLICE : TK_NEWLINE;
}

void step_dropped(FormatState* s, const DroppedComment* c) {
  Piece p{c->first_line, c->last_line, c->in_begin, c->in_end, c->marker, false, false};
  step_piece(s, &p);
}

}  // namespace

__attribute__((noinline)) void region_new_group(FormatState* s, const Token* t) {
  Piece p{t->first_line, t->last_line, t->in_begin, t->in_end, NOT_A_MARKER, true, false};
  start_group(s, &p);
}

__attribute__((noinline)) void hold_votes_on_kept_lines(FormatState* s) {
  RegionState* r = &s->regions;
  const Token* t = s->cur;
  if (t->kind == TK_NEWLINE) return;
  for (; r->kept_next < r->kept_count && r->kept[r->kept_next].last < t->first_line; r->kept_next++)
    s->layout.last_kept_line = r->kept[r->kept_next].last;
  s->layout.votes_held = r->kept_next < r->kept_count && r->kept[r->kept_next].first <= t->first_line;
}

__attribute__((noinline)) void region_step_slow(FormatState* s) {
  RegionState* r = &s->regions;
  // Each once the written token after it is written (-x may drop what
  // came between).
  if (r->busy.post_pending && r->post_line) after_region(s);
  if (r->busy.begin_pending && r->first_written_line) {
    begin_region(s);
    r->closing = r->closing && r->busy.open;
    s->layout.votes_held = r->busy.open;
  }
  const Token* t = s->cur;
  if (r->busy.mid_line_run) follow_mid_line_run(s, t);
  for (int i = 0; i < t->dropped_noted; i++) step_dropped(s, &t->dropped[i]);
  s->cur->dropped_noted = 0;  // the token's slot takes the next notes afresh
  if (t->kind == TK_NEWLINE) return;
  int marker = t->flags & TOKEN_MARKER_OFF ? MARKER_OFF : t->flags & TOKEN_MARKER_ON ? MARKER_ON : NOT_A_MARKER;
  Piece p{t->first_line, t->last_line, t->in_begin, t->in_end, marker, true, t->kind == TK_SPLICE};
  step_piece(s, &p);
}

namespace {

// Whether the input's last byte ends a line.
bool input_ends_line(const FormatState* s) {
  long long read = input_read(s);
  int last = read > 0 ? input_byte(s, read - 1) : -1;
  return last == '\n' || last == '\r';
}

}  // namespace

void regions_finish(FormatState* s) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  // The comments -x dropped before the input's end.
  if (!s->stop && s->cur->kind == TK_EOF)
    for (int i = 0; i < s->cur->dropped_noted; i++) step_dropped(s, &s->cur->dropped[i]);
  s->cur->dropped_noted = 0;
  // The input's end stands for the written token after what is pending.
  long lines = s->scan.line - (input_ends_line(s) ? 1 : 0);
  if (r->busy.post_pending) {
    if (!r->post_line) r->post_line = lines + 1;
    after_region(s);
  }
  if (r->busy.begin_pending) {
    if (!r->first_written_line) r->first_written_line = lines + 1;
    begin_region(s);
    r->closing = r->closing && r->busy.open;
  }
  if (r->busy.open) {
    long long read = input_read(s);
    long long end = read;
    if (s->stop) {
      end = r->prev_end;
    } else if (r->closing) {
      end = region_end_after(s, read);
    }
    commit_input(s, end);
    hand_raw(s);
    if (s->stop && out->sunk_last != '\n' && out->sunk_last != '\r' && out->sunk_last != 0) {
      out_hand(out, line_end_text(s), strlen(line_end_text(s)));
    } else if (!s->stop && r->closing && end < read) {
      // The line ends after the region that the formatted text kept.
      long ends = dropped_line_ends(s);
      long m = output_line_end_for(r->prev_last_line - r->written_last_line + 1, lines + 1 - r->written_last_line, ends);
      for (long i = m; i < ends; i++) out_hand(out, line_end_text(s), strlen(line_end_text(s)));
    }
    out->pos = out->block;  // the rest is the region's formatting
  }
  out->hold = nullptr;
  s->scan.input.tap = nullptr;
}
