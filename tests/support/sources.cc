/*
 * Finds C++ files on disk by walking directories. files_under does the walking, filtering and
 * sorting for both public lists, and newest_library_dir chooses the root for the library headers.
 * An error on opening or advancing a directory ends the loop without an exception, so a missing
 * root gives an empty result.
 */
#include "support/sources.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

// N of a folder named N, or -1 when its name is not a number.
long version_of(const fs::path& dir) {
  std::string name = dir.filename().string();
  // The -1 cannot beat the starting value in newest_library_dir, so folders with other names are
  // passed over there.
  if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::strtol(name.c_str(), nullptr, 10);
}

std::vector<fs::path> files_under(const fs::path& root, const std::vector<std::string>& extensions) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string ext = it->path().extension().string();
    // An empty extension list accepts every regular file, which the library headers need because
    // names such as vector have no extension.
    if (extensions.empty() || std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

fs::path newest_library_dir(const fs::path& root) {
  fs::path newest;
  long newest_version = -1;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    long version = version_of(it->path());
    if (version > newest_version && fs::is_regular_file(it->path() / "vector")) {
      newest = it->path();
      newest_version = version;
    }
  }
  return newest;
}

std::vector<fs::path> library_headers() {
  fs::path dir = newest_library_dir();
  if (dir.empty()) return {};
  return files_under(dir, {});
}

std::vector<fs::path> googletest_sources() {
  return files_under("/usr/src/googletest", {".cc", ".h"});
}
