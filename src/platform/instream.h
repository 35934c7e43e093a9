// Input stream in DOS text mode: large block reads, one byte at a time out,
// one byte of give-back, carriage returns dropped, Ctrl-Z ends the input;
// under -m read as compilers read it instead (in_read_as_compilers).
#ifndef PLIM_PLATFORM_INSTREAM_H
#define PLIM_PLATFORM_INSTREAM_H

#include <cstddef>

enum { IN_BLOCK_SIZE = 1 << 16, IN_CTRL_Z = 0x1A, IN_END = -1 };

struct InStream {
  const unsigned char* pos;  // next byte to deliver
  const unsigned char* end;  // end of the bytes in hand
  int fd;                    // -1 for a stream over memory
  int at_end;                // end of input reached (end of data or Ctrl-Z)
  int failed;                // a read failed; the input ended early
  int error_number;          // errno of the failed read
  int ctrl_z_ends;           // a Ctrl-Z ends the input (text mode); else it is a byte
  int lone_cr_ends_line;     // a CR not before a LF is a line end; else it is dropped
  unsigned char block[IN_BLOCK_SIZE];
};

// Reads from an open file descriptor; the caller keeps ownership of it.
void in_open_fd(InStream* in, int fd);
// Reads from memory the caller keeps alive for the life of the stream.
void in_open_memory(InStream* in, const void* data, size_t size);
// Refills the block. Returns 0 at the end of the input or on a read failure.
int in_refill(InStream* in);

// Reads the input as compilers read it, or in text mode: under -m a Ctrl-Z
// is a byte and a CR not before a LF ends a line.
inline void in_read_as_compilers(InStream* in, int modern) {
  in->ctrl_z_ends = !modern;
  in->lone_cr_ends_line = modern;
}

// Moves the bytes from the one before pos to the end of the block to the
// block's start and reads more after them, so that a look-ahead can see
// past the block's end. Returns how far the bytes moved back, or -1 when
// nothing more can be read (at the end, or a stream over memory).
long in_extend(InStream* in);

// Whether the first line end in the bytes in hand (a first block is read
// when none are) is a CR LF. Reads nothing more: a first line longer than
// a block counts as LF.
int in_first_line_end_is_crlf(InStream* in);

// Delivers the next byte (0..255) or IN_END.
inline int in_getc(InStream* in) {
  for (;;) {
    if (in->pos == in->end && !in_refill(in)) return IN_END;
    int c = *in->pos++;
    if (c == '\r') {
      if (!in->lone_cr_ends_line) continue;
      if (in->pos == in->end) in_extend(in);
      if (in->pos != in->end && *in->pos == '\n') continue;  // the LF ends the line
      return '\n';
    }
    if (c == IN_CTRL_Z && in->ctrl_z_ends) {
      in->at_end = 1;
      in->pos = in->end;
      return IN_END;
    }
    return c;
  }
}

// Gives back the byte read last; giving back IN_END does nothing.
// The byte delivered last always sits just before pos, even after a refill.
inline void in_ungetc(InStream* in, int c) {
  if (c != IN_END) in->pos--;
}

#endif
