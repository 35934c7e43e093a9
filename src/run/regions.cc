#include "run/regions.h"

#include <cstring>

#include "run/run.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_white(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether the byte at p, before end, ends a line as -m reads lines: a LF,
// or a CR that no LF follows.
bool ends_line_at(const unsigned char* p, const unsigned char* end) {
  return *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'));
}

// Whether a comment's text is `// plim WORD` or `/* plim WORD */`, with
// any blanks around the words.
bool is_marker(const Token* t, const char* word) {
  if (t->kind != TK_BLOCK_COMMENT && t->kind != TK_LINE_COMMENT) return false;
  size_t n = static_cast<size_t>(t->length);
  if (n > 64) return false;
  std::string_view body(t->text + 2, n - 2);
  if (t->kind == TK_BLOCK_COMMENT) {
    if (body.size() < 2 || body.substr(body.size() - 2) != "*/") return false;
    body.remove_suffix(2);
  }
  while (!body.empty() && is_blank(body.front())) body.remove_prefix(1);
  while (!body.empty() && is_blank(body.back())) body.remove_suffix(1);
  return body.size() == 5 + strlen(word) && body.substr(0, 5) == "plim " && body.substr(5) == word;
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
  keep_input_from(s, r->committed);
  if (r->raw.size() >= OUT_BLOCK_SIZE) hand_raw(s);
}

const char* line_end_text(const FormatState* s) { return s->crlf ? "\r\n" : "\n"; }

// The input offset where the line of a token that begins a group starts:
// after the last line end between the token before and it.
long long group_start_of(const FormatState* s, const Token* t) {
  for (long long p = t->in_begin - 1; p >= s->regions.prev_end; p--) {
    int b = input_byte(s, p);
    if (b == '\n' || b == '\r') return p + 1;
    if (b < 0) break;
  }
  return s->regions.prev_end;
}

void start_group(FormatState* s, const Token* t) {
  RegionState* r = &s->regions;
  r->group_start = group_start_of(s, t);
  InputTap* tap = &r->tap;
  if (tap->over) {
    tap->over = false;
    tap->kept.clear();
    tap->kept_from = r->group_start;
    r->group_lost = r->group_start < s->scan.input.origin_offset;
  } else {
    r->group_lost = false;
  }
  keep_input_from(s, r->group_start);
  s->output.hold = s->output.pos;
  s->output.hold_over = 0;
}

// Whether an `off` can begin a region where it stands.
bool can_begin(const FormatState* s, const Token* marker) {
  const RegionState* r = &s->regions;
  return !r->group_lost && !r->tap.over && !s->output.hold_over && s->output.hold &&
         marker->in_begin - r->group_start <= REGION_HOLD_LIMIT;
}

// The formatted text before the region ends after the last line end before
// the group's first token, or after the text before it and a line end.
// Made once the off is written, so that the line ends the layout put before
// it are in hand; an off whose text outgrew the hold begins none.
void begin_region(FormatState* s) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  r->begin_pending = false;
  if (!out->hold) return;
  unsigned char* start = out->skip_to && out->skip_to > out->block ? out->skip_to : out->block;
  unsigned char* f = out->hold;
  while (f < out->pos && is_white(*f)) f++;
  unsigned char* w = f;
  while (w > start && is_white(w[-1])) w--;
  unsigned char* cut = nullptr;
  for (unsigned char* p = w; p < f; p++)
    if (ends_line_at(p, f)) cut = p + 1;
  bool line_end = false;
  if (r->group_start == 0 || r->group_start == r->region_end) {
    out->lead.clear();
    cut = start;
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
  r->post_pending = false;
  r->mid_line_run = false;
  r->open = true;
  r->closing = false;
  r->committed = r->group_start;
  r->tap.bounded = false;
}

// Where a region ends: at the start of the line after the last token in it.
long long region_end_after(const FormatState* s, long long limit) {
  const RegionState* r = &s->regions;
  if (r->prev_ends_line) return r->prev_end;
  for (long long p = r->prev_end; p < limit; p++) {
    int b = input_byte(s, p);
    if (b == '\n') return p + 1;
    if (b == '\r') return input_byte(s, p + 1) == '\n' ? p + 2 : p + 1;
    if (b < 0) break;
  }
  return limit;
}

// The output line ends after the region's last token: those in the block's
// white run at its end, and those dropped before it.
long dropped_line_ends(const OutStream* out) {
  const unsigned char* w = out->pos;
  long ends = 0;
  for (; w > out->block && is_white(w[-1]); w--) ends += ends_line_at(w - 1, out->pos);
  return w == out->block ? out->dropped_ends + ends : ends;
}

