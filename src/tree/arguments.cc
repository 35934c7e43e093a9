/*
 * Turns the argument strings into a TreeArguments record, or into false and a one-line reason in
 * *error. A first pass looks just for --help and --version; a second stores the options and paths
 * in the record, handing the short options and plain flags to read_option, which tries
 * read_plim_option first. Checks on combinations come after that loop, so they see the whole
 * command line and the order of options does not matter to them. Nothing here opens a file or asks
 * whether a path exists.
 */
#include "tree/arguments.h"

// The limits printed here, 0 to 20 and 1 to 1024, are written out again in the read_number calls
// and their error texts, so a new limit has to be changed in all of these places. The extern
// declaration in the header gives this const array external linkage; without it the array would be
// local to this file.
const char tree_usage[] =
    "usage: plim-tree [--check [--diff] | --list] [-jN] [--classic] [--no-config]\n"
    "                 [PLIM OPTIONS] PATH...\n"
    "       plim-tree [--check [--diff] | --list] [--classic] [--no-config]\n"
    "                 [PLIM OPTIONS] [--lines N:M]... --stdin-name NAME < FILE\n"
    "       plim-tree [--check [--diff] | --list] [PLIM OPTIONS] --lines N:M... FILE\n"
    "       plim-tree [--check [--diff] | --list] [-jN] [PLIM OPTIONS] --git [REV]\n"
    "\n"
    "Formats C and C++ sources in place, each file replaced atomically and only\n"
    "when its text changes and the program it holds is kept, token for token,\n"
    "as today's C++ reads it.\n"
    "\n"
    "  PATH       a file (formatted whatever its name) or a folder, walked for\n"
    "             .c .cc .cpp .cxx .c++ .h .hh .hpp .hxx .h++ .inl .ipp .tcc\n"
    "             files; hidden folders and symbolic links are skipped, and a\n"
    "             PATH that holds a symbolic link is refused\n"
    "  --check    write nothing; print FILE:LINE: would change for each file\n"
    "             that would, with its first line to change; status 1 when\n"
    "             one would (or a file cannot be formatted)\n"
    "  --diff     as --check, with a unified diff for each such file instead\n"
    "  --list     write nothing; name each file that would change; status 0\n"
    "             unless a file cannot be formatted (with --check, its status)\n"
    "  -jN        N worker threads, 1 to 1024 (default: one per core)\n"
    "  --classic  format by plim's rules without -m; a file whose tokens they\n"
    "             would change is refused\n"
    "  --no-config  read no .plim file\n"
    "  --stdin-name NAME  format standard input to standard output as the file\n"
    "             NAME would be (its .plim, NAME in messages), or give it back\n"
    "             unchanged when it cannot be; NAME itself is never opened\n"
    "  --lines N:M  format only lines N to M (from 1) of the one FILE, or of\n"
    "             standard input with --stdin-name; repeatable; the other\n"
    "             lines stay as they are\n"
    "  --git [REV]  format only the lines that differ from REV (default: the\n"
    "             index; HEAD, main...) in each changed C and C++ file of the\n"
    "             git work tree of the working folder; no PATH goes with it\n"
    "  --         every argument after it is a PATH (also one that starts\n"
    "             with '-'; or write ./-name)\n"
    "  --help     show this text;  --version  show the version\n"
    "\n"
    "Under -m, the lines from a comment // plim off (or /* plim off */) to a\n"
    "comment // plim on (or to the end of the file) stay as they are; the\n"
    "rest is laid out as if they had been formatted. --lines and --git need -m.\n"
    "\n"
    "PLIM OPTIONS, as for plim, each an argument of its own: -m (today's C++,\n"
    "the default here), -b (reformat completely), -l (with -b, braces on the\n"
    "line before), -c (column-1 comments stay), -x (strip), -iN (indent width,\n"
    "0 to 20), -tN (indent with tabs, a stop every N columns, 0 to 20).\n"
    "\n"
    "A file named .plim in a file's folder, or the nearest folder above it,\n"
    "holds options for it: PLIM OPTIONS and --classic, '#' starting a comment.\n"
    "Options given here are added to its own; -iN, -tN, -m and --classic given\n"
    "here replace its own.\n"
    "\n"
    "A file with more than one name (hard links) is not replaced, as that would\n"
    "part its names; access to a replaced file never widens: its owner, group,\n"
    "mode, ACL and extended attributes are kept, or it is not replaced.\n"
    "\n"
    "Exit status: 0 done (nothing would change, for --check); 1 a file would\n"
    "change (--check) or could not be formatted or replaced, or a folder could\n"
    "not be read; 2 a wrong argument, a .plim that cannot be used, or git\n"
    "failing for --git (its message follows), nothing done; 130 interrupted.\n";

