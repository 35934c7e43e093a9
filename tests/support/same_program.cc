#include "support/same_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Token {
  std::string spelling;  // "kind 'text'"
  size_t line;
};

struct Directive {
  std::string text;
  size_t line;  // of the '#'
};

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool is_line_end(int c) { return c == '\n' || c == '\r'; }
bool is_white(int c) { return is_blank(c) || is_line_end(c); }

// strerror is not safe in threads.
std::string error_text(int number) {
  char buffer[256];
  return strerror_r(number, buffer, sizeof buffer);
}

std::string temp_dir() {
  const char* dir = getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Runs program with args, standard input and output on /dev/null, and
// collects what it writes on standard error, where clang puts its dump. The
// pipe is close-on-exec so that a clang started by another thread at the
// same moment does not hold its write end open.
bool run_for_stderr(const std::string& program, const std::vector<std::string>& args,
                    std::string* captured, std::string* error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + error_text(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);

  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  pid_t pid;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    *error = "cannot start " + program + ": " + error_text(spawned);
    return false;
  }
  captured->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    captured->append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status));
    *error = program + " failed with " + how + ": " + captured->substr(0, 300);
    return false;
  }
  return true;
}

// Byte offset where each line starts, with clang's line ends: \n, \r\n and a
// lone \r.
std::vector<size_t> line_starts(const std::string& t) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')))
      starts.push_back(i + 1);
  }
  return starts;
}

// The byte at clang's line and column, whose token's text begins with
// first. clang numbers lines with CR LF as one line end but counts columns
// from the last CR or LF, so the LF of a CR LF is column 1 of the CR's line:
// a token starts there when a splice over LF CR ends the token before it.
size_t clang_offset(const std::string& t, const std::vector<size_t>& starts, size_t line,
                    size_t column, char first) {
  size_t start = starts[line - 1];
  if (column == 1 && first == '\n' && start + 1 < t.size() && t[start] == '\r' && t[start + 1] == '\n')
    return start + 1;
  return start + column - 1;
}

// The ends t has without the splices and the white space that end it,
// taken off one at a time from the back: where clang's last token may end.
std::vector<size_t> ends_before_final_splices(const std::string& t) {
  std::vector<size_t> ends;
  size_t end = t.size();
  for (;;) {
    size_t q = end;
    if (q > 0 && t[q - 1] == '\n') q--;
    if (q > 0 && t[q - 1] == '\r') q--;
    if (q < end) {
      while (q > 0 && is_blank(static_cast<unsigned char>(t[q - 1]))) q--;
      if (q > 0 && t[q - 1] == '\\') {
        end = q - 1;
        ends.push_back(end);
        continue;
      }
    }
    if (end == 0 || !is_white(static_cast<unsigned char>(t[end - 1]))) return ends;
    ends.push_back(--end);
  }
}

// Whether a token's spelling begins with a quote, after an encoding
// prefix: a string or character literal, closed or not.
bool opens_quote(const std::string& spelling) {
  size_t k = spelling.compare(0, 2, "u8") == 0 ? 2 : spelling[0] == 'u' || spelling[0] == 'U' || spelling[0] == 'L' ? 1 : 0;
  return k < spelling.size() && (spelling[k] == '"' || spelling[k] == '\'');
}

