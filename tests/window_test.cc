#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/format_state.h"
#include "platform/instream.h"
#include "tokens/scanner.h"
#include "tokens/window.h"

namespace {

// A window over text, with the run's sentinel as cur, as the run loop
// starts it.
class WindowTest : public ::testing::Test {
 protected:
  void open(const std::string& text) {
    text_ = text;
    in_open_memory(&state_->scan.input, text_.data(), text_.size());
    scanner_reset(&state_->scan, 8);
    state_->prev = state_->cur = nullptr;
    window_reset(state_.get());
    state_->cur = new_token(state_.get());
    state_->cur->kind = TK_NEWLINE;
    sentinel_ = state_->cur;
  }
  // One pass of the run loop's advance: prev released, cur becomes prev,
  // the next token becomes cur.
  Token* advance() {
    if (state_->prev) release_token(state_->prev);
    state_->prev = state_->cur;
    state_->cur = next_token(state_.get());
    return state_->cur;
  }

  std::string text_;
  std::unique_ptr<FormatState> state_ = std::make_unique<FormatState>();
  Token* sentinel_ = nullptr;
};

TEST_F(WindowTest, LookAheadIsScannedOnce) {
  open("a b");
  Token* ahead = next_token(state_.get());
  const unsigned char* pos = state_->scan.input.pos;
  EXPECT_EQ(next_token(state_.get()), ahead);
  EXPECT_EQ(state_->scan.input.pos, pos);
  EXPECT_EQ(ahead->kind, TK_WORD);
  EXPECT_STREQ(ahead->text, "a");
  EXPECT_EQ(sentinel_->next, ahead);
  EXPECT_EQ(ahead->prev, sentinel_);
  EXPECT_EQ(ahead->next, nullptr);
  // The run loop's next advance hands out the same token.
  EXPECT_EQ(advance(), ahead);
}

TEST_F(WindowTest, ReleaseCutsTheNeighboursLinksOnly) {
  open("a b");
  Token* a = advance();
  Token* b = next_token(state_.get());
  EXPECT_STREQ(b->text, "b");
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  release_token(a);
  EXPECT_EQ(sentinel_->next, nullptr);
  EXPECT_EQ(b->prev, nullptr);
  EXPECT_EQ(a->prev, sentinel_);
  EXPECT_EQ(a->next, b);
}

// Three slots carry a whole run: a token scanned never takes the place of
// prev, cur or the look-ahead, however the run loop and the rules ask.
TEST_F(WindowTest, NoLiveTokenIsEverOverwritten) {
  open("a b c d e f g h");
  std::string seen;
  for (int pass = 0; pass < 9; pass++) {
    Token* cur = advance();
    std::string cur_text = cur->text;
    std::string prev_text = state_->prev->text;
    if (pass % 2 == 0) {
      Token* ahead = next_token(state_.get());
      EXPECT_NE(ahead, cur);
      EXPECT_NE(ahead, state_->prev);
    }
    EXPECT_EQ(cur->text, cur_text);
    EXPECT_EQ(state_->prev->text, prev_text);
    if (cur->kind == TK_EOF) break;
    seen += cur->text;
  }
  EXPECT_EQ(seen, "abcdefgh");
}

TEST_F(WindowTest, LookAheadAtTheLastTokenIsEndOfInput) {
  open("x");
  Token* x = advance();
  release_token(sentinel_);
  EXPECT_EQ(x->prev, nullptr);
  Token* ahead = next_token(state_.get());
  EXPECT_EQ(ahead->kind, TK_EOF);
  EXPECT_EQ(ahead->prev, x);
  EXPECT_EQ(next_token(state_.get()), ahead);
}

}  // namespace
