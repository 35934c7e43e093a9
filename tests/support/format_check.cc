#include "support/format_check.h"

#include <algorithm>
#include <memory>

#include "core/modes.h"
#include "core/token.h"
#include "plim/plim.h"
#include "support/format.h"
#include "support/source_text.h"
#include "tokens/scan_state.h"
#include "tokens/scanner.h"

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


// Whether -m reads a token that no compiler takes and that no layout can
// keep: a '#' (or "%:") after code on its line, which a line that starts
// with it makes a directive, and a backslash outside literals that does not
// end its line, which a line that ends with it makes a splice. The token
// check leaves such inputs out.
static bool has_stray_token(const std::string& input) {
  auto scan = std::make_unique<ScanState>();
  in_open_memory(&scan->input, input.data(), input.size());
  scanner_reset(scan.get(), 8, false, false);
  auto t = std::make_unique<Token>();
  token_init(t.get());
  bool stray = false;
  for (scan_token<ModernMode>(scan.get(), t.get()); t->kind != TK_EOF && t->kind != TK_ERROR;
       scan_token<ModernMode>(scan.get(), t.get()))
    if ((t->kind == TK_OPERATOR && (t->text[0] == '#' || (t->text[0] == '%' && t->text[1] == ':'))) ||
        t->kind == '\\')
      stray = true;
  token_release_text(t.get());
  return stray;
}

// Under -m: a complete run keeps every token whole and apart, by plim's own
// tokenizer; after an input error the output holds what came before it.
static std::string check_modern(const std::string& input, const std::vector<std::string>& options) {
  bool strip = std::find(options.begin(), options.end(), "-x") != options.end();
  plim::Options o = plim::options_from_arguments(options);
  Formatted r = format_text(input, options);
  if (r.status != 0 && r.status != 1) return "status " + std::to_string(r.status);
  if (!r.out.empty() && r.out.back() != '\n') return "output does not end with a line end";
  if (r.status == 0) {
    if (!r.err.empty()) return "a message after a complete run";
    if (!plim::keeps_program(input, r.out, o) && !has_stray_token(input))
      return "-m: tokens joined, split or changed";
    if (format_text(r.out, options).out != r.out && !has_stray_token(input))
      return "-m: formatting the output again changes it";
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

std::string check_formatting(const uint8_t* data, size_t size) {
  if (size < 2) return "";
  std::vector<std::string> options = fuzz_options(data[0], data[1]);
  bool strip = std::find(options.begin(), options.end(), "-x") != options.end();
  std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

  bool modern = std::find(options.begin(), options.end(), "-m") != options.end();
  if (modern) return check_modern(input, options);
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
