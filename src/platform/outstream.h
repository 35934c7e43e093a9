// Buffered writer of single bytes to a file descriptor or to a string.
// A failed write is remembered; later bytes are dropped, not retried.
#ifndef PLIM_PLATFORM_OUTSTREAM_H
#define PLIM_PLATFORM_OUTSTREAM_H

#include <cstring>
#include <string>

enum { OUT_BLOCK_SIZE = 1 << 16 };

struct OutStream {
  unsigned char* pos;   // next free byte of the block
  unsigned char* end;   // end of the block
  int fd;               // -1 when writing to sink
  int failed;           // a write failed
  int error_number;     // errno of the failed write
  std::string* sink;    // memory output, for tests and fuzzing
  unsigned char tail[2];  // the last and second-last bytes handed on by a flush
  // The column where the block starts, on the line the bytes handed on
  // end, for a writer that reads a column back across a flush: a LF or a
  // CR starts a line, a tab runs to the next stop of line_tab_width (0: one
  // column). Counted only when line_tab_width is not negative; a writer may
  // start it below 0 for bytes that take no columns.
  int line_tab_width;
  int handed_column;
  // What a flush hands on, for -m's regions left alone. The writer sees the
  // block as always; a flush leaves out the bytes before skip_to, or all of
  // them while dropping, hands lead on first, and keeps the bytes from hold
  // on in the block for a later cut, as long as they fill at most half of
  // it (hold_over is set when they did not: hold is then given up).
  int dropping;
  int hold_over;
  unsigned char* hold;
  unsigned char* skip_to;
  std::string lead;
  unsigned char sunk_last;  // the last byte handed on, 0 before the first
  std::string dropped_indent;  // while dropping: the blanks that began the last line dropped
  long dropped_ends;  // the line ends in the white run that ends the bytes dropped
  long long base;     // how many of the writer's bytes left the block before its first
  unsigned char block[OUT_BLOCK_SIZE];
};

void out_open_fd(OutStream* out, int fd);
void out_open_string(OutStream* out, std::string* sink);
// Hands the buffered bytes to the file or the string and empties the block
// (as far as dropping, skip_to and hold let it).
void out_flush(OutStream* out);
// The same, keeping the bytes from from on (and those a hold keeps) at the
// block's start; base tells how far they moved.
void out_flush_keeping(OutStream* out, unsigned char* from);

// Hands n bytes to the file or the string at once, past the block and
// unseen by the writer: a region's input.
void out_hand(OutStream* out, const void* text, size_t n);

inline void out_putc(OutStream* out, int c) {
  if (out->pos == out->end) out_flush(out);
  *out->pos++ = static_cast<unsigned char>(c);
}

// Writes n bytes of text, or n copies of c: the indentation and the token
// texts go out in runs, not a call per byte.
void out_write_slow(OutStream* out, const char* text, size_t n);
void out_fill_slow(OutStream* out, int c, size_t n);

inline void out_write(OutStream* out, const char* text, size_t n) {
  if (static_cast<size_t>(out->end - out->pos) < n) return out_write_slow(out, text, n);
  memcpy(out->pos, text, n);
  out->pos += n;
}

inline void out_fill(OutStream* out, int c, size_t n) {
  size_t room = static_cast<size_t>(out->end - out->pos);
  if (n <= 64 && room >= 64) {
    memset(out->pos, c, 64);  // one fixed-size store for an indentation
    out->pos += n;
    return;
  }
  if (room < n) return out_fill_slow(out, c, n);
  memset(out->pos, c, n);
  out->pos += n;
}

// The byte written k places back (1: the last), or 0 before the first.
inline unsigned char out_last(const OutStream* out, int k) {
  long in_block = out->pos - out->block;
  if (in_block >= k) return out->pos[-k];
  return out->tail[k - 1 - in_block];
}

#endif
