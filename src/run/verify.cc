// The check that formatting lost nothing, by the formatter's own
// scanner: the non-blank characters of the input against those of the
// output, and where the mode keeps every token the tokens themselves.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/modes.h"
#include "plim/plim.h"
#include "run/run.h"
#include "tokens/scanner.h"

namespace {

bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void append_visible(std::string* to, const char* p, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (!is_blank(static_cast<unsigned char>(p[i]))) to->push_back(p[i]);
}

bool is_comment(TokenKind k) { return k == TK_BLOCK_COMMENT || k == TK_LINE_COMMENT; }

// The mode's scanner over a text, with a token of its own.
template <class Mode>
struct Reader {
  std::unique_ptr<ScanState> scan;
  Token token;

  bool byte_order_mark = false;  // keeps_byte_order_mark: the text opened with one

  bool open(std::string_view text, const plim::Options& options) {
    token_init(&token);
    if (!widths_in_range(options)) return false;
    scan.reset(new (std::nothrow) ScanState);
    if (!scan) return false;
    in_open_memory(&scan->input, text.data(), text.size());
    if (Mode::keeps_byte_order_mark) byte_order_mark = in_skip_byte_order_mark(&scan->input);
    scanner_reset(scan.get(), static_cast<int16_t>(options.input_tab_width),
                  options.reformat || (options.strip && !Mode::strip_keeps_line_ends), options.strip);
    return true;
  }
  // The next token that formatting must keep: line ends aside, and
  // comments too under strip.
  Token* next(bool strip) {
    do scan_token<Mode>(scan.get(), &token);
    while (token.kind == TK_NEWLINE || (strip && is_comment(token.kind)));
    return &token;
  }
  ~Reader() { token_release_text(&token); }
};

// The text of a line comment, directive or splice without the blanks and
// tabs that end its lines, which -m leaves out.
std::string trimmed_lines(const Token* t) {
  std::string out;
  for (int i = 0; i < t->length; i++) {
    char c = t->text[i];
    if (c == '\n')
      while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    out.push_back(c);
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  return out;
}

// Block comments are re-indented and may be broken at column 80, and a
// splice before a comment takes the comment's indentation: their characters
// count, not their blanks.
bool same_token(const Token* a, const Token* b) {
  if (a->kind != b->kind) return false;
  if (a->kind == TK_LINE_COMMENT || a->kind == TK_PREPROCESSOR) return trimmed_lines(a) == trimmed_lines(b);
  if (a->kind == TK_BLOCK_COMMENT || a->kind == TK_SPLICE) {
    std::string x, y;
    append_visible(&x, a->text, static_cast<size_t>(a->length));
    append_visible(&y, b->text, static_cast<size_t>(b->length));
    return x == y;
  }
  return a->length == b->length && memcmp(a->text, b->text, static_cast<size_t>(a->length)) == 0;
}

template <class Mode>
bool same_tokens(std::string_view input, std::string_view formatted, const plim::Options& o) {
  Reader<Mode> in, out;
  if (!in.open(input, o) || !out.open(formatted, o) || in.byte_order_mark != out.byte_order_mark) return false;
  for (;;) {
    Token* a = in.next(o.strip);
    Token* b = out.next(o.strip);
    if (a->kind == TK_ERROR || b->kind == TK_ERROR || !same_token(a, b)) return false;
    if (a->kind == TK_EOF) return true;
  }
}

template <class Mode>
bool same_characters(std::string_view input, std::string_view formatted, const plim::Options& o) {
  Reader<Mode> in;
  if (!in.open(input, o)) return false;
  std::string expected;
  for (Token* t = in.next(o.strip); t->kind != TK_EOF; t = in.next(o.strip)) {
    if (t->kind == TK_ERROR) return false;
    append_visible(&expected, t->text, static_cast<size_t>(t->length));
  }
  std::string actual;
  append_visible(&actual, formatted.data(), formatted.size());
  return actual == expected;
}

template <class Mode>
bool keeps_program_of(std::string_view input, std::string_view formatted, const plim::Options& o) {
  // Bytes the formatter never writes back: the check would pass over them.
  if (!Mode::nul_is_a_byte && input.find('\0') != std::string_view::npos) return false;
  if (!Mode::ctrl_z_is_a_byte && input.find('\x1a') != std::string_view::npos) return false;
  if constexpr (Mode::keeps_every_token)
    return same_tokens<Mode>(input, formatted, o);
  else
    return same_characters<Mode>(input, formatted, o);
}

}  // namespace

bool plim::keeps_program(std::string_view input, std::string_view formatted,
                         const Options& options) {
  return options.modern ? keeps_program_of<ModernMode>(input, formatted, options)
                        : keeps_program_of<DefaultMode>(input, formatted, options);
}
