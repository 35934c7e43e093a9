// The characters above 127 of names under -m, as compilers read them: a
// name begins with one that Unicode allows to begin an identifier, and goes
// on over any other whole UTF-8 character but the Unicode blanks. A byte
// that is no whole character's ends a name.
#ifndef PLIM_TOKENS_UTF8_NAMES_H
#define PLIM_TOKENS_UTF8_NAMES_H

#include <cstdint>

// The length of the UTF-8 character of more than one byte at p, of which n
// bytes are in hand, with its code point in *cp; 0 when the bytes are no
// such character (a stray byte, an overlong form, a surrogate).
int utf8_decode(const unsigned char* p, int n, uint32_t* cp);

// Whether a name may begin with the character above 127.
bool may_begin_name(uint32_t cp);

// Whether compilers read the character above 127 as a blank.
bool is_unicode_blank(uint32_t cp);

#endif
