// Files for the tests: a fresh folder, a whole file written or read.
#ifndef PLIM_TESTS_SUPPORT_FILES_H
#define PLIM_TESTS_SUPPORT_FILES_H

#include <string>

// A fresh temporary directory for a test's files.
std::string make_temp_dir();

void write_file(const std::string& path, const std::string& content);

// The whole file, byte for byte; empty when it cannot be read.
std::string read_file(const std::string& path);

#endif
