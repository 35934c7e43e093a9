// same_program INPUT_FILE OUTPUT_FILE: prints how OUTPUT_FILE is not the
// same program as INPUT_FILE and exits 1, or exits 0 silently. Exits 2 when
// it cannot tell.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/same_program.h"

static bool read_file(const char* path, std::string* text) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  *text = ss.str();
  return true;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: same_program INPUT_FILE OUTPUT_FILE\n";
    return 2;
  }
  std::string input, output;
  for (int i = 1; i <= 2; i++) {
    if (!read_file(argv[i], i == 1 ? &input : &output)) {
      std::cerr << "same_program: cannot read " << argv[i] << "\n";
      return 2;
    }
  }
  if (!clang_lexer_available()) {
    std::cerr << "same_program: no clang found to lex with\n";
    return 2;
  }
  std::string difference = program_difference(input, output);
  if (difference.empty()) return 0;
  std::cout << argv[2] << ": " << difference << "\n";
  return difference.rfind("cannot lex", 0) == 0 ? 2 : 1;
}
