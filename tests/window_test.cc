#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    scanner_reset(&state_->scan, 8, false, false);
    window_reset(state_.get());
    state_->cur = new_token(state_.get());
    state_->cur->kind = TK_NEWLINE;
    sentinel_ = state_->cur;
  }
  // One pass of the run loop's advance.
  Token* advance() {
    advance_window<DefaultMode>(state_.get());
    return state_->cur;
  }

  std::string text_;
  std::unique_ptr<Window> state_ = std::make_unique<Window>();
  Token* sentinel_ = nullptr;
};

TEST_F(WindowTest, LookAheadIsScannedOnce) {
  open("a b");
  Token* ahead = next_token<DefaultMode>(state_.get());
  const unsigned char* pos = state_->scan.input.pos;
  EXPECT_EQ(next_token<DefaultMode>(state_.get()), ahead);
  EXPECT_EQ(state_->scan.input.pos, pos);
  EXPECT_EQ(ahead->kind, TK_WORD);
  EXPECT_STREQ(ahead->text, "a");
  // The run loop's next advance hands out the same token, and the token
  // after it is scanned only when asked for.
  EXPECT_EQ(advance(), ahead);
  EXPECT_EQ(state_->prev, sentinel_);
  EXPECT_EQ(state_->next, nullptr);
  EXPECT_EQ(state_->scan.input.pos, pos);
  EXPECT_STREQ(next_token<DefaultMode>(state_.get())->text, "b");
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
      Token* ahead = next_token<DefaultMode>(state_.get());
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
  EXPECT_STREQ(x->text, "x");
  Token* ahead = next_token<DefaultMode>(state_.get());
  EXPECT_EQ(ahead->kind, TK_EOF);
  EXPECT_EQ(next_token<DefaultMode>(state_.get()), ahead);
  EXPECT_EQ(advance(), ahead);
  EXPECT_EQ(state_->prev, x);
}

}  // namespace
