#include "support/format_check.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "plim/plim.h"
#include "support/format.h"
#include "support/same_program.h"
#include "support/source_text.h"

std::vector<std::string> fuzz_options(uint8_t first, uint8_t second) {
  std::vector<std::string> options;
  if (first & 1) options.push_back("-b");
  if (first & 2) options.push_back("-l");
  if (first & 4) options.push_back("-c");
  if (first & 8) options.push_back("-x");
  if (first & 16) options.push_back("-m");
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


// Whether text ends with a backslash, blanks, tabs, form feeds and
// vertical tabs after it aside: one that no line end may follow (it would
// splice it), so -m's output ends there (no_line_end_after_final_backslash).
static bool ends_in_backslash(const std::string& text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] != 0 && strchr(" \t\f\v", text[n - 1])) n--;
  return n > 0 && text[n - 1] == '\\';
}

// Under -m: a complete run keeps every token whole and apart, by plim's own
// tokenizer, and is a fixed point; after an input error the output holds
// what came before it. Nothing is left out: every input, odd tokens (a '#'
// after code, a lone backslash) included, must come out the same program.
// With the oracle, clang's lexer and the spliced directives judge too.

static std::string check_modern(const std::string& input, const std::vector<std::string>& options,
                                bool oracle) {
  bool strip = std::find(options.begin(), options.end(), "-x") != options.end();
  plim::Options o = plim::options_from_arguments(options);
  Formatted r = format_text(input, options);
  if (r.status != 0 && r.status != 1) return "status " + std::to_string(r.status);
  // A byte-order mark stands on no line: the mark alone ends none. The lines
  // of a region stand as they are, the last line's end and blanks included.
  bool mark_alone = r.out == "\xEF\xBB\xBF";
  bool region = input.find("plim off") != std::string::npos;
  if (!r.out.empty() && r.out.back() != '\n' && !mark_alone && !region &&
      !(ends_in_backslash(r.out) && ends_in_backslash(input)))
    return "output does not end with a line end";
  if (oracle && clang_lexer_available() && !clang_refuses_the_encoding(input)) {
    if ((r.status == 1) != clang_finds_text_left_open(input))
      return "-m: status " + std::to_string(r.status) + ", where clang finds " +
             (r.status ? "nothing" : "a comment or raw string") + " left open";
    if (r.status == 0)
      if (std::string difference = program_difference(input, r.out); !difference.empty())
        return "-m: another program by clang: " + difference;
  }
  if (r.status == 0) {
    if (!r.err.empty()) return "a message after a complete run";
    if (!plim::keeps_program(input, r.out, o)) return "-m: tokens joined, split or changed";
    if (format_text(r.out, options).out != r.out) return "-m: formatting the output again changes it";
    // A raw string's lines are written as they stand, blanks and all.
    if (int line = line_ending_in_blank(r.out); line && input.find("R\"") == std::string::npos && !region)
      return "-m: line " + std::to_string(line) + " ends in a blank";
    return "";
  }
  if (r.err.compare(0, 5, "Error") != 0) return "wrong error message";
  if (!strip) {
    std::string cr_dropped;
    for (char c : input)
      if (c != '\r') cr_dropped += c;
    std::string expected = visible_chars(cr_dropped, false);
    std::string actual = visible_chars(r.out, false);
    if (expected.compare(0, actual.size(), actual) != 0)
      return "-m: output before the error is not a prefix of the input";
  }
  return "";
}

// FNV-1a: the same input always gets the same share of the oracle.
static uint32_t hash_of(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; i++) h = (h ^ data[i]) * 16777619u;
  return h;
}

std::string check_formatting(const uint8_t* data, size_t size, unsigned oracle_every) {
  if (size < 2) return "";
  std::vector<std::string> options = fuzz_options(data[0], data[1]);
  bool strip = std::find(options.begin(), options.end(), "-x") != options.end();
  std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

  bool modern = std::find(options.begin(), options.end(), "-m") != options.end();
  if (modern) return check_modern(input, options, oracle_every > 0 && hash_of(data, size) % oracle_every == 0);
  Formatted r = format_text(input, options);
  if (r.status != 0 && r.status != 1) return "status " + std::to_string(r.status);
  if (!r.out.empty() && r.out.back() != '\n') return "output does not end with a line end";

  std::string expected = visible_chars(text_mode(input), strip);
  std::string actual = visible_chars(r.out, false);
  if (r.status == 0) {
    if (!r.err.empty()) return "a message after a complete run";
    if (actual != expected) return "characters lost or changed";
  } else {
    if (r.err != plim::input_error_message) return "wrong error message";
    if (expected.compare(0, actual.size(), actual) != 0)
      return "output before the error is not a prefix of the input";
  }
  return "";
}
