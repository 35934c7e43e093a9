// Input stream: large block reads, one byte at a time out. The default
// mode reads it in DOS text mode (carriage returns dropped, a Ctrl-Z ends
// the input); -m as compilers read it (the mode's ctrl_z_is_a_byte and
// lone_cr_ends_line).
#ifndef PLIM_PLATFORM_INSTREAM_H
#define PLIM_PLATFORM_INSTREAM_H

#include <cstddef>
#include <string>

#include "core/modes.h"

enum { IN_BLOCK_SIZE = 1 << 16, IN_CTRL_Z = 0x1A, IN_END = -1 };

struct InStream {
  const unsigned char* pos;  // next byte to deliver
  const unsigned char* end;  // end of the bytes in hand
  int fd;                    // -1 for a stream over memory
  int at_end;                // end of input reached (end of data or Ctrl-Z)
  int failed;                // a read failed; the input ended early
  int error_number;          // errno of the failed read
  // Input offsets: the byte at origin is the input's byte origin_offset.
  const unsigned char* origin;
  long long origin_offset;
  struct InputTap* tap;      // keeps bytes a read would drop; null: none
  unsigned char block[IN_BLOCK_SIZE];
};

// What a run keeps of its raw input for a copy made later: the bytes from
// offset keep_from on that a read would drop from the block (-m's regions
// left alone). With bounded, more than limit bytes are not kept: over is set.
struct InputTap {
  long long keep_from = -1;  // -1: keep nothing
  long long kept_from = 0;   // the offset of kept's first byte
  std::string kept;
  bool bounded = true;
  bool over = false;
  size_t limit = 0;
};

// The input offset of the byte at p, in the bytes in hand.
inline long long in_offset(const InStream* in, const unsigned char* p) {
  return in->origin_offset + (p - in->origin);
}

// Reads from an open file descriptor; the caller keeps ownership of it.
void in_open_fd(InStream* in, int fd);
// Reads from memory the caller keeps alive for the life of the stream.
void in_open_memory(InStream* in, const void* data, size_t size);
// Refills the block. Returns 0 at the end of the input or on a read failure.
int in_refill(InStream* in);

// Moves the bytes from the one before pos to the end of the block to the
// block's start and reads more after them, so that a look-ahead can see
// past the block's end. Returns how far the bytes moved back, or -1 when
// nothing more can be read (at the end, or a stream over memory).
long in_extend(InStream* in);

// Whether the first line end in the bytes in hand (a first block is read
// when none are) is a CR LF. Reads nothing more: a first line longer than
// a block counts as LF.
int in_first_line_end_is_crlf(InStream* in);

// Whether the input opens with the UTF-8 byte-order mark EF BB BF, which
// is then passed over. Reads more only while fewer than three bytes are in
// hand.
int in_skip_byte_order_mark(InStream* in);

// Delivers the next byte (0..255) or IN_END, as the mode reads the input.
template <class Mode>
inline int in_getc(InStream* in) {
  for (;;) {
    if (in->pos == in->end && !in_refill(in)) return IN_END;
    int c = *in->pos++;
    if (c == '\r') {
      if (!Mode::lone_cr_ends_line) continue;
      if (in->pos == in->end) in_extend(in);
      if (in->pos != in->end && *in->pos == '\n') continue;  // the LF ends the line
      return '\n';
    }
    if (c == IN_CTRL_Z && !Mode::ctrl_z_is_a_byte) {
      in->at_end = 1;
      in->pos = in->end;
      return IN_END;
    }
    return c;
  }
}

#endif
