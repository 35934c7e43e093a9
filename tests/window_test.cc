#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "layout/format_state.h"
#include "platform/instream.h"
#include "tokens/scanner.h"
#include "tokens/window.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void open(const std::string& text) {
    text_ = text;
    in_open_memory(in_.get(), text_.data(), text_.size());
    scanner_reset(in_.get());
    input_tab_width = 8;
    state_.cur = new_token();
    state_.cur->kind = TK_NEWLINE;
    sentinel_ = state_.cur;
    alive_.insert(sentinel_);
  }
  Token* next() {
    Token* t = next_token(&state_, in_.get());
    alive_.insert(t);
    return t;
  }
  void release(Token* t, int free_it) {
    release_token(t, free_it);
    if (free_it) alive_.erase(t);
  }
  void TearDown() override {
    for (Token* t : alive_) delete t;
  }

  std::string text_;
  std::unique_ptr<InStream> in_ = std::make_unique<InStream>();
  FormatState state_{};
  Token* sentinel_ = nullptr;
  std::set<Token*> alive_;
};

TEST_F(WindowTest, LookAheadIsScannedOnce) {
  open("a b");
  Token* ahead = next();
  const unsigned char* pos = in_->pos;
  EXPECT_EQ(next(), ahead);
  EXPECT_EQ(in_->pos, pos);
  EXPECT_EQ(ahead->kind, TK_WORD);
  EXPECT_STREQ(ahead->text, "a");
  EXPECT_EQ(sentinel_->next, ahead);
  EXPECT_EQ(ahead->prev, sentinel_);
  EXPECT_EQ(ahead->next, nullptr);
}

TEST_F(WindowTest, AdvancingLinksBothWaysAndReleaseCutsLinks) {
  open("a b");
  Token* a = next();
  state_.cur = a;
  Token* b = next();
  EXPECT_STREQ(b->text, "b");
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(sentinel_->next, a);

  // Without freeing, only the neighbours' links go; the token keeps its own.
  release(a, 0);
  EXPECT_EQ(sentinel_->next, nullptr);
  EXPECT_EQ(b->prev, nullptr);
  EXPECT_EQ(a->prev, sentinel_);
  EXPECT_EQ(a->next, b);
}

TEST_F(WindowTest, LookAheadAtTheLastTokenIsEndOfInput) {
  open("x");
  Token* x = next();
  // As the run loop does: the previous token is freed before cur moves on.
  release(sentinel_, 1);
  EXPECT_EQ(x->prev, nullptr);
  state_.cur = x;
  Token* ahead = next();
  EXPECT_EQ(ahead->kind, TK_EOF);
  EXPECT_EQ(ahead->prev, x);
  EXPECT_EQ(next(), ahead);
}

}  // namespace
