// Ignores the Status of one call, chosen by IGNORE_FORMAT, IGNORE_FORMAT_FD
// or IGNORE_CHECK_OPTIONS: the compiler must warn that it is [[nodiscard]].
#include <plim/plim.h>

void ignore_a_status(std::string& out, const plim::Options& options) {
#if defined(IGNORE_FORMAT)
  plim::format("x;", out, options);
#elif defined(IGNORE_FORMAT_FD)
  plim::format_fd(0, 1, options);
#elif defined(IGNORE_CHECK_OPTIONS)
  plim::check_options(options);
#endif
  (void)out;
}
