#include "tree/line_diff.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <unordered_map>

namespace {

using Offset = long;

// The lines of one text as numbers, equal lines equal numbers; changed
// marks its lines deleted (old) or inserted (new), with a 0 before the
// first line and after the last so that runs can be scanned past the ends.
struct Side {
  std::vector<int> lines;
  std::vector<char> marks;
  char* changed;  // &marks[1]
  // The lines the search sees, those that also occur in the other text,
  // and their numbers in this one.
  std::vector<int> kept;
  std::vector<Offset> kept_line;
};

struct Partition {
  Offset xmid, ymid;
  bool lo_minimal, hi_minimal;  // whether each half must still be searched exactly
};

struct Search {
  const int* xv;
  const int* yv;
  Offset* fd;  // on each diagonal, the furthest x the top-down search reached
  Offset* bd;  // and the least x of the bottom-up search
  Offset too_expensive;
  Side* x;
  Side* y;
};

// The forward and backward searches of Myers' method, one edit step at a
// time on every diagonal, until they overlap: the middle of a shortest
// edit path. Past too_expensive steps, the diagonal that got furthest
// stands for the middle, which bounds the time on texts with little in
// common.
void find_middle(const Search& s, Offset xoff, Offset xlim, Offset yoff, Offset ylim,
                 bool find_minimal, Partition* part) {
  Offset* const fd = s.fd;
  Offset* const bd = s.bd;
  const int* const xv = s.xv;
  const int* const yv = s.yv;
  const Offset dmin = xoff - ylim, dmax = xlim - yoff;
  const Offset fmid = xoff - yoff, bmid = xlim - ylim;
  Offset fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
  const bool odd = (fmid - bmid) & 1;
  fd[fmid] = xoff;
  bd[bmid] = xlim;
  for (Offset c = 1;; ++c) {
    if (fmin > dmin)
      fd[--fmin - 1] = -1;
    else
      ++fmin;
    if (fmax < dmax)
      fd[++fmax + 1] = -1;
    else
      --fmax;
    for (Offset d = fmax; d >= fmin; d -= 2) {
      Offset lo = fd[d - 1], hi = fd[d + 1];
      Offset x = lo < hi ? hi : lo + 1;
      Offset y = x - d;
      while (x < xlim && y < ylim && xv[x] == yv[y]) x++, y++;
      fd[d] = x;
      if (odd && bmin <= d && d <= bmax && bd[d] <= x) {
        *part = {x, y, true, true};
        return;
      }
    }
    if (bmin > dmin)
      bd[--bmin - 1] = LONG_MAX;
    else
      ++bmin;
    if (bmax < dmax)
      bd[++bmax + 1] = LONG_MAX;
    else
      --bmax;
    for (Offset d = bmax; d >= bmin; d -= 2) {
      Offset lo = bd[d - 1], hi = bd[d + 1];
      Offset x = lo < hi ? lo : hi - 1;
      Offset y = x - d;
      while (xoff < x && yoff < y && xv[x - 1] == yv[y - 1]) x--, y--;
      bd[d] = x;
      if (!odd && fmin <= d && d <= fmax && x <= fd[d]) {
        *part = {x, y, true, true};
        return;
      }
    }
    if (find_minimal || c < s.too_expensive) continue;

    // Too costly: the forward diagonal that got furthest (x + y largest)
    // or the backward one that did (x + y least), whichever went further.
    Offset fxy = -1, fx = 0;
    for (Offset d = fmax; d >= fmin; d -= 2) {
      Offset x = std::min(fd[d], xlim), y = x - d;
      if (ylim < y) x = ylim + d, y = ylim;
      if (fxy < x + y) fxy = x + y, fx = x;
    }
    Offset bxy = LONG_MAX, bx = 0;
    for (Offset d = bmax; d >= bmin; d -= 2) {
      Offset x = std::max(xoff, bd[d]), y = x - d;
      if (y < yoff) x = yoff + d, y = yoff;
      if (x + y < bxy) bxy = x + y, bx = x;
    }
    if ((xlim + ylim) - bxy < fxy - (xoff + yoff))
      *part = {fx, fxy - fx, true, false};
    else
      *part = {bx, bxy - bx, false, true};
    return;
  }
}

// Marks the changes between xv[xoff, xlim) and yv[yoff, ylim): equal
// ends are taken off, and the rest split at its middle.
void compare(const Search& s, Offset xoff, Offset xlim, Offset yoff, Offset ylim,
             bool find_minimal) {
  while (xoff < xlim && yoff < ylim && s.xv[xoff] == s.yv[yoff]) xoff++, yoff++;
  while (xoff < xlim && yoff < ylim && s.xv[xlim - 1] == s.yv[ylim - 1]) xlim--, ylim--;
  if (xoff == xlim) {
    for (; yoff < ylim; yoff++) s.y->changed[s.y->kept_line[yoff]] = 1;
  } else if (yoff == ylim) {
    for (; xoff < xlim; xoff++) s.x->changed[s.x->kept_line[xoff]] = 1;
  } else {
    Partition part;
    find_middle(s, xoff, xlim, yoff, ylim, find_minimal, &part);
    compare(s, xoff, part.xmid, yoff, part.ymid, part.lo_minimal);
    compare(s, part.xmid, xlim, part.ymid, ylim, part.hi_minimal);
  }
}

// Lines left out of the search, marked changed at once. A line that never
// occurs in the other text is changed in any diff (1). A line that occurs
// there very often, such as an empty line or a lone brace (2), is left out
// only inside a run of such lines that starts and ends with a line of the
// first kind, and not where it would be matched by chance: runs in which a
// quarter of the lines are frequent keep them all, and so do the first and
// last lines of a run up to three lines of the first kind in a row.
void mark_discards(const Side& side, const std::vector<Offset>& other_counts,
                   std::vector<char>* marks) {
  const Offset end = static_cast<Offset>(side.lines.size());
  // About 5 times the square root of the lines, over 8.
  Offset many = 5;
  for (Offset t = end / 64; (t >>= 2) > 0;) many *= 2;
  marks->assign(side.lines.size(), 0);
  char* m = marks->data();
  for (Offset i = 0; i < end; i++) {
    Offset matches = other_counts[static_cast<size_t>(side.lines[static_cast<size_t>(i)])];
    m[i] = matches == 0 ? 1 : matches > many ? 2 : 0;
  }
  for (Offset i = 0; i < end; i++) {
    if (m[i] == 2) {
      m[i] = 0;
      continue;
    }
    if (m[i] == 0) continue;
    Offset j = i, frequent = 0;
    for (; j < end && m[j] != 0; j++) frequent += m[j] == 2;
    while (j > i && m[j - 1] == 2) m[--j] = 0, frequent--;
    const Offset length = j - i;
    if (frequent * 4 > length) {
      while (j > i)
        if (m[--j] == 2) m[j] = 0;
      continue;
    }
    // A stretch of at least minimum frequent lines in a row is kept: about
    // the square root of a quarter of the run, plus one.
    Offset minimum = 1;
    for (Offset t = length >> 2; (t >>= 2) > 0;) minimum <<= 1;
    minimum++;
    for (Offset k = 0, row = 0; k < length; k++) {
      if (m[i + k] != 2)
        row = 0;
      else if (++row == minimum)
        k -= row;
      else if (row > minimum)
        m[i + k] = 0;
    }
    for (int direction : {1, -1}) {
      Offset from = direction == 1 ? i : i + length - 1;
      for (Offset k = 0, row = 0; k < length; k++) {
        char& mark = m[from + direction * k];
        if (k >= 8 && mark == 1) break;
        if (mark == 2)
          row = 0, mark = 0;
        else if (mark == 0)
          row = 0;
        else
          row++;
        if (row == 3) break;
      }
    }
    i += length - 1;
  }
}

void keep_undiscarded(Side* side, const std::vector<char>& marks) {
  for (size_t i = 0; i < side->lines.size(); i++) {
    if (marks[i]) {
      side->changed[i] = 1;
    } else {
      side->kept.push_back(side->lines[i]);
      side->kept_line.push_back(static_cast<Offset>(i));
    }
  }
}

// Slides each run of changed lines of one side: up while the line before
// it equals its last line, joining the runs it meets, then down while its
// first line equals the line after it, again until its length holds; then
// back up to the last place where it ended beside a change of the other
// side, so that the two sides' changes line up in one hunk.
void shift_runs(Side* side, const Side* other) {
  char* changed = side->changed;
  const char* other_changed = other->changed;
  const std::vector<int>& lines = side->lines;
  const Offset end = static_cast<Offset>(lines.size());
  Offset i = 0, j = 0;  // j: the place in the other side that matches i
  for (;;) {
    while (i < end && !changed[i]) {
      while (other_changed[j++]) {
      }
      i++;
    }
    if (i == end) break;
    Offset start = i;
    while (changed[++i]) {
    }
    while (other_changed[j]) j++;
    Offset length, beside_other;
    do {
      length = i - start;
      while (start > 0 && lines[start - 1] == lines[i - 1]) {
        changed[--start] = 1;
        changed[--i] = 0;
        while (changed[start - 1]) start--;
        while (other_changed[--j]) {
        }
      }
      beside_other = other_changed[j - 1] ? i : end;
      while (i != end && lines[start] == lines[i]) {
        changed[start++] = 0;
        changed[i++] = 1;
        while (changed[i]) i++;
        while (other_changed[++j]) beside_other = i;
      }
    } while (length != i - start);
    while (beside_other < i) {
      changed[--start] = 1;
      changed[--i] = 0;
      while (other_changed[--j]) {
      }
    }
  }
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

namespace {

// The lines diff compares: from three lines before the first byte that
// differs to three after the last (one more when that byte is inside a
// line), so that a change stands among the lines about it but a long
// common start or end neither slows the search nor weighs in on which
// lines count as frequent. A common end is taken only when both texts end
// alike, with a line end or without.
void compared_range(std::string_view a, std::string_view b, size_t* begin, size_t* a_end,
                    size_t* b_end) {
  const size_t horizon = 3;
  const bool a_open = !a.empty() && a.back() != '\n';
  const bool b_open = !b.empty() && b.back() != '\n';
  size_t p = 0;
  while (p < a.size() && p < b.size() && a[p] == b[p]) p++;
  // A last line without its line end is no part of the common start.
  if ((a.size() - a_open < p) != (b.size() - b_open < p)) p--;
  for (size_t lines = horizon; p > 0 && (a[p - 1] != '\n' || lines-- > 0);) p--;
  *begin = p;
  *a_end = a.size();
  *b_end = b.size();
  if (a_open != b_open) return;
  size_t pa = a.size(), pb = b.size();
  size_t stop = p + (a.size() < b.size() ? 0 : a.size() - b.size());
  while (pa != stop) {
    if (a[--pa] != b[--pb]) {
      ++pa, ++pb;
      stop = pa;
      break;
    }
  }
  bool at_line_start = (pa == 0 || a[pa - 1] == '\n') && (pb == 0 || b[pb - 1] == '\n');
  for (size_t lines = horizon + !at_line_start; lines-- > 0 && pa != a.size();)
    while (a[pa++] != '\n') {
    }
  *a_end = pa;
  *b_end = pb + (pa - stop);
}

size_t lines_before(const std::vector<std::string_view>& lines, std::string_view text,
                    size_t offset) {
  size_t n = 0;
  while (n < lines.size() && static_cast<size_t>(lines[n].data() - text.data()) < offset) n++;
  return n;
}

}  // namespace

LineDiff diff_texts(std::string_view before, std::string_view after) {
  LineDiff out;
  out.old_lines = split_lines(before);
  out.new_lines = split_lines(after);
  size_t begin, a_end, b_end;
  compared_range(before, after, &begin, &a_end, &b_end);
  const size_t x_from = lines_before(out.old_lines, before, begin);
  const size_t y_from = lines_before(out.new_lines, after, begin);
  const size_t x_to = lines_before(out.old_lines, before, a_end);
  const size_t y_to = lines_before(out.new_lines, after, b_end);

  Side x, y;
  std::unordered_map<std::string_view, int> numbers;
  numbers.reserve(x_to - x_from + y_to - y_from);
  std::vector<Offset> x_counts(1), y_counts(1);
  for (auto [text, from, to, side, counts] :
       {std::make_tuple(&out.old_lines, x_from, x_to, &x, &x_counts),
        std::make_tuple(&out.new_lines, y_from, y_to, &y, &y_counts)}) {
    side->lines.reserve(to - from);
    for (size_t i = from; i < to; i++) {
      auto [it, added] = numbers.emplace((*text)[i], static_cast<int>(numbers.size() + 1));
      if (added) {
        x_counts.push_back(0);
        y_counts.push_back(0);
      }
      (*counts)[static_cast<size_t>(it->second)]++;
      side->lines.push_back(it->second);
    }
    side->marks.assign(to - from + 2, 0);
    side->changed = &side->marks[1];
  }
  std::vector<char> x_marks, y_marks;
  mark_discards(x, y_counts, &x_marks);
  mark_discards(y, x_counts, &y_marks);
  keep_undiscarded(&x, x_marks);
  keep_undiscarded(&y, y_marks);

  const Offset nx = static_cast<Offset>(x.kept.size()), ny = static_cast<Offset>(y.kept.size());
  std::vector<Offset> fd(static_cast<size_t>(nx + ny + 3)), bd(fd.size());
  Search s;
  s.xv = x.kept.data();
  s.yv = y.kept.data();
  s.fd = fd.data() + ny + 1;
  s.bd = bd.data() + ny + 1;
  // About the square root of the lines searched, and at least 4096.
  s.too_expensive = 1;
  for (Offset diagonals = nx + ny + 3; diagonals != 0; diagonals >>= 2) s.too_expensive <<= 1;
  s.too_expensive = std::max<Offset>(4096, s.too_expensive);
  s.x = &x;
  s.y = &y;
  compare(s, 0, nx, 0, ny, false);
  shift_runs(&x, &y);
  shift_runs(&y, &x);

  const size_t x_end = x.lines.size(), y_end = y.lines.size();
  size_t i = 0, j = 0;
  while (i < x_end || j < y_end) {
    if (!x.changed[i] && !y.changed[j]) {
      i++, j++;
      continue;
    }
    Change c{x_from + i, y_from + j, 0, 0};
    size_t i0 = i, j0 = j;
    while (x.changed[i]) i++;
    while (y.changed[j]) j++;
    c.deleted = i - i0;
    c.inserted = j - j0;
    out.changes.push_back(c);
  }
  return out;
}
