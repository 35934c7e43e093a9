#include "tree/arguments.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

const char tree_usage[] =
    "usage: plim-tree [--check] [--list] [-jN] [PLIM OPTIONS] [--] PATH...\n"
    "\n"
    "Formats C and C++ sources in place, each file replaced atomically and only\n"
    "when its text changes and the program it holds is kept.\n"
    "\n"
    "  PATH      a file (formatted whatever its name) or a folder, walked for\n"
    "            .c .cc .cpp .cxx .c++ .h .hh .hpp .hxx .h++ .inl .ipp .tcc\n"
    "            files; hidden folders and symbolic links are skipped\n"
    "  --check   write nothing; name each file that would change; status 1\n"
    "            when one would (or a file cannot be formatted)\n"
    "  --list    write nothing; name each file that would change; status 0\n"
    "            unless a file cannot be formatted\n"
    "  -jN       N worker threads (default: one per core)\n"
    "  --help    show this text;  --version  show the version\n"
    "\n"
    "PLIM OPTIONS, as for plim: -m (today's C++), -b (reformat completely),\n"
    "-l (with -b, braces on the line before), -c (column-1 comments stay),\n"
    "-x (strip), -iN (indent width), -tN (indent with tabs).\n"
    "\n"
    "Exit status: 0 done (nothing would change, for --check); 1 a file would\n"
    "change (--check) or could not be formatted or replaced; 2 a wrong\n"
    "argument; 130 interrupted.\n";

namespace {

// The letters plim reads as options; the rest of such an argument is
// plim's to read (a number after -i and -t).
bool is_plim_option(const std::string& a) {
  return a.size() >= 2 && a[0] == '-' && std::strchr("tilcxbm", a[1]) != nullptr;
}

bool read_jobs(const std::string& a, unsigned* jobs) {
  if (a.size() < 3 || a.size() > 6) return false;
  unsigned n = 0;
  for (size_t i = 2; i < a.size(); i++) {
    if (a[i] < '0' || a[i] > '9') return false;
    n = n * 10 + static_cast<unsigned>(a[i] - '0');
  }
  // More threads than this only costs memory.
  if (n < 1 || n > 1024) return false;
  *jobs = n;
  return true;
}

bool add_path(const std::string& path, TreeArguments* out, std::string* error) {
  struct stat info;
  if (path.empty() || lstat(path.c_str(), &info) != 0) {
    *error = (path.empty() ? std::string("''") : path) + ": " +
             std::strerror(path.empty() ? ENOENT : errno);
    return false;
  }
  out->paths.push_back(path);
  return true;
}

}  // namespace

bool parse_tree_arguments(const std::vector<std::string>& args, TreeArguments* out,
                          std::string* error) {
  *out = TreeArguments();
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help") {
      out->help = true;
      return true;
    }
    if (a == "--version") {
      out->version = true;
      return true;
    }
  }
  bool options_done = false;
  for (const std::string& a : args) {
    if (options_done || a.empty() || a[0] != '-') {
      if (!add_path(a, out, error)) return false;
    } else if (a == "--") {
      options_done = true;
    } else if (a == "--check") {
      out->check = true;
    } else if (a == "--list") {
      out->list = true;
    } else if (a.compare(0, 2, "-j") == 0) {
      if (!read_jobs(a, &out->jobs)) {
        *error = "'" + a + "': -j takes a number of threads from 1 to 1024, as in -j4";
        return false;
      }
    } else if (is_plim_option(a)) {
      out->plim_options.push_back(a);
    } else if (a == "-") {
      *error = "'-': plim-tree formats files in place; use plim - for standard input";
      return false;
    } else {
      *error = "'" + a + "': unknown option";
      return false;
    }
  }
  if (out->paths.empty()) {
    *error = "no PATH given";
    return false;
  }
  return true;
}
