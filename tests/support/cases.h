// Tables of whole inputs with their exact expected outputs, and a fixture
// that runs each test in a fresh temporary directory.
#ifndef PLIM_TESTS_SUPPORT_CASES_H
#define PLIM_TESTS_SUPPORT_CASES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/format.h"

struct Case {
  const char* name;
  std::string input;
  std::vector<std::string> options;
  std::string expected;
};

// Every case is a complete run: the exact output, no message, status 0.
inline void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Formatted r = format_text(c.input, c.options);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// Names files relative to a fresh directory: an argument that starts with
// '/' is read as an option, so absolute names cannot be given.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    dir_ = make_temp_dir();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path home_;
  std::string dir_;
};

#endif
