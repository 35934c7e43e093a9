// What must hold when plim formats any input: shared by the fuzz target and
// the test that replays the fuzz corpus.
#ifndef PLIM_TESTS_SUPPORT_FORMAT_CHECK_H
#define PLIM_TESTS_SUPPORT_FORMAT_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The command-line options selected by the two bytes that open a fuzz input.
std::vector<std::string> fuzz_options(uint8_t first, uint8_t second);

// Formats data[2..] with the options data[0..1] select and returns what went
// wrong, or an empty text when everything held: the status is 0 or 1; the
// output keeps the input's non-whitespace characters in order (comments
// aside under -x), all of them after a complete run and a prefix of them
// after an input error; the error message is exact; non-empty output ends
// with a line end (under -m, or with the backslash that ends the input).
// Under -m (a bit of the first byte), a complete run keeps the input's
// tokens, by plim's own tokenizer, and its output is a fixed point with no
// line ending in a blank; for one input in oracle_every (by a hash of the
// data, so that a failing input fails again), clang's lexer and the
// directives after splicing judge the program and the status too.
std::string check_formatting(const uint8_t* data, size_t size, unsigned oracle_every = 0);

#endif