bool ends_with(const std::string& s, size_t end, const std::string& suffix) {
  return end >= suffix.size() && s.compare(end - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads clang's dump of the raw tokens of text, lexed from the file path.
// Each record is "kind 'text'\t[flags]\tLoc=<path:line:column>\n", where text
// and an UnClean flag's text may hold any bytes, line ends and quotes
// included. Records are cut at the location marker, which holds the random
// file name that text does not contain; the locations then give each token's
// raw bytes in text (tokens are contiguous), which must match the record:
// either the text itself, or the UnClean flag with the spliced spelling as
// text.
bool parse_dump(const std::string& dump, const std::string& text, const std::string& path,
                std::vector<Token>* tokens, std::string* error) {
  struct Record {
    size_t begin, marker;  // the record's first byte; its "\tLoc=<"
    size_t line, offset;
  };
  const std::string marker = "\tLoc=<" + path + ":";
  const std::vector<size_t> starts = line_starts(text);
  std::vector<Record> records;
  size_t pos = 0;
  while (pos < dump.size()) {
    size_t m = dump.find(marker, pos);
    if (m == std::string::npos) {
      *error = "clang output without a location after byte " + std::to_string(pos) + ": " +
               dump.substr(pos, 120);
      return false;
    }
    size_t q = m + marker.size();
    size_t line = 0, column = 0;
    while (q < dump.size() && isdigit(static_cast<unsigned char>(dump[q])))
      line = line * 10 + static_cast<size_t>(dump[q++] - '0');
    if (q < dump.size() && dump[q] == ':') q++;
    while (q < dump.size() && isdigit(static_cast<unsigned char>(dump[q])))
      column = column * 10 + static_cast<size_t>(dump[q++] - '0');
    if (dump.compare(q, 2, ">\n") != 0 || line == 0 || column == 0 || line > starts.size()) {
      *error = "unreadable clang location: " + dump.substr(m, 80);
      return false;
    }
    size_t open = dump.find(" '", pos);
    char first = open != std::string::npos && open + 2 < m ? dump[open + 2] : 0;
    size_t offset = clang_offset(text, starts, line, column, first);
    if (offset >= text.size() || (!records.empty() && offset <= records.back().offset)) {
      *error = "clang location out of order: " + dump.substr(m, 80);
      return false;
    }
    records.push_back({pos, m, line, offset});
    pos = q + 2;
  }

  tokens->clear();
  const std::vector<size_t> ends = ends_before_final_splices(text);
  for (size_t i = 0; i < records.size(); i++) {
    const Record& r = records[i];
    size_t open = dump.find(" '", r.begin);
    if (open == std::string::npos || open >= r.marker) {
      *error = "clang record without text: " + dump.substr(r.begin, 80);
      return false;
    }
    const std::string kind = dump.substr(r.begin, open - r.begin);
    // The last token's bytes run to the end of the text, or to the splices
    // that end it (and the white space after them), which clang drops.
    std::vector<size_t> raw_ends = {text.size()};
    if (i + 1 < records.size()) raw_ends = {records[i + 1].offset};
    else
      for (size_t e : ends)
        if (e > r.offset && e < text.size()) raw_ends.push_back(e);
    std::string spelling;
    bool read = false;
    for (size_t raw_end : raw_ends) {
      const std::string raw = text.substr(r.offset, raw_end - r.offset);
      size_t first = open + 2, end = r.marker;
      const std::string unclean = " [UnClean='" + raw + "']";
      bool is_unclean = ends_with(dump, end, unclean);
      if (is_unclean) end -= unclean.size();
      for (const char* flag : {" [ExpandDisabled]", " [LeadingSpace]", " [StartOfLine]"})
        if (ends_with(dump, end, flag)) end -= strlen(flag);
      if (end < first + 2 || !ends_with(dump, end, "'\t")) continue;
      spelling = dump.substr(first, end - 2 - first);
      if (is_unclean || spelling == raw) {
        read = true;
        break;
      }
    }
    if (!read) {
      *error = "clang token at line " + std::to_string(r.line) + " is not the text there: " +
               dump.substr(r.begin, 80);
      return false;
    }
    if (kind == "comment") continue;
    if (kind == "unknown" && !spelling.empty()) {
      size_t k = spelling[0] == '\0' ? 1 : 0;
      while (k < spelling.size() && is_white(static_cast<unsigned char>(spelling[k]))) k++;
      if (k == spelling.size()) {
        if (spelling[0] != '\0') continue;
        spelling.resize(1);
      }
      // A quote left open runs to its line end; the blanks before that end
      // are no part of any program, nor what clang's spelling takes of the
      // line end (or the text's end) after a splice there.
      if (opens_quote(spelling))
        while (!spelling.empty() && (spelling.back() == 0 || strchr(" \t\n\r", spelling.back())))
          spelling.pop_back();
    }
    tokens->push_back({kind + " '" + spelling + "'", r.line});
  }
  return true;
}

bool lex_with(const std::string& clang, const std::string& text, std::vector<Token>* tokens,
              std::string* error) {
  // The file name must not occur in text, or the record cuts could be fooled.
  std::string path;
  int fd = -1;
  for (int attempt = 0; attempt < 10 && fd < 0; attempt++) {
    path = temp_dir() + "/same_program_XXXXXX.cpp";
    fd = mkstemps(&path[0], 4);
    if (fd < 0) {
      *error = "cannot create a temporary file in " + temp_dir() + ": " + error_text(errno);
      return false;
    }
    std::string name = path.substr(path.rfind('/') + 1);
    if (text.find(name.substr(0, name.size() - 4)) != std::string::npos) {
      close(fd);
      unlink(path.c_str());
      fd = -1;
    }
  }
  if (fd < 0) {
    *error = "no temporary file name that the text does not contain";
    return false;
  }
  bool written = write_all(fd, text);
  close(fd);
  std::string dump;
  bool ok = written && run_for_stderr(clang, {"-cc1", "-dump-raw-tokens", "-x", "c++", "-std=c++2b", path},
                                      &dump, error);
  unlink(path.c_str());
  if (!written) *error = "cannot write " + path;
  return ok && parse_dump(dump, text, path, tokens, error);
}

// The first clang that lexes a probe into the expected tokens; failing that,
// the first clang at all, so that a dump this parser misreads fails the
// tests that use it instead of skipping them.
std::string find_clang() {
  std::vector<std::string> candidates;
  const char* path_env = getenv("PATH");
  std::string dirs = path_env ? path_env : "";
  std::vector<std::string> names = {"clang"};
  for (int v = 14; v <= 19; v++) names.push_back("clang-" + std::to_string(v));
  for (const std::string& name : names) {
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t colon = dirs.find(':', start);
      if (colon == std::string::npos) colon = dirs.size();
      std::string dir = dirs.substr(start, colon - start);
      if (!dir.empty()) candidates.push_back(dir + "/" + name);
      start = colon + 1;
    }
  }
  candidates.push_back("/usr/bin/clang");
  std::string first;
  for (const std::string& c : candidates) {
    if (access(c.c_str(), X_OK) != 0) continue;
    if (first.empty()) first = c;
    std::vector<Token> tokens;
    std::string error;
    if (lex_with(c, "int x\\\ny = 'q';\n", &tokens, &error) && tokens.size() == 5 &&
        tokens[0].spelling == "raw_identifier 'int'" && tokens[1].spelling == "raw_identifier 'xy'" &&
        tokens[3].spelling == "char_constant ''q''" && tokens[4].line == 2)
      return c;
  }
  return first;
}

const std::string& clang_path() {
  static const std::string path = find_clang();
  return path;
}

// Defined with the directive scan below.
static std::string without_header_marks(const std::string& text);

bool lex(const std::string& text, std::vector<Token>* tokens, std::string* error) {
  if (!clang_lexer_available()) {
    *error = "no clang with a raw token dump found";
    return false;
  }
  return lex_with(clang_path(), without_header_marks(text), tokens, error);
}

// Reads text as the preprocessor does after line splicing, without making a
// spliced copy: every position is "settled" past the backslash-newlines at
// it. Raw string bodies are read as written, where splices do not apply.
class DirectiveScan {
 public:
  explicit DirectiveScan(const std::string& t) : t_(t), n_(t.size()) {}

  std::vector<Directive> run() {
    std::vector<Directive> out;
    size_t p = t_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // clang skips a BOM
    p = settle(p);
    bool line_start = true;
    while (p < n_) {
      int c = at(p);
      if (is_line_end(c)) {
        p = after_line_end(p);
        line_start = true;
      } else if (is_blank(c) || c == 0) {
        p = next(p);
      } else if (c == '/' && at(next(p)) == '*') {
        p = block_comment(p, nullptr);
      } else if (c == '/' && at(next(p)) == '/') {
        p = line_comment(p, nullptr);
      } else if (line_start && starts_directive(p)) {
        out.push_back({"", line_of(p)});
        p = directive(p, &out.back().text);
      } else if (line_start && starts_module_line(p)) {
        out.push_back({"", line_of(p)});
        p = line_rest(p, &out.back().text);
      } else {
        line_start = false;
        p = token(p, nullptr);
      }
    }
    return out;
  }

 private:
  int at(size_t p) const { return p < n_ ? static_cast<unsigned char>(t_[p]) : -1; }

  // The first position from p on that is not a backslash-newline: a
  // backslash, blanks, tabs, form feeds or vertical tabs, and a line end,
  // as compilers splice.
  size_t settle(size_t p) const {
    for (;;) {
      if (p >= n_ || t_[p] != '\\') return p;
      size_t q = p + 1;
      while (q < n_ && is_blank(at(q))) q++;
      if (q >= n_ || !is_line_end(at(q))) return p;
      // CR LF, and here LF CR, are one line end.
      bool pair = (t_[q] == '\r' && at(q + 1) == '\n') || (t_[q] == '\n' && at(q + 1) == '\r');
      p = pair ? q + 2 : q + 1;
    }
  }
  size_t next(size_t p) const { return settle(p + 1); }

  size_t after_line_end(size_t p) const {
    return settle(t_[p] == '\r' && at(p + 1) == '\n' ? p + 2 : p + 1);
  }

  // Whether p holds a '#' or "%:" that is not the start of "##" or "%:%:",
  // the token-pasting operator.
  bool starts_directive(size_t p) const {
    size_t after;
    if (at(p) == '#') after = next(p);
    else if (at(p) == '%' && at(next(p)) == ':') after = next(next(p));
    else return false;
    return at(after) != '#' && !(at(after) == '%' && at(next(after)) == ':');
  }

  // Positions are asked for in increasing order, so counting is linear.
  size_t line_of(size_t p) {
    for (; counted_ < p; counted_++) {
      if (t_[counted_] == '\n' || (t_[counted_] == '\r' && at(counted_ + 1) != '\n')) line_++;
    }
    return line_;
  }

  // Appends c to out, turning runs of white space (and NUL, which clang reads
  // as white space) into one blank.
  static void put_normalised(std::string* out, int c, bool* pending_blank) {
    if (is_white(c) || c == 0) {
      *pending_blank = true;
      return;
    }
    if (*pending_blank) *out += ' ';
    *pending_blank = false;
    *out += static_cast<char>(c);
  }

  // p at the '/' of "/*"; returns the position after "*/" or the end.
  size_t block_comment(size_t p, std::string* out) {
    size_t q = next(next(p));
    bool pending = false;
    if (out) *out += "/*";
    while (q < n_) {
      if (t_[q] == '*' && at(next(q)) == '/') {
        if (out) *out += pending ? " */" : "*/";
        return next(next(q));
      }
      if (out) put_normalised(out, at(q), &pending);
      q = next(q);
    }
    return q;
  }

  // p at the '/' of "//"; returns the position of the line end that ends it.
  // A splice continues the comment. Blanks before the line end are dropped.
  size_t line_comment(size_t p, std::string* out) {
    size_t q = p;
    bool pending = false;
    while (q < n_ && !is_line_end(at(q))) {
      if (out) put_normalised(out, at(q), &pending);
      q = next(q);
    }
    return q;
  }

  static bool ident_start(int c) { return isalpha(c) || c == '_' || c == '$' || c >= 0x80; }
  static bool ident_continue(int c) { return ident_start(c) || isdigit(c); }
  static bool ascii_ident_continue(int c) { return c >= 0 && c < 0x80 && (isalnum(c) || c == '_'); }

  // Appends the characters of the identifier at p and returns the position
  // after it.
  size_t identifier(size_t p, std::string* out, std::string* spelled = nullptr) {
    while (p < n_ && ident_continue(at(p))) {
      if (out) *out += t_[p];
      if (spelled && spelled->size() < 4) *spelled += t_[p];
      p = next(p);
    }
    return p;
  }

  // p at the opening quote; a literal left open ends before the line end.
  // The escaped character after a backslash cannot close it. A suffix is
  // left to be read as an identifier: clang only joins one that starts with
  // '_' or is "s" or "sv", never a raw string prefix, so the R in "a"R"(b)"
  // starts a raw string.
  size_t quoted(size_t p, std::string* out) {
    char quote = t_[p];
    if (out) *out += quote;
    size_t q = next(p);
    while (q < n_ && !is_line_end(at(q))) {
      char c = t_[q];
      if (out) *out += c;
      q = next(q);
      if (c == quote) return q;
      if (c == '\\' && q < n_ && !is_line_end(at(q))) {
        if (out) *out += t_[q];
        q = next(q);
      }
    }
    // Left open: the blanks before the line end are no part of it.
    if (out)
      while (!out->empty() && (out->back() == ' ' || out->back() == '\t')) out->pop_back();
    return q;
  }

  // p at the quote after the R of a raw string prefix. The delimiter and body
  // are read as written. A bad delimiter makes clang read on to the next
  // quote, across lines; an unclosed body runs to the end of the text.
  size_t raw_string(size_t p, std::string* out) {
    size_t q = p + 1;
    size_t d = q;
    while (d < n_ && d - q < 16 && at(d) > ' ' && at(d) < 0x7f && !strchr("()\\", t_[d])) d++;
    if (at(d) != '(') {
      size_t close = t_.find('"', q);
      size_t end = close == std::string::npos ? n_ : close + 1;
      if (out) out->append(t_, p, end - p);
      return settle(end);
    }
    const std::string closing = ")" + t_.substr(q, d - q) + "\"";
    size_t close = t_.find(closing, d + 1);
    size_t end = close == std::string::npos ? n_ : close + closing.size();
    if (out) out->append(t_, p, end - p);
    return settle(end);
  }

  // p at a digit, or a '.' before one. A quote between digits or letters is
  // a digit separator, and a sign after an exponent letter belongs to it.
  size_t number(size_t p, std::string* out) {
    int prev = 0;
    while (p < n_) {
      int c = at(p);
      size_t after = next(p);
      bool part = ident_continue(c) || c == '.' ||
                  (c == '\'' && ascii_ident_continue(at(after))) ||
                  ((c == '+' || c == '-') && prev != 0 && strchr("eEpP", prev));
      if (!part) break;
      if (out) *out += static_cast<char>(c);
      prev = c;
      p = after;
    }
    return p;
  }

  // Skips one token that is not white space or a comment.
  size_t token(size_t p, std::string* out) {
    int c = at(p);
    if (c == '"' || c == '\'') return quoted(p, out);
    if (isdigit(c) || (c == '.' && isdigit(at(next(p))))) return number(p, out);
    if (ident_start(c)) {
      std::string spelled;
      size_t end = identifier(p, out, &spelled);
      bool raw_prefix = spelled == "R" || spelled == "u8R" || spelled == "uR" || spelled == "UR" ||
                        spelled == "LR";
      if (raw_prefix && at(end) == '"') return raw_string(end, out);
      return end;
    }
    if (out) *out += static_cast<char>(c);
    return next(p);
  }

  // The name at p, its first characters enough to tell the words looked
  // for; *end is set after the whole name.
  std::string word(size_t p, size_t* end) {
    std::string w;
    while (p < n_ && ident_continue(at(p))) {
      if (w.size() < 8) w += t_[p];
      p = next(p);
    }
    *end = p;
    return w;
  }

  // The next token's position on the line: past blanks and block comments.
  size_t skip_to_token(size_t q) {
    for (;;) {
      int c = at(q);
      if (is_blank(c) || c == 0) q = next(q);
      else if (c == '/' && at(next(q)) == '*') q = block_comment(q, nullptr);
      else return q;
    }
  }

  // Whether p, where a line's code begins, opens a module or import line,
  // which is a directive too: "import" before a header name, a name, a
  // string or ':'; "module" before a name, ':' or ';'; either after
  // "export". Elsewhere these words are names.
  bool starts_module_line(size_t p) {
    if (!ident_start(at(p))) return false;
    size_t q;
    std::string w = word(p, &q);
    if (w == "export") {
      q = skip_to_token(q);
      if (!ident_start(at(q))) return false;
      w = word(q, &q);
    }
    if (w != "import" && w != "module") return false;
    q = skip_to_token(q);
    int c = at(q);
    bool colon = c == ':' && at(next(q)) != ':';
    if (w == "import") return c == '<' || c == '"' || ident_start(c) || colon;
    return ident_start(c) || colon || c == ';';
  }

  // Where the '>' is that closes the header name the '<' at q opens, on its
  // line, a backslash's next character passed over as clang does; n_ when
  // none does, and the '<' is a token alone with code after it.
  size_t header_name_end(size_t q) const {
    for (q = next(q); q < n_ && !is_line_end(at(q)); q = next(q)) {
      if (at(q) == '>') return q;
      if (at(q) == '\\' && next(q) < n_ && !is_line_end(at(next(q)))) q = next(q);
    }
    return n_;
  }

  // p at the '#' or "%:" at the start of a line; appends the normalised
  // directive to out and returns the position of the line end that ends it.
  size_t directive(size_t p, std::string* out) {
    size_t q = next(p);
    *out = "#";
    if (t_[p] == '%') {
      *out = "%:";
      q = next(q);
    }
    return line_rest(q, out);
  }

  // Appends the normalised tokens from q to the end of the logical line,
  // where a directive's name or a module line starts, to out; returns the
  // position of the line end. A header name may follow "include",
  // "include_next" or "import", and "export import".
  size_t line_rest(size_t q, std::string* out) {
    const size_t hash_size = out->size();
    bool pending = false;
    int tokens = 0;
    std::string name, second;
    size_t close = n_;  // of a header name
    while (q < n_ && !is_line_end(at(q))) {
      int c = at(q);
      if (is_blank(c) || c == 0) {
        pending = true;
        q = next(q);
        continue;
      }
      if (pending && out->size() > hash_size) *out += ' ';
      pending = false;
      if (c == '/' && at(next(q)) == '*') {
        q = block_comment(q, out);
      } else if (c == '/' && at(next(q)) == '/') {
        q = line_comment(q, out);
      } else if (c == '<' &&
                 ((tokens == 1 && (name == "include" || name == "include_next" || name == "import")) ||
                  (tokens == 2 && name == "export" && second == "import")) &&
                 (close = header_name_end(q)) < n_) {
        // A header name: "//", "/*" and quotes in it are plain characters.
        while (q != close) {
          *out += t_[q];
          if (strchr("/*\"'", t_[q])) header_marks_.push_back(q);
          q = next(q);
        }
        *out += '>';
        q = next(q);
        tokens++;
      } else {
        size_t begin = out->size();
        q = token(q, out);
        if (++tokens == 1) name = out->substr(begin);
        if (tokens == 2) second = out->substr(begin);
      }
    }
    return q;
  }

  const std::string& t_;
  const size_t n_;
  size_t counted_ = 0, line_ = 1;

 public:
  // Where comment marks and quotes stand in header names, which clang's raw
  // lexer, knowing no header names, would read as comments and literals.
  std::vector<size_t> header_marks_;
};

// text with the comment marks and quotes in its header names made plain
// characters, for clang's raw lexer: the directives compare them as they
// stand.
static std::string without_header_marks(const std::string& text) {
  DirectiveScan scan(text);
  scan.run();
  std::string masked = text;
  for (size_t p : scan.header_marks_) masked[p] = '_';
  return masked;
}

// Shows text on one line of a test message: control and non-ASCII bytes
// escaped, long text cut.
std::string printable(const std::string& text, size_t max = 80) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < max; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == 0) out += "\\0";
    else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > max) out += "...";
  return out;
}

