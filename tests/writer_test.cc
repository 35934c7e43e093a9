/*
 * Checks the writer that turns pieces of text into indented lines of at most 80 columns where the
 * text allows it. Each test sets fields of a fresh state, calls emit_text or flush_newlines, and
 * compares both the written text and the fields left behind. The state carries the column, the
 * level and pending changes from one write to the next, so the order of writes and assignments
 * matters. emit_text indents at the start of a line, wraps a text that would pass the limit, and
 * applies level_change after the text; flush_newlines writes the line ends still owed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/writer.h"
#include "output/writer_state.h"
#include "platform/outstream.h"
#include "support/probes.h"

namespace {

// A writer state over an in-memory stream, at the start of a line, with
// the default indent width and no statement under way.
struct Writer {
  // The stream writes into this string through its address, so a Writer has to stay where it was
  // built. Declared before state, the string is also destroyed after it.
  std::string written;
  // The constructor sets just two fields; the tests count on the others, such as level,
  // level_change and pending_newlines, starting at zero.
  std::unique_ptr<WriterState> state = std::make_unique<WriterState>();
  // Has to come after state, because members are initialised in the order of their declaration and
  // this one dereferences the pointer.
  WriterState& s = *state;

  Writer() {
    out_open_string(&s.output, &written);
    s.indent_width = 4;
    // With 0 here the writer would take each line as the continuation of a statement and indent it
    // one level more.
    s.at_statement_start = 1;
  }
  // Text may still sit in the stream's buffer, so it is flushed before the string is read.
  std::string output() {
    out_flush(&s.output);
    return written;
  }
};

std::string blanks(int n) { return std::string(n, ' '); }
std::string chars(int n, char c) { return std::string(n, c); }

// The depth of a line is level plus extra_level, plus one if at_statement_start is 0; a sum below
// zero counts as zero.
struct IndentCase {
  const char* name;
  int level;
  int extra_level;
  int at_statement_start;
  int indent_width;
  // Zero means that the indentation is written as blanks alone.
  int tab_width;
  std::string text;
  std::string expected;
  // Expected out_column after the write. A tab in the indentation counts for the columns it
  // covers: "\tx" at tab width 8 gives 9.
  int column;
};

// A text that would pass column 80 has its indentation lowered by one indent width at a time until
// it fits or nothing is left. With 60 blanks, width 4 and 25 letters the sums are 85, 81 and 77,
// so 52 blanks remain. With 42 blanks, width 8 and 80 letters the steps run down to 2 and then
// below zero, which counts as no indentation.
TEST(WriterIndentation, LineStartIndentation) {
  const std::string w70 = chars(70, 'w');
  const std::string w80 = chars(80, 'w');
  const std::string w100 = chars(100, 'w');
  // Full width is used for as many levels as fit in 40 columns; deeper ones add 2 columns each, up
  // to 60 in total. Width 7 allows 5 full levels, so level 6 gives 35 + 2 = 37. Width 3 allows 13,
  // so level 14 gives 39 + 2 = 41.
  const IndentCase cases[] = {
      {"level 1", 1, 0, 1, 4, 0, "x", "    x", 5},
      {"level 10 is the cap for width 4", 10, 0, 1, 4, 0, "x", blanks(40) + "x", 41},
      {"level 11 adds 2 columns", 11, 0, 1, 4, 0, "x", blanks(42) + "x", 43},
      {"level 12 adds 4 columns", 12, 0, 1, 4, 0, "x", blanks(44) + "x", 45},
      {"level 20 reaches 60", 20, 0, 1, 4, 0, "x", blanks(60) + "x", 61},
      {"level 30 stays at 60", 30, 0, 1, 4, 0, "x", blanks(60) + "x", 61},
      {"width 8 level 5", 5, 0, 1, 8, 0, "x", blanks(40) + "x", 41},
      {"width 8 level 6", 6, 0, 1, 8, 0, "x", blanks(42) + "x", 43},
      {"width 8 level 15", 15, 0, 1, 8, 0, "x", blanks(60) + "x", 61},
      {"width 7 cap 5", 6, 0, 1, 7, 0, "x", blanks(37) + "x", 38},
      {"width 2 cap 20", 21, 0, 1, 2, 0, "x", blanks(42) + "x", 43},
      {"width 3 cap 13", 14, 0, 1, 3, 0, "x", blanks(41) + "x", 42},
      {"width 20 level 2", 2, 0, 1, 20, 0, "x", blanks(40) + "x", 41},
      {"width 20 level 3", 3, 0, 1, 20, 0, "x", blanks(42) + "x", 43},
      {"width 1 has no cap", 45, 0, 1, 1, 0, "x", blanks(45) + "x", 46},
      {"width 1 stops at 60", 70, 0, 1, 1, 0, "x", blanks(60) + "x", 61},
      {"statement under way adds a level", 2, 0, 0, 4, 0, "x", blanks(12) + "x", 13},
      {"continuation at level 0", 0, 0, 0, 4, 0, "x", "    x", 5},
      {"label line one level less", 2, -1, 1, 4, 0, "x", "    x", 5},
      {"extra level below 0 counts as 0", 2, -10, 0, 4, 0, "x", "x", 1},
      {"width 0", 5, 0, 0, 0, 0, "x", "x", 1},
      {"width -1", 5, 0, 0, -1, 0, "x", "x", 1},
      {"width -1 deep level", 30, 0, 1, -1, 0, "x", "x", 1},
      {"width 0 wide text", 5, 0, 1, 0, 0, w100, w100, 100},
      {"tab 8 indentation 12", 3, 0, 1, 4, 8, "x", "\t    x", 13},
      {"tab 8 indentation 16", 4, 0, 1, 4, 8, "x", "\t\tx", 17},
      {"tab 8 indentation 8", 2, 0, 1, 4, 8, "x", "\tx", 9},
      {"tab 8 indentation 4", 1, 0, 1, 4, 8, "x", "    x", 5},
      {"tab 8 indentation 60", 25, 0, 1, 4, 8, "x", "\t\t\t\t\t\t\t    x", 61},
      {"tab 3 indentation 8", 2, 0, 1, 4, 3, "x", "\t\t  x", 9},
      {"level lowered by 100", -100, 0, 0, 4, 0, "x", "x", 1},
      {"level near the 16-bit limit", -32000, -10, 0, 4, 0, "x", "x", 1},
      // A preprocessor line lowers the level by 100 for one write; the
      // write must leave it there so that raising it again restores it.
      {"lowest block level lowered by 100", -32100, 0, 1, 4, 0, "#x", "#x", 2},
      {"70 wide at level 5 drops to 8", 5, 0, 1, 4, 0, w70, blanks(8) + w70, 78},
      {"drop from 42 by 8", 6, 0, 1, 8, 0, chars(45, 'w'), blanks(34) + chars(45, 'w'), 79},
      {"drop from 60 by 4", 25, 0, 1, 4, 0, chars(25, 'w'), blanks(52) + chars(25, 'w'), 77},
      {"drop by 3 from the capped 41", 14, 0, 1, 3, 0, chars(45, 'w'), blanks(35) + chars(45, 'w'), 80},
      {"drop by 1 with width 1", 10, 0, 1, 1, 0, chars(75, 'w'), blanks(5) + chars(75, 'w'), 80},
      {"drop with tabs", 5, 0, 1, 4, 8, w70, "\t" + w70, 78},
      {"80 wide gets no indentation", 3, 0, 1, 4, 0, w80, w80, 80},
      {"80 wide, drop passes below 0", 6, 0, 1, 8, 0, w80, w80, 80},
      {"100 wide is written whole", 2, 0, 0, 4, 0, w100, w100, 100},
      {"empty text writes the indentation", 2, 0, 1, 4, 0, "", blanks(8), 8},
      {"empty text with tabs", 3, 0, 1, 4, 8, "", "\t    ", 12},
      {"line feed alone carries no blanks", 2, 0, 0, 4, 8, "\n", "\n", 0},
      {"text after a leading line feed", 2, 0, 0, 4, 0, "\nab", "\nab", 2},
  };
  for (const IndentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new writer for each row, since the column and the written text of the last row would
    // otherwise carry over.
    Writer w;
    // The table uses int for easy writing, while the state's fields are set as 16-bit values; the
    // extremes here, down to -32100, still fit.
    w.s.level = static_cast<int16_t>(c.level);
    w.s.extra_level = static_cast<int16_t>(c.extra_level);
    w.s.at_statement_start = static_cast<int16_t>(c.at_statement_start);
    w.s.indent_width = static_cast<int16_t>(c.indent_width);
    w.s.tab_width = static_cast<int16_t>(c.tab_width);
    emit_text(&w.s, c.text.c_str());
    EXPECT_EQ(w.output(), c.expected);
    EXPECT_EQ(w.s.out_column, c.column);
    // With no level_change set, a write must leave level as it was, even when the depth was cut to
    // zero or capped.
    EXPECT_EQ(w.s.level, c.level);
  }
}

struct SequenceCase {
  const char* name;
  int level;
  int at_statement_start;
  // Each entry is a separate emit_text call on the same writer.
  std::vector<std::string> texts;
  std::string expected;
  // Expected out_column after the last text, counted from the last line feed written.
  int column;
};

// Several writes in a row: the 80-column wrap and texts holding line feeds.
TEST(WriterLines, WrapAndLineFeeds) {
  // The sum tested is the current column plus the width of the text's first line: 70 + 10 stays,
  // 70 + 11 wraps. A lone line feed has width 0, but after 100 columns the sum is still over 80,
  // so the wrap adds a line end of its own and two come out. A text that starts at column 0 gets
  // indentation; one that follows "a\nb" continues at column 1 without any.
  const SequenceCase cases[] = {
      {"80 columns fit", 0, 1, {chars(70, 'a'), chars(10, 'b')}, chars(70, 'a') + chars(10, 'b'), 80},
      {"81 columns wrap", 0, 1, {chars(70, 'a'), chars(11, 'b')},
       chars(70, 'a') + "\n" + chars(11, 'b'), 11},
      {"blank at column 80 starts an indented line", 1, 0, {chars(72, 'a'), " "},
       blanks(8) + chars(72, 'a') + "\n" + blanks(8) + " ", 9},
      {"line end after an overlong line wraps first", 1, 1, {chars(100, 'a'), "\n"},
       chars(100, 'a') + "\n\n", 0},
      {"80 wide text after other text", 1, 1, {"ab", chars(80, 'c')},
       "    ab\n" + chars(80, 'c'), 80},
      {"empty text continues the line", 1, 1, {"abcde", ""}, "    abcde", 9},
      {"only the first line decides the wrap", 0, 1, {chars(70, 'a'), "123456789\n" + chars(100, 'z')},
       chars(70, 'a') + "123456789\n" + chars(100, 'z'), 100},
      {"a wide first line wraps", 0, 1, {chars(72, 'a'), "123456789\nzz"},
       chars(72, 'a') + "\n123456789\nzz", 2},
      {"lines after a line feed are not indented", 2, 1, {"a\nb", "c"}, "        a\nbc", 2},
      {"a text ending in a line feed", 2, 1, {"a\n", "b"}, "        a\n        b", 9},
      {"column counts after the last line feed", 0, 1, {"x\nyy\nzzz"}, "x\nyy\nzzz", 3},
      {"a tab counts one column", 0, 1, {"a\tb"}, "a\tb", 3},
      {"tabs in the text do not reach tab stops", 0, 1, {"\t" + chars(77, 'a'), "bcd"},
       "\t" + chars(77, 'a') + "\nbcd", 3},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    w.s.level = static_cast<int16_t>(c.level);
    w.s.at_statement_start = static_cast<int16_t>(c.at_statement_start);
    for (const std::string& t : c.texts) emit_text(&w.s, t.c_str());
    EXPECT_EQ(w.output(), c.expected);
    EXPECT_EQ(w.s.out_column, c.column);
  }
}

// The wrap ends the line and clears extra_level, but leaves the level, the
// level change, the statement flag and the owed line ends alone.
TEST(WriterLines, WrapTouchesOnlyLineFields) {
  Writer w;
  w.s.level = 2;
  w.s.extra_level = -1;
  w.s.pending_newlines = 3;
  // Level 2 less one gives 4 blanks, so this line ends at column 74.
  emit_text(&w.s, chars(70, 'a').c_str());
  // Set after the first write, which would otherwise have applied and cleared it before the wrap.
  w.s.level_change = 1;
  // 74 + 7 = 81 forces the wrap. The new line has 8 blanks: extra_level is already cleared, and
  // the level is still 2 because the change to 3 waits until the text is out.
  emit_text(&w.s, "bbbbbbb");
  EXPECT_EQ(w.output(), "    " + chars(70, 'a') + "\n" + blanks(8) + "bbbbbbb");
  EXPECT_EQ(w.s.out_column, 15);
  EXPECT_EQ(w.s.extra_level, 0);
  EXPECT_EQ(w.s.level, 3);
  EXPECT_EQ(w.s.level_change, 0);
  EXPECT_EQ(w.s.at_statement_start, 1);
  EXPECT_EQ(w.s.pending_newlines, 3);
}

// extra_level raises only the line it was set for; a line feed inside a
// text ends that line.
TEST(WriterLines, LineFeedInTextClearsExtraLevel) {
  Writer w;
  w.s.level = 1;
  w.s.extra_level = 2;
  // The first line gets three levels, 12 blanks. "cd" follows the line feed inside the text, so it
  // has no indentation.
  emit_text(&w.s, "ab\ncd");
  EXPECT_EQ(w.s.extra_level, 0);
  EXPECT_EQ(w.s.out_column, 2);
  emit_text(&w.s, "\n");
  // Starts a line of its own and shows the plain level again, with 4 blanks.
  emit_text(&w.s, "x");
  EXPECT_EQ(w.output(), blanks(12) + "ab\ncd\n    x");
}

TEST(WriterLevelChange, AppliedAfterTheText) {
  Writer w;
  w.s.level = 1;
  w.s.level_change = 1;
  // The brace is still written at level 1; the line after it is the first to show level 2.
  // Clearing level_change keeps the following writes from raising the level again.
  emit_text(&w.s, "{");
  EXPECT_EQ(w.s.level, 2);
  EXPECT_EQ(w.s.level_change, 0);
  emit_text(&w.s, "\n");
  emit_text(&w.s, "x");
  EXPECT_EQ(w.s.level, 2);
  EXPECT_EQ(w.output(), "    {\n        x");
}

TEST(WriterLevelChange, NegativeChangeAfterTheText) {
  Writer w;
  w.s.level = 2;
  w.s.level_change = -1;
  // The lowered level does not reach this text: the brace keeps 8 blanks and the next line has 4.
  emit_text(&w.s, "}");
  emit_text(&w.s, "\n");
  emit_text(&w.s, "y");
  EXPECT_EQ(w.s.level, 1);
  EXPECT_EQ(w.output(), "        }\n    y");
}

TEST(WriterLevelChange, EmptyTextAppliesIt) {
  Writer w;
  w.s.level_change = 3;
  // At level 0 the empty text writes nothing, so the column stays 0 and the next text still counts
  // as the start of a line, now at level 3.
  emit_text(&w.s, "");
  EXPECT_EQ(w.s.level, 3);
  EXPECT_EQ(w.s.level_change, 0);
  EXPECT_EQ(w.s.out_column, 0);
  emit_text(&w.s, "x");
  EXPECT_EQ(w.output(), blanks(12) + "x");
}

struct FlushCase {
  const char* name;
  // Number of line ends owed; zero or less writes none, and the count is reset to 0 in each case.
  int pending;
  std::string expected;
  int column;
};

TEST(WriterFlush, OwedLineEnds) {
  const FlushCase cases[] = {
      {"two owed at column 5", 2, "abcde\n\n", 0},
      {"none owed", 0, "abcde", 5},
      {"negative count", -3, "abcde", 5},
  };
  for (const FlushCase& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    // Puts the writer at column 5, so that the column shows whether a line end was written.
    emit_text(&w.s, "abcde");
    w.s.pending_newlines = static_cast<int16_t>(c.pending);
    flush_newlines<DefaultMode>(&w.s);
    EXPECT_EQ(w.output(), c.expected);
    EXPECT_EQ(w.s.out_column, c.column);
    EXPECT_EQ(w.s.pending_newlines, 0);
  }
}

// Empty lines made by owed line ends carry no indentation, and the first
// of them applies the level change.
TEST(WriterFlush, EmptyLinesAndLevelChange) {
  Writer w;
  w.s.level = 2;
  // Together with level 2 this would give 12 blanks on each empty line if such lines were
  // indented.
  w.s.at_statement_start = 0;
  w.s.pending_newlines = 2;
  w.s.level_change = 1;
  flush_newlines<DefaultMode>(&w.s);
  // Raised once, from 2 to 3, although two line ends are written.
  EXPECT_EQ(w.s.level, 3);
  EXPECT_EQ(w.s.out_column, 0);
  // Without this the next text would count as a continuation and get 16 blanks instead of 12.
  w.s.at_statement_start = 1;
  emit_text(&w.s, "x");
  EXPECT_EQ(w.output(), "\n\n" + blanks(12) + "x");
}

// The width is the number of bytes before the first line feed or the end of the text, so a leading
// line feed gives 0 and a tab counts as one.
TEST(WriterTextWidth, FirstLineOnly) {
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"", 0}, {"abc", 3}, {"\nabc", 0}, {"ab\ncd", 2}, {"\t\tx", 3}, {"a b\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_width(c.text), c.width);
  }
  // The width is not cut off at the line limit. The temporary string lives until the whole
  // expression ends, so its c_str() is valid during the call.
  EXPECT_EQ(text_width(chars(799, 'q').c_str()), 799);
}

}  // namespace
