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
  out->line_tab_width = -1;
  out->handed_column = 0;
}

void out_open_string(OutStream* out, std::string* sink) {
  out_open_fd(out, -1);
  out->sink = sink;
}

// handed_column for the block about to go out: from its last line start,
// or on from the count before when none is in it. Held below INT16_MAX as
// the writer's columns are.
static void count_handed_line(OutStream* out) {
  const unsigned char* p = out->pos;
  while (p > out->block && p[-1] != '\n' && p[-1] != '\r') p--;
  int column = p > out->block ? 0 : out->handed_column;
  int w = out->line_tab_width;
  for (; p < out->pos && column < INT16_MAX; p++)
    column = *p == '\t' && w > 0 ? (column + w) / w * w : column + 1;
  out->handed_column = column;
}

void out_flush(OutStream* out) {
  if (out->line_tab_width >= 0) count_handed_line(out);
  const unsigned char* p = out->block;
  size_t left = static_cast<size_t>(out->pos - out->block);
  if (left >= 2) {
    out->tail[0] = out->pos[-1];
    out->tail[1] = out->pos[-2];
  } else if (left == 1) {
    out->tail[1] = out->tail[0];
    out->tail[0] = out->pos[-1];
  }
  out->pos = out->block;
  if (out->sink) {
    out->sink->append(reinterpret_cast<const char*>(p), left);
    return;
  }
  while (left > 0 && !out->failed) {
    ssize_t n = write(out->fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out->failed = 1;
      out->error_number = n < 0 ? errno : EIO;
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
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
