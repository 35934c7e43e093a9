// Real C++ that nobody here wrote, where this machine keeps it: the
// libstdc++ headers of its newest compiler and googletest's sources. Each
// list is sorted by path, and empty when the machine lacks those sources.
#ifndef PLIM_TESTS_SUPPORT_SOURCES_H
#define PLIM_TESTS_SUPPORT_SOURCES_H

#include <filesystem>
#include <vector>

// The folder under root (a version number N each, such as 12) that holds
// <vector> and has the highest N, compared as numbers; empty when none does.
std::filesystem::path newest_library_dir(const std::filesystem::path& root = "/usr/include/c++");

// Every file under newest_library_dir().
std::vector<std::filesystem::path> library_headers();

// The .cc and .h files under /usr/src/googletest.
std::vector<std::filesystem::path> googletest_sources();

#endif
