// SPDX-License-Identifier: MIT
// End-to-end tests of streams and signals: pipes without a reader, a reader
// that goes away, streams that cannot be written (cases/unwritable.cases),
// what reaches a terminal (cases/controls.cases),
// and output far larger than a pipe into a slow reader.

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "case_file.h"
#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {
namespace {

INSTANTIATE_TEST_SUITE_P(Unwritable, CaseFileTest,
                         testing::ValuesIn(casesFrom("unwritable.cases")),
                         caseName<Case>);
INSTANTIATE_TEST_SUITE_P(Controls, CaseFileTest,
                         testing::ValuesIn(casesFrom("controls.cases")),
                         caseName<Case>);

const std::string kNoSuch = "flag provided but not defined: -nosuch";
const std::string kNoSuchRecord =
    record(R"("flag provided but not defined: -nosuch")");

// ftp://h/0/1/.../19999, some 110 KB in which no stretch repeats, so that a
// lost or doubled piece shows.
const std::string kLongCounting = [] {
  std::string url = "ftp://h";
  for (int i = 0; i < 20000; ++i) url += "/" + std::to_string(i);
  return url;
}();
const std::string kEnvLongURL = "LINKPEEL_URL=" + kLongCounting;

// ftp://h/ 0 1 ... 19999: as long, with a space to encode before every
// number, so that it is written back encoded, a buffer at a time.
const std::string kLongEncoded = [] {
  std::string url = "ftp://h/";
  for (int i = 0; i < 20000; ++i) url += " " + std::to_string(i);
  return url;
}();
const std::string kLongEncodedWritten = [] {
  std::string url = "ftp://h/";
  for (int i = 0; i < 20000; ++i) url += "%20" + std::to_string(i);
  return url;
}();

// A write past the file-size limit (ulimit -f) killed the tool by SIGXFSZ
// (status 153); it is now a failed write like any other: lost output of a
// run that would succeed is reported, a record that cannot be written still
// ends with status 1.
TEST(FileSizeLimit, AWritePastItFailsInsteadOfKilling) {
  const struct {
    std::string name;
    std::vector<std::string> argv;
    Stream out, err;
    unsigned long limit;
    std::string outText, errText;
    int status;
  } kCases[] = {
      {"result_into_no_room",
       {"linkpeel", "--url", "ftp://h/a"},
       Stream::kFile,
       Stream::kPipe,
       0,
       "",
       record(R"("failed to write to standard output: file too large")"),
       1},
      // The part that fits is written; the rest is reported lost.
      {"result_cut_at_the_limit",
       {"linkpeel", "--url", "ftp://h/abcdefgh"},
       Stream::kFile,
       Stream::kPipe,
       10,
       "ftp://h/ab",
       record(R"("failed to write to standard output: file too large")"),
       1},
      // Written in pieces or whole, a long result stops at the same byte.
      {"long_result_cut_at_the_limit",
       {"linkpeel", "--url", kLongEncoded},
       Stream::kFile,
       Stream::kPipe,
       10000,
       kLongEncodedWritten.substr(0, 10000),
       record(R"("failed to write to standard output: file too large")"),
       1},
      {"long_result_that_fits",
       {"linkpeel", "--url", kLongEncoded},
       Stream::kFile,
       Stream::kPipe,
       1 << 20,
       kLongEncodedWritten + "\n",
       "",
       0},
      {"screen_into_no_room",
       {"linkpeel", "--help"},
       Stream::kFile,
       Stream::kPipe,
       0,
       "",
       record(R"("failed to write to standard output: file too large")"),
       1},
      {"record_into_no_room",
       {"linkpeel", "--url", "ftp://h:x/"},
       Stream::kPipe,
       Stream::kFile,
       0,
       "",
       "",
       1},
      {"result_that_fits",
       {"linkpeel", "--url", "ftp://h/a"},
       Stream::kFile,
       Stream::kPipe,
       100,
       "ftp://h/a\n",
       "",
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = run(
        {.argv = c.argv, .out = c.out, .err = c.err, .fileSizeLimit = c.limit});
    ASSERT_EQ(o.setupError, "");
    EXPECT_EQ(o.out, c.outText);
    EXPECT_EQ(c.err == Stream::kPipe ? maskTimestamps(o.err) : o.err,
              c.errText);
    EXPECT_EQ(ending(o), exitStatus(c.status));
  }
}

struct BrokenPipeCase {
  std::string name;
  std::vector<std::string> argv;
  bool onStderr;      // else on standard output
  std::string other;  // what the other stream receives before the end
};

void PrintTo(const BrokenPipeCase& c, std::ostream* os) {
  *os << c.name << ": argv " << listed(c.argv);
}

const BrokenPipeCase kBrokenPipes[] = {
    {"result", {"linkpeel", "--url", "ftp://192.0.2.1/a"}, false, ""},
    {"application_screen", {"linkpeel", "--help"}, false, ""},
    {"command_screen", {"linkpeel", "path", "-h"}, false, ""},
    {"version_line", {"linkpeel", "-v"}, false, ""},
    // Nothing follows the failed write, not even the record.
    {"usage_error_explanation", {"linkpeel", "--nosuch"}, false, ""},
    {"record", {"linkpeel", "--url", "ftp://h:x/"}, true, ""},
    {"usage_error_record", {"linkpeel", "--nosuch"}, true, rootUsage(kNoSuch)},
    {"missing_topic", {"linkpeel", "help", "nosuch"}, true, ""},
};

class BrokenPipeTest : public testing::TestWithParam<BrokenPipeCase> {};

// A write into a pipe without a reader ends the process by SIGPIPE, whatever
// state the signal was in at the start.
TEST_P(BrokenPipeTest, EndsBySigpipe) {
  const BrokenPipeCase& c = GetParam();
  for (Sigpipe s : kSigpipeStates) {
    SCOPED_TRACE(sigpipeName(s));
    Outcome o = run({.argv = c.argv,
                     .out = c.onStderr ? Stream::kPipe : Stream::kBrokenPipe,
                     .err = c.onStderr ? Stream::kBrokenPipe : Stream::kPipe,
                     .sigpipe = s});
    ASSERT_EQ(o.setupError, "");
    EXPECT_EQ(c.onStderr ? o.out : o.err, c.other);
    EXPECT_EQ(ending(o), killedBy(SIGPIPE));
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, BrokenPipeTest,
                         testing::ValuesIn(kBrokenPipes),
                         caseName<BrokenPipeCase>);

// The reader goes away in the middle of a write that does not fit into the
// pipe: the writer is ended by SIGPIPE, and what arrived is the beginning of
// the text.
struct ReaderGoneCase {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  bool onStderr;
  std::string whole;  // the text that would have been written
};

void PrintTo(const ReaderGoneCase& c, std::ostream* os) { *os << c.name; }

const ReaderGoneCase kReaderGone[] = {
    {"result",
     {"linkpeel", "--url", kLongCounting},
     {},
     false,
     kLongCounting + "\n"},
    {"application_screen",
     {"linkpeel", "--help"},
     {kEnvLongURL},
     false,
     withURLDefault(golden("app.txt"), literal(kLongCounting))},
    {"record",
     {"linkpeel", "--url", "ftp://h:x" + kLongCounting.substr(7)},
     {},
     true,
     parseFailure("ftp://h:x" + kLongCounting.substr(7),
                  R"(invalid port ":x" after host)")
         .err},
};

class ReaderGoneTest : public testing::TestWithParam<ReaderGoneCase> {};

TEST_P(ReaderGoneTest, EndsBySigpipe) {
  const ReaderGoneCase& c = GetParam();
  constexpr size_t kRead = 1024;
  for (Sigpipe s : kSigpipeStates) {
    SCOPED_TRACE(sigpipeName(s));
    Outcome o = run({.argv = c.argv,
                     .env = c.env,
                     .sigpipe = s,
                     .closeOutAfter = c.onStderr ? std::string::npos : kRead,
                     .closeErrAfter = c.onStderr ? kRead : std::string::npos});
    ASSERT_EQ(o.setupError, "");
    const std::string got = c.onStderr ? maskTimestamps(o.err) : o.out;
    EXPECT_FALSE(got.empty());
    EXPECT_TRUE(sameBytes(got, c.whole.substr(0, got.size())));
    EXPECT_EQ(c.onStderr ? o.out : o.err, "");
    EXPECT_EQ(ending(o), killedBy(SIGPIPE));
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, ReaderGoneTest,
                         testing::ValuesIn(kReaderGone),
                         caseName<ReaderGoneCase>);

// Output far larger than a 4096-byte pipe, into descriptors left non-blocking
// by whoever started the process, with a reader that lags behind: every byte
// arrives, in order, whatever state SIGPIPE started in. And the parent, who
// shares those descriptions, finds them non-blocking still: the tool used to
// make standard error blocking before its first record, which can stall a
// parent's event loop long after the tool has gone.
struct FullPipeCase {
  std::string name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::string out, err;
  int status;
};

void PrintTo(const FullPipeCase& c, std::ostream* os) {
  *os << c.name << ": argv " << listed(c.argv);
}

const FullPipeCase kFullPipes[] = {
    {"result",
     {"linkpeel", "--url", kLongCounting},
     {},
     kLongCounting + "\n",
     "",
     0},
    {"path_result",
     {"linkpeel", "path"},
     {kEnvLongURL},
     kLongCounting.substr(7) + "\n",
     "",
     0},
    {"application_screen",
     {"linkpeel", "--help"},
     {kEnvLongURL},
     withURLDefault(golden("app.txt"), literal(kLongCounting)),
     "",
     0},
    {"command_screen",
     {"linkpeel", "path", "--help"},
     {kEnvLongURL},
     withURLDefault(golden("path_help_option.txt"), literal(kLongCounting)),
     "",
     0},
    {"usage_error",
     {"linkpeel", "--nosuch"},
     {kEnvLongURL},
     rootUsage(kNoSuch,
               withURLDefault(golden("app.txt"), literal(kLongCounting))),
     kNoSuchRecord,
     1},
    {"record",
     {"linkpeel", "--url", "ftp://h:x" + kLongCounting.substr(7)},
     {},
     "",
     parseFailure("ftp://h:x" + kLongCounting.substr(7),
                  R"(invalid port ":x" after host)")
         .err,
     1},
    {"missing_topic",
     {"linkpeel", "help", kLongCounting},
     {},
     "",
     "No help topic for '" + kLongCounting + "'\n",
     3},
};

class FullPipeTest : public testing::TestWithParam<FullPipeCase> {};

void expectStillNonBlocking(const std::optional<int>& flags,
                            const char* stream) {
  ASSERT_TRUE(flags) << stream << ": the test read no flags";
  EXPECT_TRUE(*flags & O_NONBLOCK) << stream << " was left blocking";
}

TEST_P(FullPipeTest, EveryByteArrives) {
  const FullPipeCase& c = GetParam();
  for (Sigpipe s : kSigpipeStates) {
    SCOPED_TRACE(sigpipeName(s));
    Outcome o = run({.argv = c.argv,
                     .env = c.env,
                     .out = Stream::kSmallNonBlocking,
                     .err = Stream::kSmallNonBlocking,
                     .sigpipe = s,
                     .slowReader = true});
    ASSERT_EQ(o.setupError, "");
    EXPECT_TRUE(sameBytes(o.out, c.out)) << "standard output";
    EXPECT_TRUE(sameBytes(maskTimestamps(o.err), c.err)) << "standard error";
    EXPECT_EQ(ending(o), exitStatus(c.status));
    expectStillNonBlocking(o.outFlags, "standard output");
    expectStillNonBlocking(o.errFlags, "standard error");
  }
}

// Both streams on one pipe, as after 2>&1: standard output's text comes
// whole before the record.
TEST_P(FullPipeTest, SharedPipeInOrder) {
  const FullPipeCase& c = GetParam();
  for (Stream kind : {Stream::kPipe, Stream::kSmallNonBlocking}) {
    SCOPED_TRACE(kind == Stream::kPipe ? "pipe" : "small non-blocking pipe");
    Outcome o = run({.argv = c.argv,
                     .env = c.env,
                     .out = kind,
                     .errToOut = true,
                     .slowReader = true});
    ASSERT_EQ(o.setupError, "");
    EXPECT_TRUE(sameBytes(maskTimestamps(o.out), c.out + c.err));
    EXPECT_EQ(ending(o), exitStatus(c.status));
    if (kind == Stream::kSmallNonBlocking)
      expectStillNonBlocking(o.outFlags, "the shared stream");
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, FullPipeTest, testing::ValuesIn(kFullPipes),
                         caseName<FullPipeCase>);

// The harness itself: a child that never ends is killed at the time limit
// and the run fails, instead of the suite waiting for it.
TEST(TimeLimit, HungChildIsKilled) {
  const char* emulator = std::getenv("LINKPEEL_E2E_EMULATOR");
  if (emulator && *emulator) GTEST_SKIP() << "sleep is a program of this host";
  const auto started = std::chrono::steady_clock::now();
  Outcome o = run({.argv = {"sleep", "30"},
                   .program = "/bin/sleep",
                   .timeLimit = std::chrono::milliseconds(200)});
  EXPECT_LT(std::chrono::steady_clock::now() - started,
            std::chrono::seconds(5));
  EXPECT_TRUE(o.timedOut);
  EXPECT_EQ(o.setupError,
            "the program had not ended after 200 ms and was killed");
  EXPECT_EQ(ending(o), killedBy(SIGKILL));
}

// Standard input is /dev/null unless a test asks for a pipe that stays
// silent, on which a read waits until the time limit.
TEST(TimeLimit, SilentStandardInputKeepsAReaderWaiting) {
  const char* emulator = std::getenv("LINKPEEL_E2E_EMULATOR");
  if (emulator && *emulator) GTEST_SKIP() << "cat is a program of this host";
  Outcome o = run({.argv = {"cat"}, .program = "/bin/cat"});
  EXPECT_EQ(o.setupError, "");
  EXPECT_EQ(ending(o), exitStatus(0));
  o = run({.argv = {"cat"},
           .in = Input::kSilentPipe,
           .program = "/bin/cat",
           .timeLimit = std::chrono::milliseconds(200)});
  EXPECT_TRUE(o.timedOut);
  EXPECT_EQ(ending(o), killedBy(SIGKILL));
}

}  // namespace
}  // namespace linkpeel::e2e
