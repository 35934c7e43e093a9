// Lines left as they stand: regions from a `// plim off` comment to a
// `// plim on` comment, and the lines outside --lines ranges or a change.
// The whole file is formatted first, so that the state (block level,
// statement) runs on through the kept lines; then the input's tokens are
// paired with the output's, and each line is taken from the input or from
// the output. Only under -m, whose tokens are the same on both sides.
#ifndef PLIM_TREE_KEPT_LINES_H
#define PLIM_TREE_KEPT_LINES_H

#include <string>
#include <string_view>
#include <vector>

#include "plim/plim.h"
#include "tree/line_ranges.h"

// Whether input may hold a region's comment: when it does not, and no line
// ranges are given, no line is kept and nothing needs to be read.
bool may_hold_region(std::string_view input);

// The lines of input (from 1) to keep as they stand, sorted and merged:
// each region, from the line that holds `// plim off` or `/* plim off */`
// to the line that holds the next `// plim on` or `/* plim on */` (an off
// inside a region means nothing), or to the last line; and when formatted
// is given, every line outside its ranges (which may overlap, and are
// clipped to the text). A token over more than one line (a block comment,
// a raw string, a continued directive, a splice) is kept or formatted
// whole: a kept range that reaches one of its lines takes them all.
// Returns false for a text the -m scanner cannot read to its end.
bool kept_lines(std::string_view input, const plim::Options& options,
                const std::vector<LineRange>* formatted, std::vector<LineRange>* kept);

// The text whose kept lines are input's, byte for byte, and whose other
// lines are output's, the formatting of the whole input with options
// (under -m). Where kept lines end, the output before them ends after its
// last token there and a line end; where they end, the output goes on at
// the next token, at the start of a line with the indentation of the
// output line that token stands on. When formatted is given, it gets the
// lines of *result that come from output. Returns false, leaving *result
// unspecified, when the two texts' tokens do not pair one for one.
bool splice_kept_lines(std::string_view input, std::string_view output,
                       const std::vector<LineRange>& kept, const plim::Options& options,
                       std::string* result, std::vector<LineRange>* formatted = nullptr);

// The formatting of input with every line formatted, as keep_lines takes
// it: the lines it keeps (kept_lines) cast no vote on the file's habits.
plim::Status format_for_keeping(std::string_view input, const plim::Options& options,
                                const std::vector<LineRange>* formatted, std::string* output,
                                plim::Report* report = nullptr);

// Both steps for a file: *output, the formatting of input by
// format_for_keeping, becomes the
// text with input's regions, and the lines outside formatted when it is
// given, as they stand; its formatted lines are formatted again with the
// kept lines around them until they stand still (a few rounds at most), so
// that the result formats to itself. output_lines, when given, gets the
// lines of the result that were formatted. Without -m nothing changes (no
// line is kept). Returns false when the texts cannot be paired.
bool keep_lines(std::string_view input, const plim::Options& options,
                const std::vector<LineRange>* formatted, std::string* output,
                std::vector<LineRange>* output_lines = nullptr);

#endif
