/*
 * Turns fuzz bytes into a formatter run and judges the result. The first two bytes choose the
 * options and the rest is the source text; the outcome comes back as a message, empty when every
 * check held.
 */
#include "plim/plim.h"
#include "format_check.h"

#include <algorithm>

#include "support/format.h"
#include "support/source_text.h"

std::vector<std::string> fuzz_options(uint8_t first, uint8_t second) {
  std::vector<std::string> options;
  if (first & 1) options.push_back("-b");
  if (first & 2) options.push_back("-l");
  if (first & 4) options.push_back("-c");
  if (first & 8) options.push_back("-x");
  // The remainder picks the indent and the quotient the tab option: 77 gives remainder 5 and
  // quotient 3, so -i5 and -t1.
  int indent = second % 24;  // 0..20, then -i alone, out of range, none
  if (indent <= 20) options.push_back("-i" + std::to_string(indent));
  if (indent == 21) options.push_back("-i");
  if (indent == 22) options.push_back("-i99");
  static const char* const tabs[] = {nullptr, "-t", "-t0", "-t1", "-t2", "-t3",
                                     "-t4",   "-t8", "-t20", "-t21", "-t-1"};
  const char* tab = tabs[(second / 24) % 11];
  if (tab) options.push_back(tab);
  return options;
}


std::string check_formatting(const uint8_t* data, size_t size) {
  // Too short to hold both option bytes, so there is nothing to judge.
  if (size < 2) return "";
  std::vector<std::string> options = fuzz_options(data[0], data[1]);
  bool strip = std::find(options.begin(), options.end(), "-x") != options.end();
  std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

  Formatted r = format_text(input, options);
  if (r.status != 0 && r.status != 1) return "status " + std::to_string(r.status);
  if (!r.out.empty() && r.out.back() != '\n') return "output does not end with a line end";

  // Only the input side takes the strip flag; the output is compared as it stands.
  std::string expected = visible_chars(text_mode(input), strip);
  std::string actual = visible_chars(r.out, false);
  if (r.status == 0) {
    if (!r.err.empty()) return "a message after a complete run";
    if (actual != expected) return "characters lost or changed";
  } else {
    if (r.err != plim::input_error_message) return "wrong error message";
    // An actual longer than expected fails here too, since compare then sees unequal lengths.
    if (expected.compare(0, actual.size(), actual) != 0)
      return "output before the error is not a prefix of the input";
  }
  return "";
}
