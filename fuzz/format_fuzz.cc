// libFuzzer target: the whole formatter on arbitrary bytes and option sets.
#include <cstdio>
#include <cstdlib>

#include "support/format_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = check_formatting(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "format check failed: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
