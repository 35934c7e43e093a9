/*
 * Sorts a word of source text into a keyword's class, or SORT_NAME when it is no keyword, and
 * tells names written in capitals. One keyword list feeds two tables worked out at compile time: a
 * hash table for sort_of_word and a set of first letters by length. A lookup turns down words by
 * length and first character, then by an empty slot, and only then loads the text and compares it
 * as two numbers. The tables never change after that, so lookups share no mutable state.
 */
#include "layout/word_sorts.h"

#include <cstdint>
#include <cstring>

namespace {

struct Keyword {
  const char* text;
  Sort sort;
};

// Each text stands here once: a second entry would land further along the probe path and never be
// found. An entry with SORT_NAME gets the answer an unlisted word gets, but still sets its bit in
// the first letters.
constexpr Keyword keywords[] = {
    {"bool", SORT_TYPE_KEYWORD}, {"char", SORT_TYPE_KEYWORD}, {"char8_t", SORT_TYPE_KEYWORD},
    {"char16_t", SORT_TYPE_KEYWORD}, {"char32_t", SORT_TYPE_KEYWORD}, {"double", SORT_TYPE_KEYWORD},
    {"float", SORT_TYPE_KEYWORD}, {"int", SORT_TYPE_KEYWORD}, {"long", SORT_TYPE_KEYWORD},
    {"short", SORT_TYPE_KEYWORD}, {"signed", SORT_TYPE_KEYWORD}, {"unsigned", SORT_TYPE_KEYWORD},
    {"void", SORT_TYPE_KEYWORD}, {"wchar_t", SORT_TYPE_KEYWORD}, {"auto", SORT_TYPE_KEYWORD},
    {"const", SORT_CV}, {"volatile", SORT_CV},
    {"if", SORT_CONTROL}, {"for", SORT_CONTROL}, {"while", SORT_CONTROL}, {"switch", SORT_CONTROL},
    {"catch", SORT_CONTROL},
    {"return", SORT_PREFIX_KEYWORD}, {"throw", SORT_PREFIX_KEYWORD}, {"co_return", SORT_PREFIX_KEYWORD},
    {"co_yield", SORT_PREFIX_KEYWORD}, {"co_await", SORT_PREFIX_KEYWORD}, {"case", SORT_PREFIX_KEYWORD},
    {"sizeof", SORT_TIGHT_KEYWORD}, {"alignof", SORT_TIGHT_KEYWORD}, {"alignas", SORT_TIGHT_KEYWORD},
    {"decltype", SORT_TIGHT_KEYWORD}, {"noexcept", SORT_TIGHT_KEYWORD}, {"typeid", SORT_TIGHT_KEYWORD},
    {"static_assert", SORT_TIGHT_KEYWORD}, {"explicit", SORT_TIGHT_KEYWORD},
    {"static_cast", SORT_CAST}, {"dynamic_cast", SORT_CAST}, {"const_cast", SORT_CAST},
    {"reinterpret_cast", SORT_CAST},
    {"operator", SORT_OPERATOR_KEYWORD}, {"template", SORT_TEMPLATE},
    {"class", SORT_CLASS_KEY}, {"struct", SORT_CLASS_KEY}, {"union", SORT_CLASS_KEY},
    {"enum", SORT_CLASS_KEY}, {"namespace", SORT_NAMESPACE},
    {"public", SORT_ACCESS}, {"private", SORT_ACCESS}, {"protected", SORT_ACCESS},
    {"default", SORT_DEFAULT}, {"new", SORT_NEW}, {"delete", SORT_DELETE},
    {"else", SORT_BLOCK_KEYWORD}, {"do", SORT_BLOCK_KEYWORD}, {"try", SORT_BLOCK_KEYWORD},
    {"override", SORT_TRAILING}, {"final", SORT_TRAILING}, {"mutable", SORT_TRAILING},
    {"requires", SORT_REQUIRES}, {"typename", SORT_TYPENAME}, {"extern", SORT_EXTERN},
    {"this", SORT_NAME}, {"true", SORT_NAME}, {"false", SORT_NAME}, {"nullptr", SORT_NAME},
    {"asm", SORT_KEYWORD}, {"break", SORT_KEYWORD}, {"concept", SORT_KEYWORD},
    {"consteval", SORT_KEYWORD}, {"constexpr", SORT_KEYWORD}, {"constinit", SORT_KEYWORD},
    {"continue", SORT_KEYWORD}, {"export", SORT_KEYWORD}, {"friend", SORT_KEYWORD},
    {"goto", SORT_KEYWORD}, {"inline", SORT_KEYWORD}, {"register", SORT_KEYWORD},
    {"static", SORT_KEYWORD}, {"thread_local", SORT_KEYWORD}, {"typedef", SORT_KEYWORD},
    {"using", SORT_KEYWORD}, {"virtual", SORT_KEYWORD},
    {"and", SORT_KEYWORD}, {"and_eq", SORT_KEYWORD}, {"bitand", SORT_KEYWORD},
    {"bitor", SORT_KEYWORD}, {"compl", SORT_KEYWORD}, {"not", SORT_KEYWORD},
    {"not_eq", SORT_KEYWORD}, {"or", SORT_KEYWORD}, {"or_eq", SORT_KEYWORD},
    {"xor", SORT_KEYWORD}, {"xor_eq", SORT_KEYWORD},
};

constexpr int cstr_length(const char* s) {
  int n = 0;
  while (s[n]) n++;
  return n;
}

// Open addressing over a table four times the keywords' number: the hash
// reads the length and the first and last characters, which every word
// has, so that most names are turned away by one slot.
enum { SLOTS = 512, LONGEST = KEYWORD_LONGEST };

// Needs length of at least 1, as it reads text[length - 1]. The middle character counts too: "if"
// gives 62 + 735 + 306 + 102 = 1205, slot 181.
constexpr unsigned hash_word(const char* text, int length) {
  return (static_cast<unsigned>(length) * 31u + static_cast<unsigned char>(text[0]) * 7u +
          static_cast<unsigned char>(text[length - 1]) * 3u +
          static_cast<unsigned char>(text[length / 2])) % SLOTS;
}

// A word of up to 16 characters as two numbers, its bytes in order, the
// rest zero: one comparison of each tells two words apart.
struct Packed {
  uint64_t low, high;
};

// The first character goes into the lowest byte, so "if" becomes 0x6669; characters past the
// eighth are left to pack.
constexpr uint64_t pack8(const char* text, int length) {
  uint64_t v = 0;
  for (int i = 0; i < length && i < 8; i++) v |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return v;
}

constexpr Packed pack(const char* text, int length) {
  return {pack8(text, length), length > 8 ? pack8(text + 8, length - 8) : 0};
}

// The arrays run in parallel by slot, and a length of 0 marks a free one, which is what ends a
// probe.
struct KeywordTable {
  Packed text[SLOTS];
  uint8_t length[SLOTS];
  uint8_t sort[SLOTS];
};

constexpr KeywordTable make_table() {
  KeywordTable t{};
  for (const Keyword& k : keywords) {
    int n = cstr_length(k.text);
    unsigned h = hash_word(k.text, n);
    while (t.length[h] != 0) h = (h + 1) % SLOTS;
    t.text[h] = pack(k.text, n);
    t.length[h] = static_cast<uint8_t>(n);
    // Stored in a byte, so a Sort used in the list must stay below 256.
    t.sort[h] = k.sort;
  }
  return t;
}

constexpr KeywordTable table = make_table();

// The word at text packed, from loads of 16 bytes that its buffer holds.
inline Packed pack_loaded(const char* text, int length) {
  // All 16 bytes are read whatever the length, so they must be readable past a short word's end.
  // The result equals pack's only where the lowest byte comes first in memory.
  uint64_t low, high;
  memcpy(&low, text, 8);
  memcpy(&high, text + 8, 8);
  if (length < 8) {
    // Clears the bytes after the word: a length of 2 leaves the mask 0xFFFF.
    low &= (uint64_t{1} << (8 * length)) - 1;
    high = 0;
  } else if (length < 16) {
    // At length 8 the mask is 0 and clears high whole. Length 16 skips both masks, since a shift
    // by 64 would be undefined.
    high &= (uint64_t{1} << (8 * (length - 8))) - 1;
  }
  return {low, high};
}

// Bit 0 stands for 'a', so "if" sets bit 8 of bits[2]. Every keyword must therefore begin with a
// lower-case letter.
constexpr KeywordFirstLetters make_first_letters() {
  KeywordFirstLetters f{};
  for (const Keyword& k : keywords) f.bits[cstr_length(k.text)] |= uint32_t{1} << (k.text[0] - 'a');
  return f;
}

}  // namespace

constexpr KeywordFirstLetters keyword_first_letters = make_first_letters();

Sort sort_of_word(const char* text, int length) {
  // Keywords are lower case, and none is shorter than two characters.
  if (length < 2 || length > LONGEST || text[0] < 'a' || text[0] > 'z') return SORT_NAME;
  unsigned h = hash_word(text, length);
  if (table.length[h] == 0) return SORT_NAME;
  Packed word = pack_loaded(text, length);
  // Goes on past slots taken by other keywords, as make_table did when placing them, until a match
  // or a free slot.
  for (; table.length[h] != 0; h = (h + 1) % SLOTS)
    if (table.length[h] == length && table.text[h].low == word.low && table.text[h].high == word.high)
      return static_cast<Sort>(table.sort[h]);
  return SORT_NAME;
}

// True for "MAX_2"; false for "A", which is too short, and for "_1", which has no letter.
bool is_upper_name(const char* text, int length) {
  if (length < 2) return false;
  bool letter = false;
  for (int i = 0; i < length; i++) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      letter = true;
    else if (!((c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return letter;
}
