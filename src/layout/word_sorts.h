// Under -m, what a word is to the layout rules: a keyword of one of the
// sorts they read, or a name.
#ifndef PLIM_LAYOUT_WORD_SORTS_H
#define PLIM_LAYOUT_WORD_SORTS_H

#include <cstdint>

#include "layout/layout_context.h"

// The sort of the word of length characters at text: SORT_NAME unless it
// is a keyword the rules tell apart. A word of 16 characters or fewer is
// read 16 bytes at a time: its buffer must hold them, as a token's does.
Sort sort_of_word(const char* text, int length);

// The longest keyword sort_of_word tells apart.
enum { KEYWORD_LONGEST = 16 };

// Per length, a bit per letter that begins a keyword of that length.
struct KeywordFirstLetters {
  uint32_t bits[KEYWORD_LONGEST + 1];
};
extern const KeywordFirstLetters keyword_first_letters;

// sort_of_word with its first test inline: a word that cannot be a keyword
// (none of that length begins with its first letter; keywords are lower
// case, of 2 to 16 characters) is a name with no call.
inline Sort sort_of_word_inline(const char* text, int length) {
  unsigned letter = static_cast<unsigned>(static_cast<unsigned char>(text[0])) - 'a';
  if (static_cast<unsigned>(length) > KEYWORD_LONGEST || letter > 'z' - 'a' ||
      !((keyword_first_letters.bits[length] >> letter) & 1))
    return SORT_NAME;
  return sort_of_word(text, length);
}

// Whether the word is a name of capitals, digits and '_' (two characters
// at least): a macro's, as FOO_BEGIN or Q_OBJECT.
bool is_upper_name(const char* text, int length);

#endif