void end_region(FormatState* s, const Token* u) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  long long end = region_end_after(s, u->in_begin);
  commit_input(s, end);
  hand_raw(s);
  r->dropped_ends = dropped_line_ends(out);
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
  r->next_line = u->first_line == r->prev_last_line + 1;
  r->over_lines = u->first_line < u->last_line;
  r->post_pending = true;
  out->dropping = 0;
  out->skip_to = out->hold = out->pos;
  out->hold_over = 0;
  r->open = r->closing = false;
  r->region_end = end;
  r->tap.bounded = true;
}

// After the token that follows a region is written: the output goes on
// from the line end of the region's gap that the line ends in the input
// call for, or where that token stands, at the start of a line.
void after_region(FormatState* s) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  r->post_pending = false;
  if (!out->hold) return;  // the token's text outgrew the hold: left as written
  unsigned char* p0 = out->hold;
  unsigned char* f = p0;
  while (f < out->pos && is_white(*f)) f++;
  unsigned char *first = nullptr, *last = nullptr;
  for (unsigned char* p = p0; p < f; p++)
    if (ends_line_at(p, f)) {
      if (!first) first = p + 1;
      last = p + 1;
    }
  unsigned char* from = p0;
  bool mid_line = false;
  if (r->next_line) {
    if (last)
      from = last;
    else if (r->dropped_ends == 0)
      mid_line = true;
  } else {
    if (r->dropped_ends > 0)
      for (long i = 1; i < r->dropped_ends; i++) out->lead += line_end_text(s);
    else if (first)
      from = first;
    else
      mid_line = true;
  }
  if (mid_line) {
    from = f;
    r->column_lead = r->column_indent + std::string(static_cast<size_t>(f - p0), ' ');
    out->lead += r->over_lines ? r->column_lead : r->indent;
    r->mid_line_run = !r->over_lines && out->lead == r->indent;
    r->looked = out->base + (f - out->block);
  }
  out->skip_to = out->hold = from;
}

}  // namespace

void regions_start(FormatState* s) {
  RegionState* r = &s->regions;
  r->open = r->closing = r->group_lost = r->post_pending = r->mid_line_run = false;
  r->begin_pending = false;
  r->prev_last_line = 0;
  r->prev_end = 0;
  r->prev_ends_line = false;
  r->group_start = r->committed = 0;
  r->region_end = -1;
  r->raw.clear();
  r->tap = InputTap();
  r->tap.limit = REGION_HOLD_LIMIT;
  r->tap.keep_from = 0;
  s->scan.input.tap = r->enabled ? &r->tap : nullptr;
}

// While the output line that a token after a region was put on goes on, a
// token over lines on it takes that line's start to the column of the
// region's next token, so that its later lines keep their places.
void follow_mid_line_run(FormatState* s, const Token* t) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  if (out->lead != r->indent || r->looked < out->base) {
    r->mid_line_run = false;
    return;
  }
  const unsigned char* p = out->block + (r->looked - out->base);
  for (; p < out->pos; p++)
    if (*p == '\n' || *p == '\r') {
      r->mid_line_run = false;
      return;
    }
  r->looked = out->base + (out->pos - out->block);
  if (t->first_line < t->last_line && t->kind != TK_NEWLINE) {
    out->lead = r->column_lead;
    r->mid_line_run = false;
  }
}

void region_step(FormatState* s) {
  RegionState* r = &s->regions;
  if (r->post_pending) after_region(s);
  if (r->begin_pending) begin_region(s);
  const Token* t = s->cur;
  if (r->mid_line_run) follow_mid_line_run(s, t);
  if (t->kind == TK_NEWLINE) return;
  if (t->first_line > r->prev_last_line) {
    if (r->open && r->closing) end_region(s, t);
    if (!r->open) start_group(s, t);
  }
  if (r->open) {
    commit_input(s, r->prev_end);
    if (r->closing && is_marker(t, "off")) r->closing = false;
    else if (!r->closing && is_marker(t, "on")) r->closing = true;
  } else if (!r->begin_pending && is_marker(t, "off") && can_begin(s, t)) {
    r->begin_pending = true;
  }
  if (t->last_line > r->prev_last_line) r->prev_last_line = t->last_line;
  r->prev_end = t->in_end;
  r->prev_ends_line = t->kind != TK_SPLICE && t->in_end > t->in_begin &&
                      (input_byte(s, t->in_end - 1) == '\n' ||
                       (input_byte(s, t->in_end - 1) == '\r' && input_byte(s, t->in_end) != '\n'));
}

void regions_finish(FormatState* s) {
  RegionState* r = &s->regions;
  OutStream* out = &s->output;
  if (r->post_pending) after_region(s);
  if (r->begin_pending) begin_region(s);
  if (r->open) {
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
      long ends = dropped_line_ends(out);
      for (long i = 1; i < ends; i++) out_hand(out, line_end_text(s), strlen(line_end_text(s)));
    }
    out->pos = out->block;  // the rest is the region's formatting
  }
  out->hold = nullptr;
  s->scan.input.tap = nullptr;
}
