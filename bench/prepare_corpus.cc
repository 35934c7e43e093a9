// Builds the benchmark corpus: the newest libstdc++ headers of the machine,
// prepared so that each formats to its end, concatenated until the output
// holds at least MIN_MB. usage: prepare_corpus OUT_FILE [MIN_MB]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/files.h"
#include "support/source_text.h"
#include "support/sources.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: prepare_corpus OUT_FILE [MIN_MB]\n");
    return 2;
  }
  size_t min_bytes = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10) << 20;
  std::vector<fs::path> files = library_headers();
  if (files.empty()) {
    fprintf(stderr, "prepare_corpus: no libstdc++ headers on this machine\n");
    return 1;
  }
  std::string corpus;
  while (corpus.size() < min_bytes) {
    for (const fs::path& p : files) {
      corpus += prepared_for_default_mode(read_file(p));
      if (!corpus.empty() && corpus.back() != '\n') corpus += '\n';
    }
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << corpus;
  if (!out) {
    fprintf(stderr, "prepare_corpus: cannot write %s\n", argv[1]);
    return 1;
  }
  printf("%s: %zu bytes from %zu headers in %s\n", argv[1], corpus.size(), files.size(),
         newest_library_dir().c_str());
  return 0;
}
