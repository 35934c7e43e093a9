/*
 * Feeds a stream's block from a file descriptor, or points the stream straight at the caller's
 * memory, where fd is -1 and nothing is read. One of the open functions must run first, as it sets
 * each field but the block. Refilling replaces bytes already delivered, while extending keeps the
 * unread ones and adds more behind them. Both give the tap what they drop, and once at_end is set
 * neither reads again.
 */
#include "platform/instream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

void in_open_fd(InStream* in, int fd) {
  in->pos = in->end = in->block;
  in->fd = fd;
  in->at_end = in->failed = in->error_number = 0;
  in->origin = in->block;
  in->origin_offset = 0;
  in->tap = nullptr;
}

void in_open_memory(InStream* in, const void* data, size_t size) {
  in->pos = static_cast<const unsigned char*>(data);
  in->end = in->pos + size;
  in->fd = -1;
  in->at_end = in->failed = in->error_number = 0;
  in->origin = in->pos;
  in->origin_offset = 0;
  in->tap = nullptr;
}

// Hands the tap the bytes before `to` that it keeps, which a read is about
// to drop.
static void tap_before(InStream* in, const unsigned char* to) {
  InputTap* tap = in->tap;
  long long end = in_offset(in, to);
  if (tap->keep_from < 0 || tap->keep_from >= end || tap->over) return;
  // Continues where kept stops, so the copy has no gap or repeat: with keep_from 100 and a first
  // drop up to 65536, 65436 bytes are kept and the next drop starts at 65536.
  long long from = tap->keep_from > in->origin_offset ? tap->keep_from : in->origin_offset;
  if (tap->kept.empty())
    tap->kept_from = from;
  else
    from = tap->kept_from + static_cast<long long>(tap->kept.size());
  size_t n = static_cast<size_t>(end - from);
  if (tap->bounded && tap->kept.size() + n > tap->limit) {
    tap->over = true;
    tap->kept.clear();
    return;
  }
  tap->kept.append(reinterpret_cast<const char*>(in->origin + (from - in->origin_offset)), n);
}

int in_first_line_end_is_crlf(InStream* in) {
  if (in->pos == in->end && !in_refill(in)) return 0;
  const void* lf = memchr(in->pos, '\n', static_cast<size_t>(in->end - in->pos));
  if (!lf) return 0;
  const unsigned char* p = static_cast<const unsigned char*>(lf);
  return p > in->pos && p[-1] == '\r';
}

int in_skip_byte_order_mark(InStream* in) {
  if (in->pos == in->end && !in_refill(in)) return 0;
  // The read that meets the end may still return 0 or more, but it sets at_end, so the next call
  // returns -1 and the loop stops.
  while (in->end - in->pos < 3 && in_extend(in) >= 0) {
  }
  if (in->end - in->pos < 3 || memcmp(in->pos, "\xEF\xBB\xBF", 3) != 0) return 0;
  in->pos += 3;
  return 1;
}

int in_refill(InStream* in) {
  if (in->at_end || in->fd < 0) {
    in->at_end = 1;
    return 0;
  }
  if (in->tap) tap_before(in, in->end);
  for (;;) {
    ssize_t n = read(in->fd, in->block, sizeof in->block);
    if (n > 0) {
      // Taken before origin and end change, since in_offset counts from the old origin.
      in->origin_offset = in_offset(in, in->end);
      in->origin = in->block;
      in->pos = in->block;
      in->end = in->block + n;
      return 1;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      in->failed = 1;
      in->error_number = errno;
    }
    in->at_end = 1;
    return 0;
  }
}

long in_extend(InStream* in) {
  if (in->at_end || in->fd < 0) return -1;
  const unsigned char* from = in->pos > in->block ? in->pos - 1 : in->pos;
  size_t kept = static_cast<size_t>(in->end - from);
  if (kept == sizeof in->block) return -1;  // no room left to read into
  long moved = from - in->block;
  // Comes before origin_offset changes, which the tap computes with, and before the move
  // overwrites the dropped bytes.
  if (in->tap) tap_before(in, from);
  in->origin_offset = in_offset(in, from);
  memmove(in->block, from, kept);
  in->pos -= moved;
  in->end = in->block + kept;
  for (;;) {
    ssize_t n = read(in->fd, in->block + kept, sizeof in->block - kept);
    if (n > 0) {
      in->end += n;
      return moved;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      in->failed = 1;
      in->error_number = errno;
    }
    in->at_end = 1;
    return moved;
  }
}
