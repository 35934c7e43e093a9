/*
 * Gathers output bytes in a fixed block and passes them on to a descriptor or a string. An open
 * call comes first, since it points pos and end into the block; the slow writers then fill the
 * block in parts and flush whenever pos meets end. The flush decides which bytes leave, stay or
 * are discarded, and what leaves goes through out_hand. Bytes that stay move to the block's front,
 * so pos, hold and skip_to are moved with them.
 */
#include "platform/outstream.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

void out_open_fd(OutStream* out, int fd) {
  out->pos = out->block;
  out->end = out->block + sizeof out->block;
  out->fd = fd;
  out->failed = out->error_number = 0;
  out->sink = nullptr;
  out->tail[0] = out->tail[1] = 0;
  out->dropping = out->hold_over = 0;
  out->hold = out->skip_to = nullptr;
  out->lead.clear();
  out->sunk_last = 0;
  out->dropped_indent.clear();
  out->dropped_ends = 0;
  out->base = 0;
  out->line_tab_width = -1;
  out->handed_column = 0;
}

void out_open_string(OutStream* out, std::string* sink) {
  // The -1 never reaches write(), because out_hand returns as soon as it has appended to the sink.
  out_open_fd(out, -1);
  out->sink = sink;
}

// handed_column for the bytes about to leave the block (up to end): from
// their last line start, or on from the count before when none is in them.
// Held below INT16_MAX as the writer's columns are.
static void count_handed_line(OutStream* out, const unsigned char* end) {
  const unsigned char* p = end;
  while (p > out->block && p[-1] != '\n' && p[-1] != '\r') p--;
  int column = p > out->block ? 0 : out->handed_column;
  int w = out->line_tab_width;
  // With tab width 8 and 3 columns handed on before, the bytes a, tab, b take the column to 4, 8
  // and 9.
  for (; p < end && column < INT16_MAX; p++)
    column = *p == '\t' && w > 0 ? (column + w) / w * w : column + 1;
  out->handed_column = column;
}

void out_hand(OutStream* out, const void* text, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(text);
  if (n == 0) return;
  out->sunk_last = p[n - 1];
  if (out->sink) {
    out->sink->append(reinterpret_cast<const char*>(p), n);
    return;
  }
  // A write may take fewer bytes than asked, so the loop goes on with the rest, and an interrupted
  // call is simply repeated. A result of 0 counts as EIO, or the loop might never end.
  while (n > 0 && !out->failed) {
    ssize_t k = write(out->fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      out->failed = 1;
      out->error_number = k < 0 ? errno : EIO;
      return;
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
}

static bool is_white(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Notes the blanks that begin the last line of the bytes dropped, when one
// begins there, and the line ends of the white run that ends them.
static void note_dropped_indent(OutStream* out) {
  const unsigned char* w = out->pos;
  long ends = 0;
  for (; w > out->block && is_white(w[-1]); w--) ends += w[-1] == '\n' || (w[-1] == '\r' && (w == out->pos || *w != '\n'));
  // Bytes that are white throughout continue the run from earlier flushes, so the counts add up;
  // otherwise the run began in this block and the old count no longer applies.
  out->dropped_ends = w == out->block ? out->dropped_ends + ends : ends;
  const unsigned char* p = out->pos;
  while (p > out->block && p[-1] != '\n' && p[-1] != '\r') p--;
  if (p == out->block) return;
  const unsigned char* q = p;
  while (q < out->pos && (*q == ' ' || *q == '\t')) q++;
  out->dropped_indent.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
}

void out_flush(OutStream* out) { out_flush_keeping(out, out->pos); }

void out_flush_keeping(OutStream* out, unsigned char* from) {
  unsigned char* keep = from;  // the bytes from here on stay in the block
  if (out->hold && !out->dropping) {
    // Keeping at most 32768 bytes means that out_flush on a full block frees at least half of it,
    // so the slow writers always get room.
    if (out->pos - out->hold > OUT_BLOCK_SIZE / 2) {
      out->hold = nullptr;
      out->hold_over = 1;
    } else if (out->hold < keep) {
      keep = out->hold;
    }
  }
  unsigned char* hold = out->hold;
  if (out->line_tab_width >= 0) count_handed_line(out, keep);
  size_t left = static_cast<size_t>(keep - out->block);
  // Dropped and skipped bytes count here too: out_last must answer with what the writer wrote, not
  // with what reached the file. When one byte leaves, the former last byte becomes the
  // second-last.
  if (left >= 2) {
    out->tail[0] = keep[-1];
    out->tail[1] = keep[-2];
  } else if (left == 1) {
    out->tail[1] = out->tail[0];
    out->tail[0] = keep[-1];
  }
  if (out->dropping) {
    note_dropped_indent(out);
  } else {
    if (!out->lead.empty()) {
      out_hand(out, out->lead.data(), out->lead.size());
      out->lead.clear();
    }
    // This from hides the parameter: it is the first byte to hand on, not the first to keep.
    const unsigned char* from = out->skip_to && out->skip_to > out->block ? out->skip_to : out->block;
    if (from < keep) out_hand(out, from, static_cast<size_t>(keep - from));
  }
  // Counts dropped bytes as well, so base plus an offset in the block names the same written byte
  // before and after the move.
  out->base += keep - out->block;
  size_t held = static_cast<size_t>(out->pos - keep);
  unsigned char* skip = out->skip_to;
  out->skip_to = nullptr;
  if (skip > keep) out->skip_to = out->block + (skip - keep);
  if (held) memmove(out->block, keep, held);
  out->pos = out->block + held;
  if (hold) out->hold = out->block + (hold - keep);
}

void out_write_slow(OutStream* out, const char* text, size_t n) {
  while (n > 0) {
    if (out->pos == out->end) out_flush(out);
    size_t room = static_cast<size_t>(out->end - out->pos);
    size_t part = n < room ? n : room;
    memcpy(out->pos, text, part);
    out->pos += part;
    text += part;
    n -= part;
  }
}

void out_fill_slow(OutStream* out, int c, size_t n) {
  while (n > 0) {
    if (out->pos == out->end) out_flush(out);
    size_t room = static_cast<size_t>(out->end - out->pos);
    size_t part = n < room ? n : room;
    memset(out->pos, c, part);
    out->pos += part;
    n -= part;
  }
}
