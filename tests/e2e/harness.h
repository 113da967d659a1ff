// SPDX-License-Identifier: MIT
// The end-to-end harness: starts the built linkpeel binary with an exact
// argument vector (argv[0] included) and a complete environment (nothing
// inherited), with each standard stream on a pipe, a pseudo-terminal, a
// closed descriptor or a failing file, and reports both streams and the way
// the process ended.
//
//   Outcome o = runBinary({"linkpeel", "--url", ":x"}, {"TZ=UTC"});
//   ASSERT_EQ(o.setupError, "");
//   EXPECT_EQ(maskTimestamps(o.err), record(R"("parse :x: missing ...")"));
//   EXPECT_EQ(ending(o), exitStatus(1));
//
// Rows whose expectations are literal belong in a file under cases/ (see
// README.md and case_file.h); computed rows use printed() and parseFailure()
// with expectOutcome().
//
// Run time settings, read from the environment of the test program:
//   LINKPEEL_E2E_BINARY    the binary to test instead of the one just built;
//   LINKPEEL_E2E_EMULATOR  when not empty, every start becomes
//                          EMULATOR -0 ARGV0 BINARY ARGS... (qemu-user's -0
//                          sets argv[0]), to test a cross-built binary.
#ifndef LINKPEEL_TESTS_E2E_HARNESS_H_
#define LINKPEEL_TESTS_E2E_HARNESS_H_

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace linkpeel::e2e {

// ---------------------------------------------------------------------------
// Starting the program.

// How one standard stream of the child is set up before it starts.
enum class Stream {
  kPipe,              // a pipe that the test reads
  kTerminal,          // slave side of a pseudo-terminal; the test reads the
                      // master, with output processing off (LF stays LF)
  kClosed,            // the descriptor is not open
  kDevFull,           // /dev/full: every write fails with ENOSPC
  kBrokenPipe,        // a pipe whose reading end is closed before the start
  kSmallNonBlocking,  // a 4096-byte pipe whose writing end is O_NONBLOCK;
                      // the test holds that end as well, as the parent of
                      // a program shares it, and reads its flags once the
                      // child ended (Outcome::outFlags, errFlags)
  kFile,              // a new regular file, read back once the child ended
  kHungUpTerminal,    // slave side of a pseudo-terminal whose master is
                      // closed before the start: every write fails with EIO
};

// What the child reads on standard input.
enum class Input {
  kDevNull,     // /dev/null: end of file at once
  kSilentPipe,  // a pipe that the test holds open and never writes: a read
                // waits until the time limit
};

// The state of SIGPIPE that the child starts with.
enum class Sigpipe { kDefault, kIgnored, kBlocked };

inline constexpr Sigpipe kSigpipeStates[] = {
    Sigpipe::kDefault, Sigpipe::kIgnored, Sigpipe::kBlocked};
const char* sigpipeName(Sigpipe s);

// The binary under test: LINKPEEL_E2E_BINARY if set and not empty, else the
// one this suite was built with.
const std::string& binaryPath();

// One start of the program and how the test treats its streams.
struct Launch {
  std::vector<std::string> argv = {};
  std::vector<std::string> env = {};
  Input in = Input::kDevNull;
  Stream out = Stream::kPipe;
  Stream err = Stream::kPipe;
  // Standard error is a second descriptor of standard output's stream, as
  // after 2>&1; err is then not used.
  bool errToOut = false;
  Sigpipe sigpipe = Sigpipe::kDefault;
  // The limit on the size of files the program writes (ulimit -f), in bytes;
  // the program starts with SIGXFSZ at its default action.
  std::optional<unsigned long> fileSizeLimit = std::nullopt;
  // The limit on the program's address space (RLIMIT_AS), in bytes: where
  // it is too small for an allocation, the allocation fails.
  std::optional<unsigned long> addressSpaceLimit = std::nullopt;
  std::string program = binaryPath();
  // Reads at most 1024 bytes at a time with pauses, so that a pipe fills up
  // and its writer has to wait.
  bool slowReader = false;
  // The test closes its reading end once it has read this many bytes.
  std::size_t closeOutAfter = std::string::npos;
  std::size_t closeErrAfter = std::string::npos;
  // A child that has not ended by then is killed, and the run fails with a
  // setupError that says so: a hang shows as a failure, not a stuck suite.
  std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
};

struct Outcome {
  std::string out, err;  // what the test read from each stream
  bool exited = false;
  int status = -1;        // exit status, when exited
  int signal = 0;         // terminating signal, when not exited
  bool timedOut = false;  // killed for passing the time limit
  // The file status flags (F_GETFL) of each kSmallNonBlocking writing end,
  // read by the test after the child ended: what its parent finds.
  std::optional<int> outFlags, errFlags;
  std::string setupError;  // set when the run did not go as planned: the
                           // child could not start, or passed the time limit
};

// Runs the program once and waits for it to end (or kills it at the limit).
Outcome run(const Launch& launch);

// The common case: streams on pipes, SIGPIPE at its default.
Outcome runBinary(const std::vector<std::string>& argv,
                  const std::vector<std::string>& env,
                  Stream out = Stream::kPipe, Stream err = Stream::kPipe,
                  Sigpipe sigpipe = Sigpipe::kDefault);

// How the process ended, as text that a failed comparison shows plainly.
std::string exitStatus(int status);
std::string killedBy(int signal);
std::string ending(const Outcome& o);

// The name of a parameterised case: its name field.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---------------------------------------------------------------------------
// Texts of the fatal record and of failure messages.

// Replaces each well-formed RFC 3339 timestamp at one-second resolution in
// time="..." by {TIME}; anything else is left for the comparison to catch.
std::string maskTimestamps(const std::string& err);

// The plain fatal record, given the msg value as it stands after "msg=".
std::string record(std::string_view msg);

// The terminal line for a fatal record: the message as written and the
// number of spaces that fill it to 44 code points.
std::string terminalLine(std::string_view message, int fill);

// A readable form of any bytes: printable ASCII as it is, \" \\ and \xhh.
std::string escaped(std::string_view bytes);
std::string listed(const std::vector<std::string>& words);
std::string invocation(const std::vector<std::string>& argv,
                       const std::vector<std::string>& env);

// Equality of long texts, reported by sizes and the first difference instead
// of both texts in full.
testing::AssertionResult sameBytes(const std::string& actual,
                                   const std::string& expected);

std::string repeated(std::string_view unit, std::size_t n);

// The test's own model of the record's quoting, for computed rows: the
// quoted literal of a text whose characters outside ASCII are all printable
// (they stay as they are; bytes that are not valid UTF-8 become \xhh), and
// the text that a quoted literal stands for (none when q is not one).
std::string literal(std::string_view text);
std::optional<std::string> unquoted(std::string_view q);

// ---------------------------------------------------------------------------
// Help screens, read from golden/ at run time, and the forms they take under
// another program name and with shown defaults. Each transformation appends
// a marker when the text it changes is missing, so a screen without it
// cannot pass unchanged.

// The contents of golden/NAME, or a marker text when it cannot be read.
std::string golden(const std::string& name);

// Every "   linkpeel " replaced: a command screen or the command-group
// screen under another program name.
std::string screenAs(const std::string& screen, std::string_view program);
// The application screen under another program name: only its USAGE line
// changes, the NAME line keeps the application name.
std::string appScreenAs(std::string_view program);
// A screen whose --url row shows a default, given as a quoted literal.
std::string withURLDefault(const std::string& screen, std::string_view q);
// A screen whose --path-index row shows another default than -1.
std::string withIndexDefault(const std::string& screen, std::string_view value);
// Standard output after a usage error at root level and inside a command.
std::string rootUsage(std::string_view text);
std::string rootUsage(std::string_view text, const std::string& screen);
std::string commandUsage(std::string_view text, const std::string& screen);

// ---------------------------------------------------------------------------
// Expectations of computed rows.

struct Expected {
  std::string out, err;  // err with {TIME} for the timestamp
  int status;
};

// A result: the text and a line feed on standard output, status 0.
Expected printed(std::string_view text);
// Nothing on either stream, status 0.
Expected nothing();
// A URL that fails to parse: no output, the record of "parse URL: INNER"
// quoted as a whole, status 1.
Expected parseFailure(std::string_view urlText, std::string_view inner);

// Compares an outcome with piped streams to what was expected, each stream
// by sameBytes and the ending as text.
void expectOutcome(const Outcome& o, const Expected& want);

}  // namespace linkpeel::e2e

#endif  // LINKPEEL_TESTS_E2E_HARNESS_H_
