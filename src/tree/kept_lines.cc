#include "tree/kept_lines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/modes.h"
#include "run/regions.h"
#include "tokens/scanner.h"

namespace {

// Whether the byte at p ends a line as -m reads lines: a LF, or a CR that
// no LF follows.
bool ends_line(std::string_view text, size_t p) {
  return text[p] == '\n' || (text[p] == '\r' && (p + 1 == text.size() || text[p + 1] != '\n'));
}

// The lines of a text: its line ends, and one more for a last line
// without one.
long line_count(std::string_view text) {
  long n = 0;
  for (size_t i = 0; i < text.size(); i++) n += ends_line(text, i);
  return n + (!text.empty() && !ends_line(text, text.size() - 1));
}

// The tokens of a text as -m's scanner reads them, line ends aside, each
// with the bytes and the lines it covers. The scanner works on the text in
// place, so where it stops after a token is where the token ends.
struct Tokens {
  std::unique_ptr<ScanState> scan;
  Token token;
  std::string_view text;
  size_t counted = 0;  // the lines of the bytes before this are counted
  long line = 1;       // the line of the byte at counted
  // The token read last.
  TokenKind kind = TK_EOF;
  size_t begin = 0, end = 0;
  long first_line = 1, last_line = 1;
  size_t read = 0;  // where the scanner stands
  long lines = 0;   // of the text
  // The comments passed over before the token read last, from and to.
  std::vector<std::pair<size_t, size_t>> passed;

  Tokens() { token_init(&token); }
  ~Tokens() { token_release_text(&token); }

  bool open(std::string_view t, const plim::Options& options) {
    text = t;
    lines = line_count(text);
    scan.reset(new (std::nothrow) ScanState);
    if (!scan) return false;
    in_open_memory(&scan->input, text.data(), text.size());
    // Line ends and comments as tokens, whatever the options: the tokens
    // themselves are those of every -m layout.
    scanner_reset(scan.get(), static_cast<int16_t>(options.input_tab_width), false, false);
    return true;
  }

  long line_at(size_t offset) {
    for (; counted < offset; counted++)
      if (ends_line(text, counted)) line++;
    return line;
  }

  // The next token other than a line end, and other than a comment when
  // comments is false; false at the end of the text or on one the scanner
  // cannot read (*failed set then).
  bool next(bool comments, bool* failed) {
    passed.clear();
    for (;;) {
      scan_token<ModernMode>(scan.get(), &token);
      kind = token.kind;
      if (kind == TK_EOF) return false;
      if (kind == TK_ERROR) {
        *failed = true;
        return false;
      }
      begin = read;
      end = read = static_cast<size_t>(scan->input.pos -
                                       reinterpret_cast<const unsigned char*>(text.data()));
      if (kind == TK_NEWLINE) continue;
      while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) begin++;
      // A line comment and a directive take the line end that ends them,
      // which is the gap's after them.
      if ((kind == TK_LINE_COMMENT || kind == TK_PREPROCESSOR) && end > begin &&
          ends_line(text, end - 1)) {
        end--;
        if (text[end] == '\n' && end > begin && text[end - 1] == '\r') end--;
      }
      if (!comments && (kind == TK_BLOCK_COMMENT || kind == TK_LINE_COMMENT)) {
        passed.emplace_back(begin, end);
        continue;
      }
      first_line = line_at(begin);
      // A splice ends with its line end: it joins the next line to its own.
      last_line = kind == TK_SPLICE && ends_line(text, end - 1) ? std::min(line_at(end), lines)
                                                                 : line_at(end - 1);
      return true;
    }
  }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Whether a comment's text is `// plim WORD` or `/* plim WORD */`, with
// any blanks around the words.
bool is_marker(std::string_view comment, TokenKind kind, const char* word) {
  std::string_view body = comment.substr(2);
  if (kind == TK_BLOCK_COMMENT) {
    if (body.size() < 2 || body.substr(body.size() - 2) != "*/") return false;
    body.remove_suffix(2);
  }
  while (!body.empty() && is_blank(body.front())) body.remove_prefix(1);
  while (!body.empty() && is_blank(body.back())) body.remove_suffix(1);
  return body.size() == 5 + strlen(word) && body.substr(0, 5) == "plim " && body.substr(5) == word;
}

}  // namespace

