// The look-ahead at a braced list's '{' finds a ',' before its '}' as the
// scanner would read the tokens, and answers no where it cannot read them
// so (comments, directives, splices, raw strings) or a bound is hit; where
// the scanner's block ends changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/instream.h"
#include "tokens/list_end.h"
#include "tokens/scanner.h"

namespace {

bool ends_in_comma(const std::string& text, int open = 1, bool last_comma = false) {
  auto scan = std::make_unique<ScanState>();
  in_open_memory(&scan->input, text.data(), text.size());
  scanner_reset(scan.get(), 8, true, false);
  return list_ends_in_comma(scan.get(), open, last_comma);
}

std::string items(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "1, ";
  return s + "}";
}

TEST(ListEnd, FindsTheCommaBeforeTheListsClose) {
  const struct {
    const char* text;  // after the '{'
    bool comma;
  } cases[] = {
      {"1, 2, }", true},
      {"1, 2 }", false},
      {"\n  1,\n  2,\n};", true},
      {"{1, 2}, {3, 4}, }", true},
      {"{1, 2,} }", false},
      {"f(a, b), g[1], }", true},
      {"f(a, b,) }", false},
      {"\"x,}\", }", true},
      {"\"x,}\" }", false},
      {"\"a\\\"}\", }", true},
      {"'}', }", true},
      {"',' }", false},
      {"1'000, 2'0, }", true},
      {"1.5e+3, 0x1p-3, .5, }", true},
      {"u8\"a,}\", L'}', \"s\"sv, }", true},
      {"<%1, 2%>, %>", true},
      {"a<:1:>, }", true},
      {"x<::y>, }", true},
      {"a, b, ) }", false},
      {"1, 2,", false},
      // What it does not read as the scanner does stops it.
      {"a, // c\n }", false},
      {"a, /* c */ }", false},
      {"a,\n#if X\n b,\n#endif\n }", false},
      {"a, \\\n }", false},
      {"R\"(,})\", }", false},
      {"\"open, }\n }", false},
      {"a, %: }", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ends_in_comma(c.text), c.comma);
  }
}

TEST(ListEnd, StartsFromTheTokensAlreadyRead) {
  // After "{ {" two brackets are open; after "{ ," the ',' came last.
  EXPECT_TRUE(ends_in_comma("1, 2}, }", 2));
  EXPECT_FALSE(ends_in_comma("1, 2} }", 2));
  EXPECT_TRUE(ends_in_comma(" }", 1, true));
  EXPECT_FALSE(ends_in_comma(" }", 1, false));
}

TEST(ListEnd, BoundsAnswerNo) {
  EXPECT_TRUE(ends_in_comma(items(LIST_LOOK_TOKENS / 2 - 1)));
  EXPECT_FALSE(ends_in_comma(items(LIST_LOOK_TOKENS / 2 + 1)));
  EXPECT_TRUE(ends_in_comma(std::string(LIST_LOOK_BYTES - 100, ' ') + "1, }"));
  EXPECT_FALSE(ends_in_comma(std::string(LIST_LOOK_BYTES, ' ') + "1, }"));
}

// Read from a file, the scanner's position a few bytes before its block's
// end: the look-ahead reads on past it, with the same answers.
TEST(ListEnd, ReadsPastTheBlocksEnd) {
  const struct {
    std::string list;
    bool comma;
  } cases[] = {{"1, {2, 3}, \"}\", }", true}, {"1, {2, 3}, \"}\" }", false}};
  for (const auto& [list, comma] : cases) {
    for (int before_end : {1, 5, 12, 16}) {
      SCOPED_TRACE(list + " " + std::to_string(before_end));
      char path[] = "/tmp/plim_list_end_XXXXXX";
      int fd = mkstemp(path);
      ASSERT_GE(fd, 0);
      std::string text = std::string(IN_BLOCK_SIZE - before_end, ' ') + list;
      ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
      auto scan = std::make_unique<ScanState>();
      in_open_fd(&scan->input, fd);
      scanner_reset(scan.get(), 8, true, false);
      ASSERT_EQ(in_refill(&scan->input), 1);
      ASSERT_EQ(scan->input.end - scan->input.block, IN_BLOCK_SIZE);
      scan->input.pos = scan->input.end - before_end;
      EXPECT_EQ(list_ends_in_comma(scan.get(), 1, false), comma);
      close(fd);
      unlink(path);
    }
  }
}

}  // namespace
