// Which real sources the tests find: the newest libstdc++ by its version
// number, never a folder whose name only sorts later.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"
#include "support/sources.h"

namespace fs = std::filesystem;

namespace {

TEST(Sources, NewestLibraryDirComparesVersionsAsNumbers) {
  const struct {
    const char* name;
    std::vector<const char*> with_vector, without_vector;
    const char* newest;  // "" for none
  } cases[] = {
      {"12 is newer than 9", {"9", "12"}, {}, "12"},
      {"a newer folder without <vector> does not count", {"11"}, {"13"}, "11"},
      {"a name that is no version does not count", {"12", "v1", "12.backup"}, {}, "12"},
      {"no folder holds <vector>", {}, {"12"}, ""},
      {"nothing there", {}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path root = make_temp_dir();
    for (const char* d : c.with_vector) {
      fs::create_directories(root / d);
      write_file(root / d / "vector", "");
    }
    for (const char* d : c.without_vector) fs::create_directories(root / d / "bits");
    fs::path newest = newest_library_dir(root);
    EXPECT_EQ(newest, *c.newest ? root / c.newest : fs::path());
    fs::remove_all(root);
  }
  EXPECT_EQ(newest_library_dir("/nonexistent/plim"), fs::path());
}

}  // namespace
