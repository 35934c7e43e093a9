#include "tree/line_ranges.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// A number of at most 9 digits at text[*at], moving *at past it.
bool read_count(const std::string& text, size_t* at, long* n) {
  size_t start = *at;
  long v = 0;
  while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && *at - start < 9)
    v = v * 10 + (text[(*at)++] - '0');
  if (*at == start || (*at < text.size() && text[*at] >= '0' && text[*at] <= '9')) return false;
  *n = v;
  return true;
}

// A path as git writes it: as it stands, or in double quotes with C
// escapes (\t \n \" \\ and octal bytes such as \303\251).
bool unquote(const std::string& text, std::string* out) {
  if (text.empty() || text[0] != '"') {
    *out = text;
    return true;
  }
  out->clear();
  for (size_t i = 1; i < text.size(); i++) {
    char c = text[i];
    if (c == '"') return i + 1 == text.size();
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i == text.size()) return false;
    c = text[i];
    static const std::string from = "abtnvfr\"\\", to = "\a\b\t\n\v\f\r\"\\";
    size_t k = from.find(c);
    if (k != std::string::npos) {
      *out += to[k];
    } else if (c >= '0' && c <= '3' && i + 2 < text.size()) {
      int v = 0;
      for (int d = 0; d < 3; d++, i++) {
        if (text[i] < '0' || text[i] > '7') return false;
        v = v * 8 + (text[i] - '0');
      }
      i--;
      *out += static_cast<char>(v);
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

bool parse_line_range(const std::string& text, LineRange* out, std::string* error) {
  size_t at = 0;
  long first = 0, last = 0;
  bool ok = read_count(text, &at, &first) && at < text.size() && text[at++] == ':' &&
            read_count(text, &at, &last) && at == text.size() && first >= 1 && last >= first;
  if (!ok) {
    *error = "'" + text + "': lines are given as FIRST:LAST, from 1, as in 10:20";
    return false;
  }
  *out = {first, last};
  return true;
}

std::vector<LineRange> merged_ranges(std::vector<LineRange> ranges) {
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                              [](const LineRange& r) { return r.last < r.first; }),
               ranges.end());
  std::sort(ranges.begin(), ranges.end(),
            [](const LineRange& a, const LineRange& b) { return a.first < b.first; });
  std::vector<LineRange> out;
  for (const LineRange& r : ranges) {
    if (!out.empty() && r.first <= out.back().last + 1)
      out.back().last = std::max(out.back().last, r.last);
    else
      out.push_back(r);
  }
  return out;
}

bool parse_zero_context_diff(const std::string& diff, std::vector<ChangedLines>* out,
                             std::string* error) {
  out->clear();
  std::istringstream in(diff);
  std::string line;
  bool in_file = false;  // the last +++ named a file that still exists
  bool no_file = false;  // the new side is a symbolic link or a submodule
  long number = 0;
  auto ends_with = [&line](const char* mode) {
    size_t n = strlen(mode);
    return line.size() >= n && line.compare(line.size() - n, n, mode) == 0;
  };
  while (std::getline(in, line)) {
    number++;
    if (line.compare(0, 11, "diff --git ") == 0) {
      in_file = no_file = false;
    } else if (line.compare(0, 9, "new mode ") == 0 || line.compare(0, 14, "new file mode ") == 0 ||
               line.compare(0, 6, "index ") == 0) {
      // "index A..B MODE" when the mode stays.
      if (ends_with(" 120000") || ends_with(" 160000")) no_file = true;
    } else if (line.compare(0, 4, "+++ ") == 0) {
      std::string name = line.substr(4), path;
      // Git ends a name that holds a blank with a tab; a tab of the name's
      // own is written quoted, as \t.
      if (!name.empty() && name.back() == '\t') name.pop_back();
      in_file = name != "/dev/null" && !no_file;
      if (!in_file) continue;
      if (!unquote(name, &path) || path.compare(0, 2, "b/") != 0) {
        *error = "line " + std::to_string(number) + ": not a new file's name: " + name;
        return false;
      }
      out->push_back({path.substr(2), {}});
    } else if (line.compare(0, 4, "@@ -") == 0) {
      // "@@ -A[,B] +C[,D] @@", then B lines removed and D added, which are
      // skipped whatever they hold (an added "++ x" reads "+++ x"); the
      // new text's lines C to C + D - 1 are the change's.
      size_t at = 4;
      long old_first = 0, old_count = 1, first = 0, count = 1;
      bool ok = read_count(line, &at, &old_first);
      if (ok && at < line.size() && line[at] == ',') ok = read_count(line, &++at, &old_count);
      ok = ok && line.compare(at, 2, " +") == 0 && read_count(line, &(at += 2), &first);
      if (ok && at < line.size() && line[at] == ',') ok = read_count(line, &++at, &count);
      if (!ok || line.compare(at, 3, " @@") != 0) {
        *error = "line " + std::to_string(number) + ": not a hunk header: " + line;
        return false;
      }
      if (in_file) out->back().ranges.push_back({first, first + count - 1});
      for (long left = old_count + count; left > 0 && std::getline(in, line);) {
        number++;
        if (line.empty() || line[0] != '\\') left--;  // "\ No newline at end of file"
      }
    }
  }
  return true;
}