// The text of a "kind 'text'" token.
std::string token_text(const Token& t) {
  size_t open = t.spelling.find(" '");
  return t.spelling.substr(open + 2, t.spelling.size() - open - 3);
}

// The texts of the tokens around index i, the one at i in brackets.
std::string neighbours(const std::vector<Token>& tokens, size_t i) {
  std::string out;
  size_t from = i >= 4 ? i - 4 : 0;
  for (size_t k = from; k < tokens.size() && k <= i + 4; k++) {
    if (!out.empty()) out += ' ';
    std::string text = printable(token_text(tokens[k]), 30);
    out += k == i ? "[" + text + "]" : text;
  }
  if (i >= tokens.size()) out += out.empty() ? "[end]" : " [end]";
  return out;
}

std::string describe(const std::vector<Token>& tokens, size_t i) {
  if (i >= tokens.size()) return "the end";
  return "line " + std::to_string(tokens[i].line) + ": " + printable(tokens[i].spelling);
}

std::string token_difference(const std::vector<Token>& in, const std::vector<Token>& out) {
  size_t i = 0;
  while (i < in.size() && i < out.size() && in[i].spelling == out[i].spelling) i++;
  if (i == in.size() && i == out.size()) return "";
  return "token " + std::to_string(i + 1) + " differs: input has " + describe(in, i) +
         ", output has " + describe(out, i) + "\n  input:  " + neighbours(in, i) +
         "\n  output: " + neighbours(out, i);
}

