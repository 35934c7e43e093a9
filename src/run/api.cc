// The library's entry points: a run record per call, the run, and its
// status.
#include <cerrno>
#include <memory>
#include <new>

#include "plim/plim.h"
#include "run/run.h"

namespace plim {

// The numbers of plim/version.h as text, when this library was compiled.
#define SPELLED(x) #x
// The second macro makes its argument expand first; SPELLED alone would quote the macro's name
// instead of its number.
#define NUMBER_TEXT(x) SPELLED(x)

const char* version() {
  return NUMBER_TEXT(PLIM_VERSION_MAJOR) "." NUMBER_TEXT(PLIM_VERSION_MINOR) "." NUMBER_TEXT(PLIM_VERSION_PATCH);
}

const char input_error_message[] =
    "Error: Serious errors in input file\n"
    "       Possible missing end-comment or end-quote\n";

namespace {

// Yields an empty pointer instead of throwing when there is no memory for the record, which the
// callers turn into out_of_memory.
std::unique_ptr<FormatState> new_run() {
  return std::unique_ptr<FormatState>(new (std::nothrow) FormatState);
}

// The order sets which failure wins: a write error hides a read error, and either hides an input
// error. The report still carries all of them.
Status status_of(const Report& r) {
  if (r.write_errno) return Status::write_error;
  if (r.read_errno) return Status::read_error;
  if (r.input_error) return Status::input_error;
  return Status::ok;
}

// Needs a run that has returned, as it reads the state left in the scanner and the output. On
// out_of_memory it leaves before touching the report, which then stays as the caller reset it.
Status finish(const FormatState* run, int16_t stop, Report* report) {
  if (run->scan.out_of_memory) return Status::out_of_memory;
  Report r;
  r.input_error = stop != 0;
  if (r.input_error) {
    r.token_too_long = run->scan.too_long != 0;
    r.line = run->error_line;
    r.column = run->error_column;
  }
  if (run->scan.input.failed) r.read_errno = run->scan.input.error_number;
  if (run->output.failed) r.write_errno = run->output.error_number;
  if (report) *report = r;
  return status_of(r);
}

bool is_width(int v) { return v >= 0 && v <= 20; }

}  // namespace

// Names just the first bad width in the order tested, and sets field to null when all are in
// range. The value -1 is accepted for indent_width alone.
Status check_options(const Options& o, const char** field) {
  const char* bad = nullptr;
  if (!is_width(o.indent_width) && o.indent_width != -1)
    bad = "indent_width";
  else if (!is_width(o.tab_width))
    bad = "tab_width";
  else if (!is_width(o.input_tab_width))
    bad = "input_tab_width";
  if (field) *field = bad;
  return bad ? Status::invalid_options : Status::ok;
}

namespace {

Status format_text(std::string_view input, std::string& output, const Options& options,
                   bool keep_regions, Report* report, const LineSpan* kept = nullptr, size_t count = 0) {
  // Both results are reset before any return, so an early failure leaves nothing from a previous
  // call. Since output is emptied here, input must not be a view of its text.
  if (report) *report = Report();
  output.clear();
  std::unique_ptr<FormatState> run = new_run();
  if (!run) return Status::out_of_memory;
  if (!set_options(run.get(), options, keep_regions)) return Status::invalid_options;
  // The spans are borrowed, so they must outlive the run. A single rising index walks them in
  // hold_votes_on_kept_lines, so they must be in line order.
  run->regions.kept = kept;
  run->regions.kept_count = count;
  in_open_memory(&run->scan.input, input.data(), input.size());
  out_open_string(&run->output, &output);
  // Only the output string allocates; the formatting itself cannot fail.
  try {
    int16_t stop = run_formatter(run.get());
    return finish(run.get(), stop, report);
  } catch (const std::bad_alloc&) {
    // Finish was not reached: report is still blank, and output may hold the part appended before
    // the allocation failed.
    return Status::out_of_memory;
  }
}

}  // namespace

Status format(std::string_view input, std::string& output, const Options& options,
              Report* report) {
  return format_text(input, output, options, true, report);
}

// Output leaves in blocks while the run goes on, so output_fd may already have received text when
// an error status comes back.
Status format_fd(int input_fd, int output_fd, const Options& options, Report* report) {
  if (report) *report = Report();
  std::unique_ptr<FormatState> run = new_run();
  if (!run) return Status::out_of_memory;
  if (!set_options(run.get(), options)) return Status::invalid_options;
  in_open_fd(&run->scan.input, input_fd);
  out_open_fd(&run->output, output_fd);
  // Only the regions' held text allocates.
  try {
    int16_t stop = run_formatter(run.get());
    return finish(run.get(), stop, report);
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

std::string input_error_text(const Report& r) {
  if (!r.input_error) return "";
  std::string place = "line " + std::to_string(r.line) + ", column " + std::to_string(r.column);
  if (r.token_too_long) return "Error: a token longer than 64 MiB at " + place + "\n";
  return std::string(input_error_message) + "       at " + place + "\n";
}

// Without a default case, a compiler can warn when a new status is not listed; the last return
// serves values outside the enumeration.
const char* status_name(Status status) {
  switch (status) {
    case Status::ok:
      return "formatted";
    case Status::input_error:
      return "input error";
    case Status::read_error:
      return "read error";
    case Status::write_error:
      return "write error";
    case Status::out_of_memory:
      return "out of memory";
    case Status::invalid_options:
      return "invalid options";
  }
  return "unknown status";
}

}  // namespace plim

plim::Status format_ignoring_regions(std::string_view input, std::string& output,
                                     const plim::Options& options, plim::Report* report,
                                     const LineSpan* kept, size_t count) {
  return plim::format_text(input, output, options, false, report, kept, count);
}
