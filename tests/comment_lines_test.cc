// write_comment_lines sends the characters that cannot wrap out in runs;
// its output and state must be exactly those of one write per character
// (with "/*" and "*/" one write each), which this reference does.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "output/comment_writer.h"
#include "output/writer.h"
#include "output/writer_state.h"
#include "support/probes.h"

namespace {

// Gives the 1-based column of the first character that is neither blank nor tab. A tab moves to
// the next multiple of 8: from 3 to 8, and from 8 to 16.
int first_visible_column(const char* line) {
  int column = 0;
  for (; *line == ' ' || *line == '\t'; line++)
    column = *line == ' ' ? column + 1 : (column + 8) / 8 * 8;
  return column + 1;
}

void reference_write_comment_lines(WriterState* s, const char* text, int16_t start,
                                   int16_t first_line_column) {
  int b = s->out_column;
  const char* p = text;
  bool first = true;
  while (*p) {
    int r = first ? first_line_column : first_visible_column(p);
    // Keeps each line's offset from the comment's start. A comment that began in column 6 and is
    // written at 35 puts a line from column 9 at 9 - 6 + 35 = 38.
    int target = r - start + b;
    if (target > 80) {
      const char* q = p;
      while (*q == ' ' || *q == '\t') q++;
      // May fall below zero when the text is wider than 80; the padding loop then writes nothing.
      target = 80 - text_width(q);
    }
    while (target > s->out_column) emit_text(s, " ");
    while (*p == ' ' || *p == '\t') p++;
    while (*p) {
      char piece[3] = {p[0], 0, 0};
      if ((p[0] == '/' && p[1] == '*') || (p[0] == '*' && p[1] == '/')) piece[1] = p[1];
      p += piece[1] ? 2 : 1;
      emit_text(s, piece);
      if (piece[0] == '\n') break;
    }
    first = false;
  }
}

// Pairs a state with the string it writes to. record must stay declared before state, which is
// bound to it, and the object must stay in place, since the output holds the address of out.
struct Writer {
  std::string out;
  std::unique_ptr<WriterState> record = std::make_unique<WriterState>();
  WriterState& state = *record;
  Writer() { out_open_string(&state.output, &out); }
  std::string flushed() {
    out_flush(&state.output);
    return out;
  }
};

std::string random_comment(std::mt19937& rng) {
  static const char* const parts[] = {"/*", "*/", "*", "/", " ", "\t", "\n", "x", "ab",
                                      "word", "    ", "**", "//"};
  std::string text = "/*";
  int n = static_cast<int>(rng() % 120);
  for (int i = 0; i < n; i++) {
    if (rng() % 40 == 0) text += std::string(rng() % 90, 'w');
    text += parts[rng() % (sizeof parts / sizeof parts[0])];
  }
  return text + "*/";
}

TEST(CommentLines, RunsWriteWhatOneWritePerCharacterWould) {
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; i++) {
    std::string text = random_comment(rng);
    Writer fast, slow;
    int16_t first_line_column = 0;
    for (WriterState* s : {&fast.state, &slow.state}) {
      // Seeded anew with i for each of the two states, so both get identical values. Drawing from
      // rng here would give them different ones.
      std::mt19937 same(static_cast<unsigned>(i));
      s->out_column = static_cast<int16_t>(same() % 86);
      s->level = static_cast<int16_t>(same() % 30) - 5;
      s->extra_level = same() % 4 == 0 ? -10 : 0;
      s->at_statement_start = same() % 2;
      s->indent_width = static_cast<int16_t>(same() % 22) - 1;
      s->tab_width = same() % 3 == 0 ? static_cast<int16_t>(same() % 9) : 0;
      first_line_column = static_cast<int16_t>(same() % 60);
    }
    int16_t start = static_cast<int16_t>(1 + rng() % 60);
    write_comment_lines(&fast.state, text.c_str(), static_cast<int>(text.size()), start,
                        first_line_column);
    reference_write_comment_lines(&slow.state, text.c_str(), start, first_line_column);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + text);
    // ASSERT ends the test at the first difference; the fixed seeds make the traced case number
    // repeatable.
    ASSERT_EQ(fast.flushed(), slow.flushed());
    ASSERT_EQ(fast.state.out_column, slow.state.out_column);
    ASSERT_EQ(fast.state.extra_level, slow.state.extra_level);
    ASSERT_EQ(fast.state.level, slow.state.level);
  }
}

}  // namespace
