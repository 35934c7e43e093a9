#include "tree/options_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tree/test_hook.h"

const char kOptionsFileName[] = ".plim";

namespace {

// Larger than any list of options; keeps a stray big file out of memory.
const size_t kMaxSize = 64 * 1024;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  if (folder == "." && name == "..") return name;
  return folder + "/" + name;
}

// Whether the code point c shows nothing where it stands: a control, a
// blank other than the space, a joiner, a direction mark, a byte-order
// mark, a variation selector or a tag.
bool is_invisible(unsigned c) {
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F ||
         c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x180E || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// The length of the UTF-8 sequence at text[i], its code point in *c; 0 for
// a byte that begins none (a stray, an overlong form, a surrogate).
size_t utf8_at(std::string_view text, size_t i, unsigned* c) {
  unsigned char b = static_cast<unsigned char>(text[i]);
  size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  *c = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; k++) {
    unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    *c = *c << 6 | (t & 0x3F);
  }
  static const unsigned lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (*c < lowest[n] || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) return 0;
  return n;
}

// A word of the file as a message shows it: a byte that would print
// nothing, or not as itself, as \xNN, and a backslash as \\.
std::string visible(std::string_view word) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < word.size();) {
    unsigned c = 0;
    size_t n = utf8_at(word, i, &c);
    if (n > 0 && !is_invisible(c) && c != '\\') {
      out.append(word, i, n);
      i += n;
      continue;
    }
    if (c == '\\' && n == 1) {
      out += "\\\\";
      i++;
      continue;
    }
    for (size_t k = 0; k < (n ? n : 1); k++) {
      unsigned char b = static_cast<unsigned char>(word[i + k]);
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
    i += n ? n : 1;
  }
  return out;
}

// An editor may begin the file with a byte-order mark: it is no word.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// What read_here finds beside an index in files->found.
const int kNone = -1;          // no .plim here
const int kBad = -2;           // one that cannot be used: *error says why
const int kUnsearchable = -3;  // a folder this user may not search: the
                               // search ends, as no project of theirs is above