// Directive i, from a little before character from on: long directives
// differ far from their start.
std::string describe(const std::vector<Directive>& directives, size_t i, size_t from) {
  if (i >= directives.size()) return "no more directives";
  const std::string& text = directives[i].text;
  size_t begin = from > 60 ? from - 60 : 0;
  return "line " + std::to_string(directives[i].line) + ": " + (begin ? "..." : "") +
         printable(text.substr(std::min(begin, text.size())), 120);
}

std::string directive_difference(const std::vector<Directive>& in, const std::vector<Directive>& out) {
  size_t i = 0;
  while (i < in.size() && i < out.size() && in[i].text == out[i].text) i++;
  if (i == in.size() && i == out.size()) return "";
  std::string message = "directive " + std::to_string(i + 1) + " differs";
  size_t from = 0;
  if (i < in.size() && i < out.size()) {
    const std::string &a = in[i].text, &b = out[i].text;
    while (from < a.size() && from < b.size() && a[from] == b[from]) from++;
    message += " at character " + std::to_string(from + 1);
  }
  message += ":\n  input  " + describe(in, i, from) + "\n  output " + describe(out, i, from);
  if (i > 0) {
    message += "\n  after  " + printable(in[i - 1].text) + " (input line " + std::to_string(in[i - 1].line) +
               ", output line " + std::to_string(out[i - 1].line) + ")";
  }
  return message;
}

}  // namespace

