// Replays the fuzz seed corpus and every failing input the fuzzer has found
// through the same checks the fuzz target makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"
#include "support/format_check.h"

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryKeptInputPassesTheChecks) {
  int inputs = 0;
  for (const char* folder : {"corpus", "crashes"}) {
    fs::path dir = fs::path(PLIM_SOURCE_DIR) / "fuzz" / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      std::string data = read_file(entry.path());
      inputs++;
      EXPECT_EQ(check_formatting(reinterpret_cast<const uint8_t*>(data.data()), data.size()), "")
          << entry.path();
    }
  }
  EXPECT_GT(inputs, 0) << "the seed corpus is missing";
}
