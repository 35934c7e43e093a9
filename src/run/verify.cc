// The check that formatting lost nothing: the non-blank characters of the
// input, read by the formatter's own tokenizer, against those of the output.
#include <memory>
#include <new>
#include <string>

#include "plim/plim.h"
#include "run/run.h"
#include "tokens/scanner.h"
#include "tokens/window.h"

namespace {

bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void append_visible(std::string* to, const char* p, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (!is_blank(static_cast<unsigned char>(p[i]))) to->push_back(p[i]);
}

bool is_comment(TokenKind k) { return k == TK_BLOCK_COMMENT || k == TK_LINE_COMMENT; }

}  // namespace

bool plim::keeps_program(std::string_view input, std::string_view formatted,
                         const Options& options) {
  // Bytes the formatter never writes back: the check would pass over them.
  if (input.find('\0') != std::string_view::npos) return false;
  if (!options.modern && input.find('\x1a') != std::string_view::npos) return false;
  std::unique_ptr<FormatState> run(new (std::nothrow) FormatState);
  if (!run || !set_options(run.get(), options)) return false;
  in_open_memory(&run->scan.input, input.data(), input.size());
  run->scan.input.ctrl_z_ends = !options.modern;
  scanner_reset(&run->scan, run->scan.input_tab_width);
  window_reset(run.get());
  std::string expected;
  for (;;) {
    Token* t = &run->slots[0];
    scan_token(&run->scan, t);
    if (t->kind == TK_EOF) break;
    if (t->kind == TK_ERROR) {
      window_release(run.get());
      return false;
    }
    if (options.strip && is_comment(t->kind)) continue;
    append_visible(&expected, t->text, static_cast<size_t>(t->length));
  }
  window_release(run.get());
  std::string actual;
  append_visible(&actual, formatted.data(), formatted.size());
  return actual == expected;
}