bool clang_lexer_available() { return !clang_path().empty(); }

std::vector<std::string> clang_tokens(const std::string& text, std::string* error) {
  std::vector<Token> tokens;
  std::string why;
  std::vector<std::string> out;
  if (!lex(text, &tokens, &why)) {
    if (error) *error = why;
    return out;
  }
  if (error) error->clear();
  for (Token& t : tokens) out.push_back(std::move(t.spelling));
  return out;
}

std::vector<size_t> clang_token_lines(const std::string& text, std::string* error) {
  std::vector<Token> tokens;
  std::string why;
  std::vector<size_t> lines;
  if (!lex(text, &tokens, &why)) {
    if (error) *error = why;
    return lines;
  }
  if (error) error->clear();
  for (const Token& t : tokens) lines.push_back(t.line);
  return lines;
}

bool clang_finds_text_left_open(const std::string& text) {
  std::string error;
  for (const std::string& t : clang_tokens(text, &error)) {
    const std::string unknown = "unknown '";
    if (t.compare(0, unknown.size(), unknown) != 0) continue;
    std::string spelling = t.substr(unknown.size(), t.size() - unknown.size() - 1);
    if (spelling.compare(0, 2, "/*") == 0) return true;
    size_t q = 0;
    for (const char* prefix : {"R\"", "u8R\"", "uR\"", "UR\"", "LR\""})
      if (spelling.compare(0, strlen(prefix), prefix) == 0) q = strlen(prefix);
    if (q == 0) continue;
    // A delimiter of at most 16 characters before '(' makes a raw string,
    // which is unknown only when left open; any other is read to the next
    // quote, and left open when there is none.
    size_t d = q;
    while (d < spelling.size() && d - q <= 16 &&
           (isalnum(static_cast<unsigned char>(spelling[d])) || strchr("_.{}[]#<>%:;?*+-/^&|~!=,\"'", spelling[d])) &&
           spelling[d] != 0)
      d++;
    bool delimited = d < spelling.size() && d - q <= 16 && spelling[d] == '(';
    if (delimited || spelling.find('"', q) == std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> spliced_directives(const std::string& text) {
  std::vector<std::string> out;
  for (Directive& d : DirectiveScan(text).run()) out.push_back(std::move(d.text));
  return out;
}

// clang stops at once on a file that begins with the byte-order mark of an
// encoding it does not read (UTF-16, UTF-32, UTF-7, UTF-1, EBCDIC, SCSU,
// BOCU-1, GB 18030): there is no program for it to judge.
bool clang_refuses_the_encoding(const std::string& input) {
  static const char* const marks[] = {"\xFE\xFF", "\xFF\xFE", "\x2B\x2F\x76", "\xF7\x64\x4C",
                                      "\xDD\x73\x66\x73", "\x0E\xFE\xFF", "\xFB\xEE\x28",
                                      "\x84\x31\x95\x33"};
  if (input.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0) return true;
  for (const char* mark : marks)
    if (input.compare(0, strlen(mark), mark) == 0) return true;
  return false;
}

std::string program_difference(const std::string& input, const std::string& output) {
  return program_differences(input, {output}).front();
}

std::vector<std::string> program_differences(const std::string& input,
                                             const std::vector<std::string>& outputs) {
  std::vector<Token> in;
  std::string error;
  if (!lex(input, &in, &error))
    return std::vector<std::string>(outputs.size(), "cannot lex the input: " + error);
  std::vector<Directive> directives = DirectiveScan(input).run();
  std::vector<std::string> differences;
  for (const std::string& output : outputs) {
    std::vector<Token> out;
    if (!lex(output, &out, &error)) {
      differences.push_back("cannot lex the output: " + error);
      continue;
    }
    std::string difference = token_difference(in, out);
    if (difference.empty()) difference = directive_difference(directives, DirectiveScan(output).run());
    differences.push_back(difference);
  }
  return differences;
}
