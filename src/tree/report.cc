#include "tree/report.h"

#include <vector>

#include "tree/line_diff.h"

namespace {

const size_t kContext = 3;

// A hunk's range in one text: its first line (from 1) and count; an empty
// range names the line before it.
void add_range(std::string* out, char mark, size_t first, size_t count) {
  *out += mark;
  if (count == 0) {
    *out += std::to_string(first) + ",0";
  } else {
    *out += std::to_string(first + 1);
    if (count != 1) *out += "," + std::to_string(count);
  }
}

void add_line(std::string* out, char mark, std::string_view line) {
  *out += mark;
  out->append(line.data(), line.size());
  if (line.empty() || line.back() != '\n') *out += "\n\\ No newline at end of file\n";
}

// The path a diff names after a/ and b/: the one shown, less the leading
// ./ of a walk from ., so that patch -p1 finds the file as diff -u names it.
std::string_view diff_path(std::string_view shown) {
  while (shown.size() > 2 && shown[0] == '.' && shown[1] == '/') {
    shown.remove_prefix(2);
    while (!shown.empty() && shown[0] == '/') shown.remove_prefix(1);
  }
  return shown;
}

// The path from a work tree's top of a file shown from the folder down
// leads to: "lib/" and "../src/a.cc" give "src/a.cc". Git's names hold no
// link, so each .. takes back the folder before it.
std::string path_from_top(const std::string& down, std::string_view shown) {
  std::vector<std::string_view> parts;
  std::string whole = down + std::string(shown);
  std::string_view rest = whole;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..")
      parts.pop_back();
    else
      parts.push_back(part);
  }
  std::string path;
  for (std::string_view part : parts) path += (path.empty() ? "" : "/") + std::string(part);
  return path;
}

}  // namespace

size_t first_changed_line(std::string_view before, std::string_view after) {
  size_t at = 0;
  while (at < before.size() && at < after.size() && before[at] == after[at]) at++;
  if (at == before.size() && at == after.size()) return 0;
  size_t line = 1;
  for (size_t i = 0; i < at; i++) line += before[i] == '\n';
  // A change only after the last line end: the last line.
  if (at == before.size() && at > 0 && before.back() == '\n') line--;
  return line == 0 ? 1 : line;
}

std::string unified_hunks(std::string_view before, std::string_view after) {
  LineDiff d = diff_texts(before, after);
  const std::vector<std::string_view>& a = d.old_lines;
  const std::vector<std::string_view>& b = d.new_lines;
  const std::vector<Change>& changes = d.changes;
  std::string out;
  size_t k = 0;
  while (k < changes.size()) {
    // Changes parted by at most twice the context share a hunk.
    size_t last = k;
    while (last + 1 < changes.size() &&
           changes[last + 1].old_line - (changes[last].old_line + changes[last].deleted) <=
               2 * kContext)
      last++;
    const Change& first_change = changes[k];
    const Change& last_change = changes[last];
    size_t a_from = first_change.old_line > kContext ? first_change.old_line - kContext : 0;
    size_t b_from = first_change.new_line > kContext ? first_change.new_line - kContext : 0;
    size_t a_to = std::min(a.size(), last_change.old_line + last_change.deleted + kContext);
    size_t b_to = std::min(b.size(), last_change.new_line + last_change.inserted + kContext);
    out += "@@ ";
    add_range(&out, '-', a_from, a_to - a_from);
    out += ' ';
    add_range(&out, '+', b_from, b_to - b_from);
    out += " @@\n";
    size_t i = a_from;
    for (size_t c = k; c <= last; c++) {
      for (; i < changes[c].old_line; i++) add_line(&out, ' ', a[i]);
      for (size_t n = 0; n < changes[c].deleted; n++) add_line(&out, '-', a[i++]);
      for (size_t n = 0; n < changes[c].inserted; n++)
        add_line(&out, '+', b[changes[c].new_line + n]);
    }
    for (; i < a_to; i++) add_line(&out, ' ', a[i]);
    k = last + 1;
  }
  return out;
}

std::string change_report(ReportKind kind, const std::string& shown, std::string_view before,
                          std::string_view after, const std::string& down) {
  switch (kind) {
    case ReportKind::name:
      return shown + "\n";
    case ReportKind::line:
      return shown + ":" + std::to_string(first_changed_line(before, after)) +
             ": would change\n";
    case ReportKind::diff:
      break;
  }
  std::string path = down.empty() ? std::string(diff_path(shown)) : path_from_top(down, shown);
  return "--- a/" + path + "\n+++ b/" + path + "\n" + unified_hunks(before, after);
}