// The .plim in the folder dir.
int read_here(int dir, const std::string& folder_shown, OptionsFiles* files,
              std::string* error) {
  const std::string shown = joined(folder_shown, kOptionsFileName);
  struct stat there;
  if (fstatat(dir, kOptionsFileName, &there, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kNone;
    if (errno == EACCES) return kUnsearchable;
  }
  int fd = openat(dir, kOptionsFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return kNone;
    *error = shown + (errno == ELOOP ? std::string(": a symbolic link: not followed")
                                     : ": cannot read: " + std::string(std::strerror(errno)));
    return kBad;
  }
  struct stat info;
  std::string why, text;
  if (fstat(fd, &info) != 0) {
    why = std::string("cannot read: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "not a regular file";
  } else if (info.st_mode & S_IWOTH) {
    why = "any user may write it: not used";
  } else {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("cannot read: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<size_t>(n));
      if (text.size() > kMaxSize) {
        why = "larger than 64 KiB: not an options file";
        break;
      }
    }
  }
  close(fd);
  if (!why.empty()) {
    *error = shown + ": " + why;
    return kBad;
  }
  OptionsFiles::Found found{shown, info.st_uid, FileOptions()};
  long line = 0;
  if (!parse_options_file(text, &found.options, &line, &why)) {
    *error = shown + ":" + std::to_string(line) + ": " + why;
    return kBad;
  }
  files->found.push_back(found);
  return static_cast<int>(files->found.size() - 1);
}

}  // namespace

bool parse_options_file(std::string_view text, FileOptions* out, long* line,
                        std::string* error) {
  *out = FileOptions();
  *line = 1;
  size_t i = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  while (i < text.size()) {
    if (text[i] == '\n') ++*line;
    if (is_blank(text[i])) {
      i++;
      continue;
    }
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') i++;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !is_blank(text[end])) end++;
    std::string word(text.substr(i, end - i));
    i = end;
    bool known = false;
    std::string shown = visible(word);
    if (shown != word) {
      *error = "'" + shown + "': not an option a .plim holds (-m -b -l -c -x -iN -tN --classic)";
      return false;
    } else if (word == "--classic") {
      out->classic = true;
    } else if (!read_plim_option(word, &out->plim_options, &known, error)) {
      return false;
    } else if (!known) {
      *error = "'" + word + "': not an option a .plim holds (-m -b -l -c -x -iN -tN --classic)";
      return false;
    } else if (word == "-m") {
      out->modern = true;
    }
    if (out->modern && out->classic) {
      *error = "-m and --classic cannot be used together";
      return false;
    }
  }
  return true;
}

plim::Options combined_options(const TreeArguments& args, const FileOptions* file) {
  std::vector<std::string> all;
  if (file) all = file->plim_options;
  all.insert(all.end(), args.plim_options.begin(), args.plim_options.end());
  plim::Options options = plim::options_from_arguments(all);
  bool classic = args.classic || (!args.modern && file && file->classic);
  options.modern = !classic;
  return options;
}

bool find_options_file(Folders* folders, int k, OptionsFiles* files, int* found,
                       std::string* error, bool* folder_failed) {
  *folder_failed = false;
  std::vector<int> passed;  // folders of the table with no .plim of their own
  std::vector<std::pair<dev_t, ino_t>> passed_ids;
  int result = kNone;
  int at = k;
  int up = -1;  // a folder above the table's, by descriptor, and its name
  std::string up_shown;
  std::pair<dev_t, ino_t> below;
  bool done = false;
  while (!done) {
    auto known = files->by_folder.find(at);
    if (known != files->by_folder.end()) {
      result = known->second;
      break;
    }
    std::string why;
    int dir = folder_open(folders, at, &why);
    if (dir < 0) {
      *error = why;
      *folder_failed = true;
      return false;
    }
    const Folder& d = folders->list[static_cast<size_t>(at)];
    std::pair<dev_t, ino_t> id(d.dev, d.ino);
    auto same = files->by_identity.find(id);
    int here = kNone;
    std::string shown;
    if (same != files->by_identity.end()) {
      here = same->second;
      passed.push_back(at);
      done = true;
    } else {
      shown = folder_shown(folders, at);
      here = read_here(dir, shown, files, error);
      passed.push_back(at);
      passed_ids.push_back(id);
      done = here != kNone;  // found, or a folder this user may not search
      if (here == kUnsearchable) here = kNone;
    }
    if (here == kBad) {
      folder_release(folders, at);
      return false;
    }
    result = here;
    if (done || at == 0) {
      folder_release(folders, at);
      break;
    }
    // The table knows the folder above unless this is the working folder
    // or a ".." of a PATH.
    if (d.parent >= 0 && d.name != "..") {
      int parent = d.parent;
      folder_release(folders, at);
      at = parent;
      continue;
    }
    up = openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    int failure = errno;
    folder_release(folders, at);
    up_shown = joined(shown, "..");
    below = id;
    if (up < 0 && failure == EACCES) break;
    if (up < 0) {
      *error = "cannot open " + up_shown + ": " + std::strerror(failure);
      *folder_failed = true;
      return false;
    }
    break;
  }
  while (up >= 0) {
    struct stat info;
    if (fstat(up, &info) != 0) {
      *error = "cannot open " + up_shown + ": " + std::strerror(errno);
      *folder_failed = true;
      close(up);
      return false;
    }
    std::pair<dev_t, ino_t> id(info.st_dev, info.st_ino);
    if (id == below) break;  // "/": its own ".."
    auto same = files->by_identity.find(id);
    if (same != files->by_identity.end()) {
      result = same->second;
      break;
    }
    int here = read_here(up, up_shown, files, error);
    if (here == kBad) {
      close(up);
      return false;
    }
    passed_ids.push_back(id);
    result = here == kUnsearchable ? kNone : here;
    if (here != kNone) break;  // found, or a folder this user may not search
    int next = openat(up, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    int failure = errno;
    close(up);
    up = next;
    up_shown = joined(up_shown, "..");
    below = id;
    if (up < 0 && failure == EACCES) break;
    if (up < 0) {
      *error = "cannot open " + up_shown + ": " + std::strerror(failure);
      *folder_failed = true;
      return false;
    }
  }
  if (up >= 0) close(up);
  for (int f : passed) files->by_folder[f] = result;
  for (const auto& id : passed_ids) files->by_identity[id] = result;
  *found = result;
  return true;
}

std::string options_file_trusted(const OptionsFiles::Found& found, const std::string& file_shown,
                                 long file_owner) {
  uid_t me = geteuid();
  if (found.owner == 0 || found.owner == me ||
      (file_owner >= 0 && found.owner == static_cast<uid_t>(file_owner)))
    return "";
  return found.shown + ": owned by user " + std::to_string(found.owner) +
         ", not by root, by the user of this run or by the owner of " + file_shown +
         ": not used (--no-config reads no " + kOptionsFileName + ")";
}

bool options_for_items(Folders* folders, const TreeArguments& args, std::vector<WalkItem>* items,
                       std::vector<plim::Options>* options, const std::atomic<bool>& stop,
                       std::string* error) {
  options->assign(1, combined_options(args, nullptr));
  if (args.no_config) return true;
  OptionsFiles files;
  std::map<int, int> slot;  // found -> index in *options
  for (WalkItem& item : *items) {
    if (stop) return true;
    if (!item.error.empty()) continue;
    test_hook(HookPoint::before_options, item_shown(folders, item), stop);
    int found = -1;
    bool folder_failed = false;
    if (!find_options_file(folders, item.folder, &files, &found, error, &folder_failed)) {
      if (!folder_failed) return false;
      // A folder moved or swapped since the walk: this file is left, as
      // its own run would leave it, and the others go on.
      item.error = "left as it was: " + *error;
      error->clear();
      continue;
    }
    if (found < 0) continue;
    const OptionsFiles::Found& f = files.found[static_cast<size_t>(found)];
    std::string why = options_file_trusted(f, item_shown(folders, item), item.owner);
    if (!why.empty()) {
      *error = why;
      return false;
    }
    auto [it, added] = slot.emplace(found, static_cast<int>(options->size()));
    if (added) options->push_back(combined_options(args, &f.options));
    item.options = it->second;
  }
  return true;
}
