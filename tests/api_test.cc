// The library's contract as a program that embeds it sees it: statuses and
// reports, streams that fail, options out of range, and the check made
// before a file is replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "plim/plim.h"

namespace {

TEST(Format, StatusesAndWhatIsLeftInTheOutput) {
  const struct {
    const char* name;
    std::string input;
    plim::Status status;
    std::string output;
  } cases[] = {
      {"formats to the end", "int  a;", plim::Status::ok, "int a;\n"},
      {"empty input", "", plim::Status::ok, ""},
      {"an unclosed comment keeps what came before it", "x = 1;\n/* open", plim::Status::input_error,
       "x = 1;\n"},
      {"an unclosed literal after code ends the line", "y; \"open", plim::Status::input_error, "y;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "stale text";
    plim::Report report;
    EXPECT_EQ(plim::format(c.input, out, plim::Options(), &report), c.status);
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(report.input_error, c.status == plim::Status::input_error);
    EXPECT_EQ(report.read_errno, 0);
    EXPECT_EQ(report.write_errno, 0);
  }
}

TEST(Format, OptionsOutOfRangeAreRefusedBeforeAnythingIsRead) {
  std::string out = "kept";
  for (int bad : {-2, 21, 1000}) {
    plim::Options o;
    o.indent_width = bad;
    EXPECT_EQ(plim::format("x;", out, o), plim::Status::invalid_options);
    o = plim::Options();
    o.tab_width = bad;
    EXPECT_EQ(plim::format("x;", out, o), plim::Status::invalid_options);
    o = plim::Options();
    o.input_tab_width = bad == -2 ? -1 : bad;
    EXPECT_EQ(plim::format("x;", out, o), plim::Status::invalid_options);
  }
  plim::Options o;
  o.indent_width = -1;  // what older versions set for -x: still taken, indenting nothing
  EXPECT_EQ(plim::format("{\nx;\n}", out, o), plim::Status::ok);
  EXPECT_EQ(out, "{\nx;\n}\n");
}

// Strip mode indents nothing, whatever width the caller left set.
TEST(Format, StripIgnoresTheIndentWidth) {
  plim::Options o;
  o.strip = true;
  o.indent_width = 8;
  std::string out, command;
  const char* input = "{\n  x; // c\n{\n y;\n}\n}\n";
  EXPECT_EQ(plim::format(input, out, o), plim::Status::ok);
  EXPECT_EQ(plim::format(input, command, plim::options_from_arguments({"-x"})), plim::Status::ok);
  EXPECT_EQ(out, command);
}

// A descriptor pair over a temporary file, for the streaming form.
struct TempFile {
  char path[32] = "/tmp/plim_api_XXXXXX";
  int fd = mkstemp(path);
  ~TempFile() {
    close(fd);
    unlink(path);
  }
};

TEST(FormatFd, MatchesTheInMemoryForm) {
  const std::string input = "int f() { return 0; }\n// end\n";
  TempFile in, out;
  ASSERT_EQ(write(in.fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(in.fd, 0, SEEK_SET);
  plim::Options o = plim::options_from_arguments({"-b", "-i2"});
  EXPECT_EQ(plim::format_fd(in.fd, out.fd, o), plim::Status::ok);
  std::string written(4096, '\0');
  ssize_t n = pread(out.fd, &written[0], written.size(), 0);
  ASSERT_GE(n, 0);
  written.resize(static_cast<size_t>(n));
  std::string expected;
  ASSERT_EQ(plim::format(input, expected, o), plim::Status::ok);
  EXPECT_EQ(written, expected);
}

// Under -m a token may depend on bytes after it ("abc" and a suffix, a
// digit separator, "->*", a splice with blanks after its backslash, a CR
// alone). Read from a file, where the input comes in blocks of 64 KiB,
// each such place put across a block's end reads as it does from memory.
TEST(FormatFd, ModernLookAheadsSeePastTheInputBlock) {
  const char* tails[] = {"s = \"abc\"sv;\n", "n = 1'000;\n", "x = a->*b;\n",
                         "y = 1 + \\  \n 2;\n", "// c\rint z;\n", "c = 'x'_c;\n"};
  std::string lines;
  for (int i = 0; i < 21000; i++) lines += "x;\n";
  plim::Options o = plim::options_from_arguments({"-m"});
  for (const char* tail : tails)
    for (int at = 0; at < 12; at++) {
      SCOPED_TRACE(std::string(tail) + " at " + std::to_string(at));
      // The tail's character number at falls on the block's last byte.
      size_t comment = 65535 - at - lines.size() - 1;
      std::string input = lines + "//" + std::string(comment - 2, 'a') + "\n" + tail;
      ASSERT_EQ(input[65535], tail[at]);
      TempFile in, out;
      ASSERT_EQ(write(in.fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
      lseek(in.fd, 0, SEEK_SET);
      ASSERT_EQ(plim::format_fd(in.fd, out.fd, o), plim::Status::ok);
      std::string written(input.size() + 4096, '\0');
      ssize_t n = pread(out.fd, &written[0], written.size(), 0);
      ASSERT_GE(n, 0);
      written.resize(static_cast<size_t>(n));
      std::string expected;
      ASSERT_EQ(plim::format(input, expected, o), plim::Status::ok);
      EXPECT_TRUE(written == expected) << written.substr(written.size() - 40);
    }
}

TEST(FormatFd, ReadAndWriteFailuresAreStatusesWithTheirErrno) {
  int dir = open("/tmp", O_RDONLY | O_DIRECTORY);
  int null_out = open("/dev/null", O_WRONLY);
  ASSERT_GE(dir, 0);
  plim::Report r;
  EXPECT_EQ(plim::format_fd(dir, null_out, plim::Options(), &r), plim::Status::read_error);
  EXPECT_EQ(r.read_errno, EISDIR);
  close(dir);
  close(null_out);

  int full = open("/dev/full", O_WRONLY);
  if (full >= 0) {
    TempFile in;
    ASSERT_EQ(write(in.fd, "x;\n", 3), 3);
    lseek(in.fd, 0, SEEK_SET);
    EXPECT_EQ(plim::format_fd(in.fd, full, plim::Options(), &r), plim::Status::write_error);
    EXPECT_EQ(r.write_errno, ENOSPC);
    close(full);
  }

  // A reader that went away: EPIPE, with SIGPIPE ignored as a library's
  // host would have it.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  void (*old)(int) = signal(SIGPIPE, SIG_IGN);
  TempFile in;
  ASSERT_EQ(write(in.fd, "x;\n", 3), 3);
  lseek(in.fd, 0, SEEK_SET);
  EXPECT_EQ(plim::format_fd(in.fd, fds[1], plim::Options(), &r), plim::Status::write_error);
  EXPECT_EQ(r.write_errno, EPIPE);
  signal(SIGPIPE, old);
  close(fds[1]);
}

TEST(KeepsProgram, HoldsForFormattedTextAndCatchesLoss) {
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    bool formatted_keeps;  // does the formatted text pass?
  } cases[] = {
      {"plain code", "int  main ( ) { return 0 ; }\n", {}, true},
      {"-b", "struct s { int a, b; };\n/* c */ int x;\n", {"-b"}, true},
      {"-x drops comments", "a; // note\n/* x */ b;\n#define Y /* kept */ 1\n", {"-x"}, true},
      {"CRLF line ends", "a;\r\nb;\r\n", {}, true},
      {"a NUL byte is lost", std::string("a;\0b;\n", 6), {}, false},
      {"a Ctrl-Z ends the input", "a;\x1a b;\n", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plim::Options o = plim::options_from_arguments(c.args);
    std::string out;
    ASSERT_EQ(plim::format(c.input, out, o), plim::Status::ok);
    EXPECT_EQ(plim::keeps_program(c.input, out, o), c.formatted_keeps);
  }
  plim::Options o;
  EXPECT_FALSE(plim::keeps_program("a; b;", "a;", o)) << "a character lost";
  EXPECT_FALSE(plim::keeps_program("a; b;", "a; b; c;", o)) << "a character added";
  EXPECT_FALSE(plim::keeps_program("a = b;", "a = c;", o)) << "a character changed";
  EXPECT_FALSE(plim::keeps_program("/* open", "", o)) << "an input error";
  EXPECT_TRUE(plim::keeps_program("a  =\tb;", "a = b;\n", o));
}

TEST(StatusName, NamesEveryStatus) {
  for (plim::Status s : {plim::Status::ok, plim::Status::input_error, plim::Status::read_error,
                         plim::Status::write_error, plim::Status::out_of_memory,
                         plim::Status::invalid_options})
    EXPECT_STRNE(plim::status_name(s), "unknown status");
  EXPECT_STREQ(plim::status_name(plim::Status::input_error), "input error");
}

}  // namespace
