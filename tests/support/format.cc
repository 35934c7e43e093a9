/*
 * Turns one library call into the output, message and status a command run would give, and builds
 * the check of finished output on it by formatting that output a second time with the same
 * options.
 */
#include "support/format.h"

#include "plim/plim.h"
#include "support/same_program.h"

Formatted format_text(const std::string& input, const std::vector<std::string>& options) {
  Formatted result;
  plim::Report report;
  plim::Options o = plim::options_from_arguments(options);
  plim::Status status = plim::format(input, result.out, o, &report);
  // The message depends on the mode: modern builds it from the report, otherwise it is a fixed
  // text.
  if (report.input_error)
    result.err = o.modern ? plim::input_error_text(report) : plim::input_error_message;
  result.status = status == plim::Status::ok ? 0 : 1;
  return result;
}

std::string formatted(const std::string& input, const std::vector<std::string>& options) {
  return format_text(input, options).out;
}

std::string output_faults(const std::string& input, const std::string& out,
                          const std::vector<std::string>& options) {
  std::string faults;
  std::string again = formatted(out, options);
  if (again != out) faults += "formatting the output again changes it:\n" + again;
  if (out.find(" \n") != std::string::npos || out.find("\t\n") != std::string::npos)
    faults += "a line ends in a blank; ";
  // Without clang this check is skipped, so an empty result then says nothing about the program's
  // tokens.
  if (clang_lexer_available()) {
    std::string difference = program_difference(input, out);
    if (!difference.empty()) faults += "the program changed: " + difference;
  }
  return faults;
}
