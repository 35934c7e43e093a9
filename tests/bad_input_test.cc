// The built binary on hostile input and failing streams: every case ends
// with a defined status and message, never a crash, a hang or lost text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/run_binary.h"
#include "support/source_text.h"

namespace {


// Expected status of an input whose outcome is not fixed: it formats (0,
// nothing on stderr) or stops on the input-error message (1).
constexpr int kFormatsOrStops = -1;

enum class Source { kFile, kDirectory, kMissing };

// What standard output must hold: all of it, or its start and its end.
struct Expected {
  std::string head;
  bool whole;
  std::string tail;
};

Expected whole(const std::string& out) { return {out, true, ""}; }
Expected ends(const std::string& head, const std::string& tail) { return {head, false, tail}; }

struct BadInputCase {
  const char* name;
  std::string input;
  std::vector<std::string> options;
  int status;
  std::string err;
  Expected out;
  bool short_lines = true;  // no output line passes column 80
  Source source = Source::kFile;
};

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}

// "x0 + x1 + ..." cut to exactly `columns` characters on one line.
std::string long_sum(size_t columns) {
  std::string r;
  for (int i = 0; r.size() < columns; i++) r += (i ? " + x" : "x") + std::to_string(i);
  r.resize(columns);
  while (r.back() == ' ' || r.back() == '+') r.back() = 'y';
  return r;
}

// Every byte value 16 times, shuffled by a fixed xorshift generator so that
// the input is the same on every machine.
std::string every_byte_shuffled() {
  std::string bytes;
  for (int k = 0; k < 16; k++)
    for (int c = 0; c < 256; c++) bytes += static_cast<char>(c);
  uint32_t x = 2463534242u;
  for (size_t i = bytes.size() - 1; i > 0; i--) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    std::swap(bytes[i], bytes[x % (i + 1)]);
  }
  return bytes;
}

std::string without_ctrl_z(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\x1A'), s.end());
  return s;
}

bool is_word_char(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

size_t longest_line(const std::string& text) {
  size_t longest = 0, column = 0;
  for (char c : text) {
    column = c == '\n' ? 0 : column + 1;
    longest = std::max(longest, column);
  }
  return longest;
}

class BadInputTest : public TempDirTest {};

TEST_F(BadInputTest, EveryInputEndsWithADefinedOutcome) {
  const std::string w799(799, 'w'), s799 = '"' + std::string(797, 's') + '"';
  const std::string binary = every_byte_shuffled();
  const BadInputCase cases[] = {
      {"empty file", "", {}, 0, "", whole("")},
      {"directory", "", {}, 1, "Cannot open - in.cpp\n", whole(""), true, Source::kDirectory},
      {"missing file", "", {}, 1, "Cannot open - in.cpp\n", whole(""), true, Source::kMissing},
      // A NUL token comes out as a blank; inside a literal it is dropped.
      {"NUL bytes", std::string("int\0a;\n\"ab\0cd\";\n", 16), {}, 0, "",
       whole("int  a;\n\"abcd\";\n")},
      {"line of 40,000 columns", "int a = " + long_sum(40000 - 8 - 9) + "; // tail\nint b;\n", {},
       0, "", ends("int a = x0 + x1 + x2", "// tail\nint b;\n")},
      {"40,000 nested braces", repeat("{", 40000) + "\n" + repeat("}", 40000) + "\nint z;\n", {}, 0,
       "", ends("{ { {", "} }\nint z;\n")},
      {"40,000 nested braces, -b", repeat("{", 40000) + repeat("}", 40000) + "int z;\n", {"-b"}, 0,
       "", ends("{\n    {\n", "}\n\nint z;\n")},
      {"40,000 surplus closing braces", "int a;\n" + repeat("}", 40000) + "\nint b;\n", {}, 0, "",
       ends("int a;\n} }", "} }\nint b;\n")},
      {"40,000 nested parentheses", "f" + repeat("(", 40000) + "\n", {}, 0, "",
       ends("f ((((", "((((\n")},
      {"word of 5,000 characters", "int a;\n" + std::string(5000, 'w') + ";\n", {}, 1, plim::input_error_message,
       whole("int a;\n")},
      // A text wider than 80 columns leaves the column past 80, so ';' wraps.
      {"word of 799 characters", "int a;\n" + w799 + ";\nint b;\n", {}, 0, "",
       whole("int a;\n" + w799 + "\n    ;\nint b;\n"), false},
      {"word of 800 characters", "int a;\n" + w799 + "w;\nint b;\n", {}, 1, plim::input_error_message,
       whole("int a;\n")},
      {"string of 5,000 characters", "int a;\n\"" + std::string(4998, 's') + "\";\n", {}, 1,
       plim::input_error_message, whole("int a;\n")},
      {"string of 799 characters", "int a;\n" + s799 + ";\nint b;\n", {}, 0, "",
       whole("int a;\n" + s799 + "\n    ;\nint b;\n"), false},
      {"string of 800 characters", "int a;\n\"" + std::string(798, 's') + "\";\nint b;\n", {}, 1,
       plim::input_error_message, whole("int a;\n")},
      // The writer may end a comment line at column 80; nothing is lost.
      {"block comment of 799 characters", "int a;\n/*" + std::string(795, 'c') + "*/\nint b;\n", {},
       0, "", ends("int a;\n/*cc", "cc*/\nint b;\n")},
      {"block comment of 800 characters", "int a;\n/*" + std::string(796, 'c') + "*/\nint b;\n", {},
       1, plim::input_error_message, whole("int a;\n")},
      // A carriage return goes even from inside a literal.
      {"CRLF line ends", "int a;\r\n/* x\r\n   y */\r\nchar c = '\r';\r\n", {}, 0, "",
       whole("int a;\n/* x\n   y */\nchar c = '';\n")},
      // The comment after the Ctrl-Z would be an input error if it were read.
      {"Ctrl-Z in the middle", "int a;\x1A int b; /* never closed", {}, 0, "", whole("int a;\n")},
      // The first Ctrl-Z in the data ends the input.
      {"every byte value", binary, {}, kFormatsOrStops, "", ends("", ""), false},
      // Without its Ctrl-Z bytes the whole input is read.
      {"every byte value but Ctrl-Z", without_ctrl_z(binary), {}, kFormatsOrStops, "", ends("", ""),
       false},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.source == Source::kFile) write_file("in.cpp", c.input);
    if (c.source == Source::kDirectory) std::filesystem::create_directory("in.cpp");
    std::vector<std::string> args = {"in.cpp"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    BinaryRun run = run_plim(args);
    std::filesystem::remove_all("in.cpp");

    if (c.status == kFormatsOrStops) {
      ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << "\n" << run.err;
      EXPECT_EQ(run.err, run.status == 0 ? "" : plim::input_error_message);
    } else {
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.err, c.err);
    }
    if (c.out.whole) {
      EXPECT_EQ(run.out, c.out.head);
    } else {
      EXPECT_EQ(run.out.compare(0, c.out.head.size(), c.out.head), 0) << run.out.substr(0, 200);
      ASSERT_GE(run.out.size(), c.out.tail.size());
      EXPECT_EQ(run.out.substr(run.out.size() - c.out.tail.size()), c.out.tail);
    }
    if (!run.out.empty()) {
      EXPECT_EQ(run.out.back(), '\n');
    }
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    if (c.short_lines) {
      EXPECT_LE(longest_line(run.out), 80u);
    }

    const std::string in_chars = visible_chars(text_mode(c.input), false);
    const std::string out_chars = visible_chars(run.out, false);
    if (run.status == 0) {
      EXPECT_EQ(out_chars, in_chars);
    } else if (run.err == plim::input_error_message) {
      // Everything before the bad token is written; the bad token is a
      // comment, a literal or a word or number too long to hold.
      ASSERT_LT(out_chars.size(), in_chars.size());
      EXPECT_EQ(in_chars.compare(0, out_chars.size(), out_chars), 0);
      char next = in_chars[out_chars.size()];
      EXPECT_TRUE(next == '/' || next == '"' || next == '\'' || next == '.' || is_word_char(next))
          << "stopped before '" << next << "'";
    }
  }
}