bool may_hold_region(std::string_view input) {
  return input.find("plim off") != std::string_view::npos;
}

bool kept_lines(std::string_view input, const plim::Options& options,
                const std::vector<LineRange>* formatted, std::vector<LineRange>* kept) {
  kept->clear();
  const long lines = line_count(input);
  std::vector<LineRange> spans;  // the lines of each token over more than one
  Tokens t;
  if (!t.open(input, options)) return false;
  bool failed = false, in_region = false;
  long region_first = 0;
  while (t.next(true, &failed)) {
    if (t.first_line < t.last_line) {
      if (!spans.empty() && t.first_line <= spans.back().last)
        spans.back().last = std::max(spans.back().last, t.last_line);
      else
        spans.push_back({t.first_line, t.last_line});
    }
    if (t.kind != TK_BLOCK_COMMENT && t.kind != TK_LINE_COMMENT) continue;
    std::string_view comment(t.token.text, static_cast<size_t>(t.token.length));
    if (!in_region && is_marker(comment, t.kind, "off")) {
      in_region = true;
      region_first = t.first_line;
    } else if (in_region && is_marker(comment, t.kind, "on")) {
      in_region = false;
      kept->push_back({region_first, t.last_line});
    }
  }
  if (failed) return false;
  if (in_region) kept->push_back({region_first, lines});
  if (formatted) {
    long next = 1;  // the first line not yet known to be formatted or kept
    for (const LineRange& r : merged_ranges(*formatted)) {
      if (r.first > lines) break;
      if (r.first > next) kept->push_back({next, r.first - 1});
      next = std::max(next, r.last + 1);
    }
    if (next <= lines) kept->push_back({next, lines});
  }
  // Spans do not share a line with one another, so a kept range that takes
  // in the spans it reaches reaches no further one.
  std::vector<LineRange> widened = merged_ranges(*kept);
  size_t s = 0;
  for (LineRange& k : widened) {
    while (s < spans.size() && spans[s].last < k.first) s++;
    for (size_t i = s; i < spans.size() && spans[i].first <= k.last; i++) {
      k.first = std::min(k.first, spans[i].first);
      k.last = std::max(k.last, spans[i].last);
    }
  }
  *kept = merged_ranges(std::move(widened));
  return true;
}

namespace {

// Where a line end between two kept and formatted lines falls in both
// texts: the start of the next line of input; in output, where the lines
// before end and where the lines after begin, with what they take there.
struct Boundary {
  size_t in_cut;
  size_t out_end;
  bool line_end;       // a line end follows out_end (the output had none there)
  size_t out_begin;
  std::string indent;  // before out_begin (the output had no line start there)
  bool mid_line = false;  // out_begin is within an output line
};

// The text being built from runs of kept and formatted lines.
struct Splice {
  std::string_view input, output;
  std::string* result;
  const char* line_end;
  bool kept;             // the current run is of kept lines
  size_t from;           // where it begins: in input when kept, else in output
  std::string indent;    // for a formatted run: what goes before it
  bool mid_line = false;  // it began within an output line, which has not ended yet
  std::vector<LineRange>* formatted;  // the result's lines from output, when wanted
  long lines = 0;        // the line ends in *result

  void append(std::string_view text) {
    if (formatted)
      for (size_t i = 0; i < text.size(); i++) lines += ends_line(text, i);
    result->append(text);
  }

  void end_formatted(std::string_view text, bool line_end_after) {
    long first = lines + 1;
    // A splice's token takes the blanks that begin the line it continues:
    // before a line end of ours they would stand alone on their line.
    if (line_end_after) {
      size_t n = text.size();
      while (n > 0 && is_blank(text[n - 1])) n--;
      if (n < text.size() && n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) text = text.substr(0, n);
    }
    append(indent);
    append(text);
    if (line_end_after) append(line_end);
    long last = lines + (!result->empty() && !ends_line(*result, result->size() - 1));
    if (formatted && last >= first) formatted->push_back({first, last});
  }

