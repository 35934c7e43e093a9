// libFuzzer target: the whole formatter on arbitrary bytes and option sets.
// Under -m, one input in PLIM_FUZZ_CLANG_EVERY (1024 when unset; 0: none)
// is judged by clang's lexer as well, which shares no reading with plim's
// tokenizer.
#include <cstdio>
#include <cstdlib>

#include "support/format_check.h"

static unsigned oracle_every() {
  const char* every = getenv("PLIM_FUZZ_CLANG_EVERY");
  return every && *every ? static_cast<unsigned>(strtoul(every, nullptr, 10)) : 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const unsigned every = oracle_every();
  std::string fault = check_formatting(data, size, every);
  if (!fault.empty()) {
    fprintf(stderr, "format check failed: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
