#include "support/format.h"

#include "plim/plim.h"

Formatted format_text(const std::string& input, const std::vector<std::string>& options) {
  Formatted result;
  plim::Report report;
  plim::Options o = plim::options_from_arguments(options);
  plim::Status status = plim::format(input, result.out, o, &report);
  if (report.input_error)
    result.err = o.modern ? plim::input_error_text(report) : plim::input_error_message;
  result.status = status == plim::Status::ok ? 0 : 1;
  return result;
}

std::string formatted(const std::string& input, const std::vector<std::string>& options) {
  return format_text(input, options).out;
}