TEST_F(BadInputTest, FileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  write_file("secret.cpp", "int a;\n");
  ASSERT_EQ(chmod("secret.cpp", 0), 0);
  BinaryRun run = run_plim({"secret.cpp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot open - secret.cpp\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(BadInputTest, FullDisk) {
  const std::string message = std::string("Cannot write output: ") + strerror(ENOSPC) + "\n";
  // The small output fails at the last flush, the large one in mid-run.
  for (const std::string& input : {std::string("int a;\n"), repeat("int a;\n", 50000)}) {
    SCOPED_TRACE(input.size());
    BinaryRun run = run_plim({"-"}, input, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, message);
  }
}

struct ChildRun {
  std::string err;
  int status;  // exit status, or 128 + signal number
};

// Runs plim in a new session on the given descriptors as standard input and
// output, capturing standard error. The CPU limit turns a run that loops
// into a SIGXCPU instead of a hang.
ChildRun run_on_fds(const std::vector<std::string>& args, int in_fd, int out_fd,
                    bool ignore_sigpipe) {
  const std::string err_path = "stderr.txt";
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (err_fd < 0) return {"cannot create " + err_path, -1};
  std::vector<std::string> all = {PLIM_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
    struct rlimit cpu = {20, 20};
    setrlimit(RLIMIT_CPU, &cpu);
    setsid();
    if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(126);
    execv(PLIM_BINARY, argv.data());
    _exit(127);
  }
  close(err_fd);
  if (pid < 0) return {"fork failed", -1};
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ChildRun run;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.err = read_file(err_path);
  return run;
}

TEST_F(BadInputTest, ClosedPipeEndsQuietly) {
  write_file("big.cpp", repeat("int f(int a) { return a * 2; } // twice\n", 80000));  // 3.2 MB
  for (bool ignore_sigpipe : {false, true}) {
    SCOPED_TRACE(ignore_sigpipe ? "SIGPIPE ignored" : "SIGPIPE default");
    int in_fd = open("big.cpp", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in_fd, 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    close(pipe_fds[0]);  // no reader: every write fails
    ChildRun run = run_on_fds({"-"}, in_fd, pipe_fds[1], ignore_sigpipe);
    close(pipe_fds[1]);
    close(in_fd);
    EXPECT_EQ(run.err, "");
    if (ignore_sigpipe) {
      EXPECT_EQ(run.status, 1);
    } else {
      EXPECT_TRUE(run.status == 1 || run.status == 128 + SIGPIPE) << run.status;
    }
  }
}

TEST_F(BadInputTest, ReadErrorOnStandardInput) {
  std::filesystem::create_directory("sub");
  int in_fd = open("sub", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(in_fd, 0);
  int out_fd = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out_fd, 0);
  ChildRun run = run_on_fds({"-"}, in_fd, out_fd, false);
  close(in_fd);
  close(out_fd);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string("Cannot read - -: ") + strerror(EISDIR) + "\n");
  EXPECT_EQ(read_file("stdout.txt"), "");
}

}  // namespace
