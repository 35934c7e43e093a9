// Runs share nothing: many formatting calls at once on different threads
// each give exactly what the same call gives alone. Built under
// ThreadSanitizer by the tsan preset, which reports any shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plim/plim.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Inputs that reach every part of a run: the test sources, a few real
// headers (some stop at an input error), and small odd ones.
std::vector<std::string> inputs() {
  std::vector<std::string> texts;
  for (const auto& e : fs::directory_iterator(fs::path(PLIM_SOURCE_DIR) / "tests" / "files"))
    if (e.path().extension() != ".out") texts.push_back(slurp(e.path()));
  std::vector<fs::path> headers;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/include/c++/12/bits", ec)) headers.push_back(e.path());
  std::sort(headers.begin(), headers.end());
  for (size_t i = 0; i < headers.size() && i < 40; i += 4) texts.push_back(slurp(headers[i]));
  texts.push_back("int a; /* never closed");
  texts.push_back("#define X 1 /* open\n  rest */ y;\n\ta\t= b;\r\n");
  texts.push_back(std::string("x\0y\x1az", 5));
  return texts;
}

const std::vector<std::vector<std::string>> kOptionSets = {
    {}, {"-b"}, {"-b", "-l"}, {"-x"}, {"-c", "-t4"}, {"-i2"}, {"-i8", "-t"}, {"-b", "-x", "-t0"},
};

struct Result {
  plim::Status status;
  std::string out;
};

TEST(Threads, EachCallGivesWhatItGivesAlone) {
  const std::vector<std::string> texts = inputs();
  ASSERT_GE(texts.size(), 8u);
  std::vector<plim::Options> options;
  for (const auto& args : kOptionSets) options.push_back(plim::options_from_arguments(args));

  // The serial results, one per input and option set.
  std::vector<Result> serial;
  for (const std::string& t : texts)
    for (const plim::Options& o : options) {
      Result r;
      r.status = plim::format(t, r.out, o);
      serial.push_back(r);
    }

  // Eight threads, each going through every pair in an order of its own,
  // several times over, so that different inputs and option sets overlap.
  const size_t pairs = serial.size();
  std::atomic<int> mismatches{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; w++)
    workers.emplace_back([&, w] {
      std::string out;
      for (int round = 0; round < 3; round++)
        for (size_t k = 0; k < pairs; k++) {
          size_t i = (k * 7 + static_cast<size_t>(w) * 13 + static_cast<size_t>(round)) % pairs;
          plim::Status s = plim::format(texts[i / options.size()], out, options[i % options.size()]);
          if (s != serial[i].status || out != serial[i].out) mismatches++;
        }
    });
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
