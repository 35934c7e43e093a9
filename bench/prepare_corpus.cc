// Builds the benchmark corpus: the libstdc++ headers, prepared so that each
// formats to its end, concatenated until the output holds at least MIN_MB.
// usage: prepare_corpus HEADER_DIR OUT_FILE [MIN_MB]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/source_text.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: prepare_corpus HEADER_DIR OUT_FILE [MIN_MB]\n");
    return 2;
  }
  size_t min_bytes = (argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 10) << 20;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1]))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    fprintf(stderr, "prepare_corpus: no files in %s\n", argv[1]);
    return 1;
  }
  std::string corpus;
  while (corpus.size() < min_bytes) {
    for (const fs::path& p : files) {
      std::ifstream f(p, std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      corpus += split_long_tokens(join_digit_separators(text_mode(ss.str())));
      if (!corpus.empty() && corpus.back() != '\n') corpus += '\n';
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << corpus;
  if (!out) {
    fprintf(stderr, "prepare_corpus: cannot write %s\n", argv[2]);
    return 1;
  }
  printf("%s: %zu bytes from %zu headers\n", argv[2], corpus.size(), files.size());
  return 0;
}
