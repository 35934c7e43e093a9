// plim-tree's command line.
#ifndef PLIM_TREE_ARGUMENTS_H
#define PLIM_TREE_ARGUMENTS_H

#include <string>
#include <vector>

#include "tree/line_ranges.h"

struct TreeArguments {
  bool check = false;    // --check: write nothing, status 1 when a file would change
  bool list = false;     // --list: write nothing, name the files that would change
  bool diff = false;     // --diff: as --check, with a unified diff for each such file
  bool classic = false;  // --classic: plim's rules without -m
  bool modern = false;   // -m was given
  bool no_config = false;  // --no-config: no .plim file is read
  bool stdin_given = false;  // --stdin-name NAME: format standard input as NAME
  std::string stdin_name;
  std::vector<LineRange> lines;  // --lines FIRST:LAST, each one given
  bool git = false;      // --git [REV]: the lines a change touched
  std::string git_rev;   // REV; empty for the index
  bool help = false;     // --help
  bool version = false;  // --version
  unsigned jobs = 0;     // -jN; 0: one worker per core
  std::vector<std::string> plim_options;  // -X... for plim::options_from_arguments
  std::vector<std::string> paths;         // files and folders, in the order given
};

// The usage text, for --help on stdout and after a wrong argument on
// stderr.
extern const char tree_usage[];

// Reads one of plim's options as plim-tree takes them (-m -b -l -c -x -iN
// -tN, N from 0 to 20) into *options. Returns false, with *error set when
// a is such an option with a wrong number; *known tells whether a names
// one of them.
bool read_plim_option(const std::string& a, std::vector<std::string>* options, bool* known,
                      std::string* error);

// Reads the arguments after the program name: exactly the options of the
// usage text, each an argument of its own; "--" ends them, and any other
// argument that starts with '-' is an error. Returns false and sets *error
// to a one-line reason for a wrong option or a missing PATH. --help and
// --version win over everything else. Whether each PATH exists is the
// walk's to find out.
bool parse_tree_arguments(const std::vector<std::string>& args, TreeArguments* out,
                          std::string* error);

#endif
