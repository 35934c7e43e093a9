// The two modes as types: the layout is compiled once for each, so that
// the default mode's rules carry none of -m's steps and -m's writer can
// take its short ways inline.
#ifndef PLIM_CORE_MODE_H
#define PLIM_CORE_MODE_H

// The per-token steps of the writer and the window, which the compiler
// must not take out of line: with a layout for each mode in one program it
// would, and a call costs more than most of these steps.
#define PLIM_INLINE inline __attribute__((always_inline))

struct DefaultMode {
  static constexpr bool modern = false;
};

struct ModernMode {
  static constexpr bool modern = true;
};

#endif
