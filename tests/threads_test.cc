// Runs share nothing: many formatting calls at once on different threads
// each give exactly what the same call gives alone. Built under
// ThreadSanitizer by the tsan preset, which reports any shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plim/plim.h"
#include "support/files.h"
#include "support/sources.h"

namespace fs = std::filesystem;

namespace {

// Tokens over the 799 characters a token slot holds, longer one after
// another, so that under -m the slots grow their storage, and grow it
// again; without -m the first stops the run at an input error.
std::string long_tokens() {
  std::string text = "/*" + std::string(1000, 'c') + "*/\n";
  text += "s = \"" + std::string(3000, 's') + "\";\n";
  text += "#define LONG \\\n";
  for (int i = 0; i < 200; i++) text += "  x + y + z + \\\n";
  text += "  0\n";
  text += "r = R\"(" + std::string(2000, 'r') + "\n" + std::string(4000, 'q') + ")\";\n";
  text += "// " + std::string(9000, 'l') + "\n";
  return text;
}

// Inputs that reach every part of a run: the test sources, some real
// headers (some stop at an input error without -m), long tokens, and small
// odd ones.
std::vector<std::string> inputs() {
  std::vector<std::string> texts;
  for (const auto& e : fs::directory_iterator(fs::path(PLIM_SOURCE_DIR) / "tests" / "files"))
    if (e.path().extension() != ".out") texts.push_back(read_file(e.path()));
  std::vector<fs::path> headers = library_headers();
  for (size_t i = 0; i < headers.size(); i += headers.size() / 10 + 1) texts.push_back(read_file(headers[i]));
  texts.push_back(long_tokens());
  texts.push_back("int a; /* never closed");
  texts.push_back("#define X 1 /* open\n  rest */ y;\n\ta\t= b;\r\n");
  texts.push_back(std::string("x\0y\x1az", 5));
  return texts;
}

const std::vector<std::vector<std::string>> kOptionSets = {
    {},           {"-b"},       {"-b", "-l"},       {"-x"},
    {"-c", "-t4"}, {"-i2"},      {"-i8", "-t"},      {"-b", "-x", "-t0"},
    {"-m"},       {"-m", "-b"}, {"-m", "-x"},       {"-m", "-b", "-l", "-c"},
    {"-m", "-i2", "-t4"},
};

struct Result {
  plim::Status status;
  std::string out;
};

TEST(Threads, EachCallGivesWhatItGivesAlone) {
  const std::vector<std::string> texts = inputs();
  ASSERT_GE(texts.size(), 12u) << "the test inputs or the libstdc++ headers are missing";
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

  // -m keeps the long tokens whole (the raw string in every mode), so its
  // runs did grow their storage.
  size_t long_input = static_cast<size_t>(std::find(texts.begin(), texts.end(), long_tokens()) - texts.begin());
  for (size_t k = 0; k < options.size(); k++) {
    SCOPED_TRACE(k);
    const Result& r = serial[long_input * options.size() + k];
    if (options[k].modern) {
      EXPECT_EQ(r.status, plim::Status::ok);
      EXPECT_NE(r.out.find(std::string(4000, 'q') + ")\""), std::string::npos);
    } else {
      EXPECT_EQ(r.status, plim::Status::input_error);
    }
  }

  // Eight threads, each going through every pair in an order of its own,
  // several times over, so that different inputs and option sets overlap.
  const size_t pairs = serial.size();
  std::atomic<int> mismatches{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < 8; w++)
    workers.emplace_back([&, w] {
      std::vector<size_t> order(pairs);
      std::iota(order.begin(), order.end(), 0);
      std::mt19937 shuffle(w);
      std::string out;
      for (int round = 0; round < 3; round++) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (size_t i : order) {
          plim::Status s = plim::format(texts[i / options.size()], out, options[i % options.size()]);
          if (s != serial[i].status || out != serial[i].out) mismatches++;
        }
      }
    });
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