  void cross(const Boundary& b) {
    if (kept) {
      append(input.substr(from, b.in_cut - from));
      from = b.out_begin;
      indent = b.indent;
      mid_line = b.mid_line;
    } else {
      // Formatted lines with no token between kept ones, where the output
      // had no line end, have no text of their own.
      if (b.out_end >= from) end_formatted(output.substr(from, b.out_end - from), b.line_end);
      from = b.in_cut;
    }
    kept = !kept;
  }

  void finish() {
    if (kept)
      append(input.substr(from));
    else
      end_formatted(output.substr(from), false);
  }
};

// What begins a line for the output's token at p, which the output had
// after others on its line: the blanks that begin that line; or, with
// to_column, blanks to the token's own column, for a line that holds a
// token over lines (a block comment, whose lines after the first the
// output moved with its first), so that those lines keep their places.
std::string line_start_for(std::string_view output, size_t p, bool to_column) {
  size_t start = p;
  while (start > 0 && output[start - 1] != '\n' && output[start - 1] != '\r') start--;
  std::string indent(output.substr(start, p - start));
  if (!to_column) return indent.substr(0, indent.find_first_not_of(" \t"));
  for (char& c : indent)
    if (c != '\t') c = ' ';
  return indent;
}

bool is_white(char c) { return is_blank(c) || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The boundaries between two paired tokens (or the text's start or end):
// input's line ends from line first to line next_line - 1 after gap_in
// starts, output's in [out_from, out_to). Line end k of input's (from 1)
// falls at output's line end k, its last at output's last, so that a
// formatted token keeps the line start the output gave it; with no line
// end in output, there is one after the token before and an indentation
// before the token after.
struct Gap {
  long first_line;  // the line whose line end is the gap's first
  long next_line;   // the line of the token after it
  size_t out_from, out_to;
  bool has_token_before, has_token_after;
  bool token_after_over_lines;
};

}  // namespace

bool splice_kept_lines(std::string_view input, std::string_view output,
                       const std::vector<LineRange>& kept, const plim::Options& options,
                       std::string* result, std::vector<LineRange>* formatted) {
  result->clear();
  if (formatted) formatted->clear();
  const long lines = line_count(input);
  // The line ends after which kept and formatted lines meet, in order.
  std::vector<long> changes;
  for (const LineRange& k : kept) {
    if (k.first > 1) changes.push_back(k.first - 1);
    if (k.last < lines) changes.push_back(k.last);
  }
  size_t first_lf = output.find('\n');
  Splice s{input, output, result,
           first_lf != std::string_view::npos && first_lf > 0 && output[first_lf - 1] == '\r'
               ? "\r\n"
               : "\n",
           !kept.empty() && kept.front().first == 1, 0, "", false, formatted};
  size_t c = 0;
  // Input's line starts, counted forward as the boundaries come.
  size_t in_pos = 0;
  long in_line = 1;
  auto start_of_line = [&](long line) {
    for (; in_line < line; in_pos++)
      if (ends_line(input, in_pos)) in_line++;
    return in_pos;
  };
  Tokens in, out;
  std::vector<size_t> out_ends;
  auto cross_gap = [&](const Gap& g) -> bool {
    if (c == changes.size() || changes[c] >= g.next_line) return true;
    out_ends.clear();
    size_t comment = 0;
    for (size_t p = g.out_from; p < g.out_to; p++) {
      // -x keeps a comment after a lone backslash, which pairs with none.
      if (comment < out.passed.size() && p == out.passed[comment].first) {
        p = out.passed[comment++].second - 1;
        continue;
      }
      if (!is_white(output[p])) return false;  // only blanks part paired tokens
      if (ends_line(output, p)) out_ends.push_back(p + 1);
    }
    const long n_in = g.next_line - g.first_line;
    for (; c < changes.size() && changes[c] < g.next_line; c++) {
      long k = changes[c] - g.first_line + 1;  // from 1 to n_in
      Boundary b{start_of_line(changes[c] + 1), 0, false, 0, ""};
      if (!out_ends.empty()) {
        size_t m = k == n_in ? out_ends.size() : std::min(static_cast<size_t>(k), out_ends.size());
        b.out_end = b.out_begin = out_ends[m - 1];
      } else {
        b.out_end = g.out_from;
        b.line_end = g.has_token_before;
        b.out_begin = g.out_to;
        if (g.has_token_after) {
          b.indent = line_start_for(output, g.out_to, g.token_after_over_lines);
          b.mid_line = !g.token_after_over_lines;
        }
      }
      s.cross(b);
    }
    return true;
  };

  if (!in.open(input, options) || !out.open(output, options)) return false;
  const bool comments = !options.strip;  // -x writes none
  bool failed = false;
  Gap g{1, 0, 0, 0, false, false, false};
  for (;;) {
    bool a = in.next(comments, &failed), b = out.next(comments, &failed);
    if (failed || a != b) return false;
    if (!a) break;
    g.next_line = in.first_line;
    g.out_to = out.begin;
    // A formatted run begun within an output line: a token over lines
    // later on that line takes the run to its column.
    if (!s.kept && s.mid_line) {
      if (output.substr(g.out_from, g.out_to - g.out_from).find_first_of("\r\n") !=
          std::string_view::npos) {
        s.mid_line = false;
      } else if (out.first_line < out.last_line) {
        s.indent = line_start_for(output, s.from, true);
        s.mid_line = false;
      }
    }
    g.has_token_after = true;
    g.token_after_over_lines = out.first_line < out.last_line;
    if (!cross_gap(g)) return false;
    g = Gap{in.last_line, 0, out.end, 0, true, false, false};
  }
  g.next_line = lines + 1;
  g.out_to = output.size();
  g.has_token_after = false;
  if (!cross_gap(g)) return false;
  s.finish();
  return true;
}

// Kept lines cast no vote on the file's habits (format_for_keeping), yet a
// text with kept lines may still format its formatted lines otherwise when
// read again (a few headers with random ranges do). The splice is redone on
// its own result, its formatted lines as the ranges, until they stand
// still: at most this many rounds in all.
constexpr int kKeptLineRounds = 4;

// One round: *result, input with its kept lines as they stand and the rest
// from output, and the lines of *result that come from output.
static bool splice_round(std::string_view input, std::string_view output, const plim::Options& options,
                         const std::vector<LineRange>* formatted, bool* none_kept, std::string* result,
                         std::vector<LineRange>* result_lines) {
  std::vector<LineRange> kept;
  if (!kept_lines(input, options, formatted, &kept)) return false;
  *none_kept = kept.empty();
  if (kept.empty()) return true;
  return splice_kept_lines(input, output, kept, options, result, result_lines);
}

plim::Status format_for_keeping(std::string_view input, const plim::Options& options,
                                const std::vector<LineRange>* formatted, std::string* output,
                                plim::Report* report) {
  std::vector<LineRange> kept;
  std::vector<LineSpan> spans;
  if (options.modern && (formatted || may_hold_region(input)) && kept_lines(input, options, formatted, &kept))
    for (const LineRange& k : kept) spans.push_back({k.first, k.last});
  return format_ignoring_regions(input, *output, options, report, spans.data(), spans.size());
}

bool keep_lines(std::string_view input, const plim::Options& options,
                const std::vector<LineRange>* formatted, std::string* output,
                std::vector<LineRange>* output_lines) {
  if (output_lines) output_lines->clear();
  if (!options.modern || (!formatted && !may_hold_region(input))) return true;
  bool none_kept = false;
  std::string spliced;
  std::vector<LineRange> lines;
  if (!splice_round(input, *output, options, formatted, &none_kept, &spliced, &lines)) return false;
  if (none_kept) {
    if (output_lines && !output->empty()) *output_lines = {{1, line_count(*output)}};
    return true;
  }
  for (int round = 1; round < kKeptLineRounds; round++) {
    std::string again, next;
    std::vector<LineRange> next_lines;
    if (format_for_keeping(spliced, options, formatted ? &lines : nullptr, &again) != plim::Status::ok) break;
    bool stays_whole = false;
    if (!splice_round(spliced, again, options, formatted ? &lines : nullptr, &stays_whole, &next,
                      &next_lines) ||
        stays_whole || next == spliced)
      break;
    spliced = std::move(next);
    lines = std::move(next_lines);
  }
  *output = std::move(spliced);
  if (output_lines) *output_lines = std::move(lines);
  return true;
}