namespace {

// N of -iN, -tN and -jN: digits only, from low to high.
bool read_number(const std::string& a, unsigned low, unsigned high, unsigned* n) {
  // Two characters of option letter and one to four digits: -i alone is too short, -j1024 just
  // fits. Four digits keep v at 9999 or less, so the sum below cannot overflow. Leading zeros
  // count as digits, so -i0004 reads as 4 and -i00004 is refused.
  if (a.size() < 3 || a.size() > 6) return false;
  unsigned v = 0;
  for (size_t i = 2; i < a.size(); i++) {
    if (a[i] < '0' || a[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(a[i] - '0');
  }
  // *n is written only on success; a caller's value survives a refused number.
  if (v < low || v > high) return false;
  *n = v;
  return true;
}

// Returns false whatever it is given, so that a caller can set the message and fail in one return
// statement.
bool unknown(const std::string& a, std::string* error) {
  *error = "'" + a + "': unknown option; a file whose name starts with '-' goes after --" +
           " or as ./" + a;
  return false;
}

}  // namespace

// Three outcomes: true with *known set, and the option appended; true with *known cleared, and
// nothing appended, so the caller may try other meanings; false for a bad number, with *known
// still set. Options are appended as spelled and in order, repeats included.
bool read_plim_option(const std::string& a, std::vector<std::string>* options, bool* known,
                      std::string* error) {
  unsigned n = 0;
  *known = true;
  if (a == "-m" || a == "-b" || a == "-l" || a == "-c" || a == "-x") {
    options->push_back(a);
  } else if (a.compare(0, 2, "-i") == 0 || a.compare(0, 2, "-t") == 0) {
    // The prefix alone decides that this is a width, so -index fails here with the message about
    // widths and is not reported as an unknown option.
    if (!read_number(a, 0, 20, &n)) {
      *error = "'" + a + "': " + a.substr(0, 2) + " takes a width from 0 to 20, as in " +
               a.substr(0, 2) + "4";
      return false;
    }
    options->push_back(a);
  } else {
    *known = false;
  }
  return true;
}

namespace {

// One option; false with *error set for one that is not in the usage text.
bool read_option(const std::string& a, TreeArguments* out, std::string* error) {
  unsigned n = 0;
  bool known = false;
  // Tried first, and it cannot take a long option by mistake: the second character of --list is
  // '-', not one of the option letters.
  if (!read_plim_option(a, &out->plim_options, &known, error)) return false;
  if (known) {
    // -m is already in plim_options; the flag is kept as well so that the clash with --classic can
    // be found without searching that list.
    if (a == "-m") out->modern = true;
  } else if (a == "--check") {
    out->check = true;
  } else if (a == "--list") {
    out->list = true;
  } else if (a == "--diff") {
    out->diff = true;
  } else if (a == "--classic") {
    out->classic = true;
  } else if (a == "--no-config") {
    out->no_config = true;
  } else if (a.compare(0, 2, "-j") == 0) {
    // More threads than this only costs memory.
    if (!read_number(a, 1, 1024, &n)) {
      *error = "'" + a + "': -j takes a number of threads from 1 to 1024, as in -j4";
      return false;
    }
    // A repeated -j replaces the earlier one. Zero is refused above, which leaves jobs == 0 to
    // mean that no -j was given.
    out->jobs = n;
  } else if (a == "-") {
    *error = "'-': plim-tree formats files in place; use plim - for standard input";
    return false;
  } else {
    return unknown(a, error);
  }
  return true;
}

}  // namespace

// *out is reset first, then filled as arguments are read, so after a false return it may be half
// filled and should not be used.
bool parse_tree_arguments(const std::vector<std::string>& args, TreeArguments* out,
                          std::string* error) {
  *out = TreeArguments();
  const std::string stdin_option = "--stdin-name";
  // A pass of its own, so that --help wins even after a wrong option: with -q --help the second
  // loop would stop at -q.
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    if (a == "--") break;
    // Steps over NAME, so --stdin-name --help names a file and shows no help. The reference a
    // still denotes the option itself in the tests below. If the option comes last, the loop just
    // ends, and the second pass reports the missing NAME.
    if (a == stdin_option) i++;  // its NAME may be anything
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
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    // After -- even -x is a path. An empty argument is refused on either side of --, and a lone -
    // before it goes on to read_option, which has its own message for it.
    if (options_done || a.empty() || a[0] != '-') {
      if (a.empty()) {
        *error = "'': No such file or directory";
        return false;
      }
      out->paths.push_back(a);
    } else if (a == "--") {
      options_done = true;
    } else if (a == "--lines" || a.compare(0, 8, "--lines=") == 0) {
      if (a == "--lines" && i + 1 == args.size()) {
        *error = "--lines takes FIRST:LAST, the lines to format, as in 10:20";
        return false;
      }
      LineRange range;
      // The check above makes args[++i] valid. For --lines=10:20, substr(8) drops the option and
      // its equals sign, leaving 10:20. The ranges are stored in the order given, neither sorted
      // nor merged here.
      if (!parse_line_range(a == "--lines" ? args[++i] : a.substr(8), &range, error)) {
        *error = "--lines " + *error;
        return false;
      }
      out->lines.push_back(range);
    } else if (a == "--git" || a.compare(0, 6, "--git=") == 0) {
      out->git = true;
      // REV, when the next argument is no option; never one that git
      // could read as an option.
      if (a != "--git") {
        out->git_rev = a.substr(6);
        // An empty REV is refused in this form because an empty git_rev stands for the index.
        if (out->git_rev.empty() || out->git_rev[0] == '-') {
          *error = "--git '" + out->git_rev + "': REV names a commit or branch, as in HEAD or main";
          return false;
        }
      } else if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
        // The next word is taken as REV whatever it looks like: --git src/a.cc makes src/a.cc the
        // revision, not a path. In --git --check the next word starts with '-', so git_rev is left
        // alone.
        out->git_rev = args[++i];
      }
    } else if (a == stdin_option || a.compare(0, stdin_option.size() + 1, stdin_option + "=") == 0) {
      std::string name;
      if (a == stdin_option) {
        if (i + 1 == args.size()) {
          *error = "--stdin-name takes the NAME of the file that standard input stands for";
          return false;
        }
        // Taken even when it starts with '-', in step with the first pass, which skipped the same
        // argument.
        name = args[++i];
      } else {
        name = a.substr(stdin_option.size() + 1);
      }
      if (name.empty()) {
        *error = "--stdin-name '': a NAME is a file name, such as src/main.cc";
        return false;
      }
      out->stdin_given = true;
      out->stdin_name = name;
    } else if (!read_option(a, out, error)) {
      return false;
    }
  }
  // Compares flags set from the command line alone; options from a .plim file play no part here.
  if (out->classic && out->modern) {
    *error = "--classic and -m cannot be used together";
    return false;
  }
  if (out->list && out->diff) {
    *error = "--list and --diff cannot be used together: --diff prints more than names";
    return false;
  }
  if (out->stdin_given && !out->paths.empty()) {
    *error = "--stdin-name formats standard input: no PATH goes with it ('" + out->paths[0] +
             "')";
    return false;
  }
  const bool by_lines = !out->lines.empty() || out->git;
  // Names the option for the message below; when both were given, --git is the one named.
  const char* lines_option = out->git ? "--git" : "--lines";
  if (by_lines && out->classic) {
    *error = std::string(lines_option) + " formats lines only under -m: not with --classic";
    return false;
  }
  if (out->git && !out->lines.empty()) {
    *error = "--git and --lines cannot be used together: --git finds the lines itself";
    return false;
  }
  // paths[0] in the message is read only when stdin_given is false, and then this condition has
  // already shown that paths is not empty.
  if (out->git && (out->stdin_given || !out->paths.empty())) {
    *error = "--git formats the changed files of the work tree: no " +
             std::string(out->stdin_given ? "--stdin-name" : "PATH ('" + out->paths[0] + "')") +
             " goes with it";
    return false;
  }
  // No path at all passes this check: with --stdin-name that is right, and otherwise the next
  // check refuses it.
  if (!out->lines.empty() && out->paths.size() > 1) {
    *error = "--lines names lines of one file: give one FILE, not " +
             std::to_string(out->paths.size());
    return false;
  }
  if (out->paths.empty() && !out->stdin_given && !out->git) {
    *error = "no PATH given";
    return false;
  }
  return true;
}
