/*
 * Cuts C++ text into pieces with a small hand-written scan, and builds checks and rewrites on the
 * result. pieces_of makes one pass from left to right; visible_chars and split_long_tokens walk
 * the pieces it returns, while text_mode, join_digit_separators and line_ending_in_blank look at
 * single characters without it. prepared_for_default_mode chains three of the rewrites in a fixed
 * order.
 */
#include "support/source_text.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

enum Class : unsigned char { CODE, BLOCK, LINE, STRING, CHAR, PREPROCESSOR };

struct Piece {
  Class cls;
  size_t begin, end;  // [begin, end) in the text
};

bool is_ws(unsigned char c) { return c == 0 || strchr(" \t\n\v\f\r", c); }

// Splits text into pieces of code, comments, literals and preprocessor
// lines, with the tokenizer's boundaries: "/*" through the first "*/",
// "//" to the line end, literals with backslash escapes, '#' to the line end
// (cut after 798 stored characters; a block comment still open at its end
// goes on as a comment from the next non-blank character).
std::vector<Piece> pieces_of(const std::string& t) {
  std::vector<Piece> out;
  size_t n = t.size(), i = 0;
  // Past the end this gives 256, a value no byte has, so looking one character ahead needs no
  // bounds check of its own.
  auto at = [&](size_t k) { return k < n ? static_cast<unsigned char>(t[k]) : 256; };
  auto block_from = [&](size_t begin, size_t body) {
    size_t k = body;
    while (k < n && !(t[k] == '*' && at(k + 1) == '/')) k++;
    size_t end = k < n ? k + 2 : n;
    out.push_back({BLOCK, begin, end});
    return end;
  };
  while (i < n) {
    int c = at(i);
    if (c == '/' && at(i + 1) == '*') {
      i = block_from(i, i + 2);
    } else if (c == '/' && at(i + 1) == '/') {
      size_t k = t.find('\n', i);
      size_t end = k == std::string::npos ? n : k;
      out.push_back({LINE, i, end});
      i = end;
    } else if (c == '"' || c == '\'') {
      size_t k = i + 1;
      bool escaped = false;
      while (k < n && !(at(k) == c && !escaped)) {
        escaped = at(k) == '\\' && !escaped;
        k++;
      }
      size_t end = k < n ? k + 1 : n;
      out.push_back({c == '"' ? STRING : CHAR, i, end});
      i = end;
    } else if (c == '#') {
      enum { IN_CODE, IN_STR, IN_CHR, IN_BLOCK, IN_LINE } state = IN_CODE;
      int prev = 0, stored = 1;
      size_t k = i + 1;
      for (; k < n && t[k] != '\n' && stored < 798; k++) {
        int ch = at(k);
        if (ch == 0) continue;
        stored++;
        switch (state) {
          case IN_CODE:
            if (prev == '/' && ch == '*') state = IN_BLOCK, ch = 0;
            else if (prev == '/' && ch == '/') state = IN_LINE;
            else if (ch == '"') state = IN_STR, ch = 0;
            else if (ch == '\'') state = IN_CHR, ch = 0;
            break;
          case IN_STR:
          case IN_CHR:
            if (prev == '\\') ch = 0;
            else if (ch == (state == IN_STR ? '"' : '\'')) state = IN_CODE, ch = 0;
            break;
          case IN_BLOCK:
            if (prev == '*' && ch == '/') state = IN_CODE, ch = 0;
            break;
          case IN_LINE:
            break;
        }
        prev = ch;
      }
      out.push_back({PREPROCESSOR, i, k});
      if (k < n && t[k] == '\n') k++;  // consumed with the line
      i = k;
      if (state == IN_BLOCK && i < n) {
        while (i < n && (t[i] == ' ' || t[i] == '\t')) i++;
        i = block_from(i, i);
      }
    } else {
      // Starting one past i guarantees progress when the piece begins with a lone '/', which is
      // itself a stop character.
      size_t k = i + 1;
      while (k < n && !strchr("/\"'#", t[k])) k++;
      out.push_back({CODE, i, k});
      i = k;
    }
  }
  return out;
}

}  // namespace

std::string text_mode(const std::string& raw) {
  std::string out;
  for (char c : raw) {
    if (c == 0x1A) break;
    if (c != '\r') out += c;
  }
  return out;
}

std::string visible_chars(const std::string& text, bool drop_comments) {
  std::string out;
  for (const Piece& p : pieces_of(text)) {
    if (drop_comments && (p.cls == BLOCK || p.cls == LINE)) continue;
    for (size_t k = p.begin; k < p.end; k++)
      if (!is_ws(static_cast<unsigned char>(text[k]))) out += text[k];
  }
  return out;
}

std::string join_digit_separators(const std::string& text) {
  auto alnum = [](char c) { return isalnum(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (size_t k = 0; k < text.size(); k++) {
    if (text[k] == '\'' && k > 0 && k + 1 < text.size() && alnum(text[k - 1]) &&
        alnum(text[k + 1])) {
      // The walk passes over earlier quotes as well, so in 1'000'000 both quotes lead back to the
      // 1 and are dropped. In u8'a' it stops at the u, so the quote stays.
      size_t b = k;  // back to the start of the number or word before the quote
      while (b > 0 && (alnum(text[b - 1]) || text[b - 1] == '.' || text[b - 1] == '\''))
        b--;
      if (isdigit(static_cast<unsigned char>(text[b]))) continue;
    }
    out += text[k];
  }
  return out;
}

std::string split_long_tokens(const std::string& text, size_t max_length) {
  std::string out;
  for (const Piece& p : pieces_of(text)) {
    std::string piece = text.substr(p.begin, p.end - p.begin);
    if (piece.size() <= max_length || (p.cls != BLOCK && p.cls != LINE && p.cls != STRING)) {
      out += piece;
      continue;
    }
    size_t run = 0;  // characters since the piece was last split
    for (size_t k = 0; k < piece.size(); k++) {
      char c = piece[k];
      bool last = k + 1 == piece.size();
      // A block comment is cut at a line end once half the limit is used, or anywhere at the full
      // limit: with 600, at a line feed from 300 characters on. No cut comes right after '/' or
      // '*', which keeps the closing mark whole.
      if (p.cls == BLOCK && run >= max_length / 2 && (c == '\n' || run >= max_length) && !last &&
          k >= 2 && piece[k - 1] != '/' && piece[k - 1] != '*') {
        out += c == '\n' ? " */\n/* " : " */ /* ";
        run = 3;
        if (c == '\n') continue;
      } else if (p.cls == LINE && run >= max_length) {
        out += "\n//";
        run = 2;
      } else if (p.cls == STRING && run >= max_length && piece[k - 1] != '\\' && !last) {
        // The cut waits while the previous character is a backslash, to keep that pair together,
        // and is not made before the closing quote, where it would add an empty string.
        out += "\" \"";
        run = 1;
      }
      out += c;
      run++;
    }
  }
  return out;
}

std::string prepared_for_default_mode(const std::string& raw) {
  // Joining must come before splitting: pieces_of would take the quote in 0x8000'0000 for the
  // start of a character literal and read the code after it as part of that literal.
  return split_long_tokens(join_digit_separators(text_mode(raw)));
}

int line_ending_in_blank(const std::string& text) {
  int line = 1;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '\n') continue;
    size_t end = i > 0 && text[i - 1] == '\r' ? i - 1 : i;
    if (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) return line;
    line++;
  }
  return 0;
}
