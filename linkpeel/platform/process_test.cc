// SPDX-License-Identifier: MIT
// The writer of the real process, on a real pipe, in a child process whose
// standard output is that pipe.
#include "linkpeel/platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

namespace linkpeel::platform {
namespace {

int notifyFd = -1;  // where the child's signal handler says it ran

void noteSignal(int) {
  const char byte = 's';
  (void)!::write(notifyFd, &byte, 1);
}

void pause(long milliseconds) {
  timespec delay{0, milliseconds * 1000000};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

// The system call a process is blocked in, as /proc shows it; -1 when it
// runs or cannot be seen.
long blockedIn(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return file >> number ? number : -1;
}

// Waits until the process is blocked in one of the calls. Under an
// emulator /proc shows the emulator's own calls; after 200 ms the wait
// ends anyway, which is usually long enough.
void waitUntilBlockedIn(pid_t pid, const std::array<long, 2>& calls) {
  for (int tries = 0; tries < 200; ++tries) {
    if (std::find(calls.begin(), calls.end(), blockedIn(pid)) != calls.end())
      return;
    pause(1);
  }
}

#ifdef SYS_poll
constexpr long kPoll = SYS_poll;
#else
constexpr long kPoll = SYS_ppoll;  // the only one there is
#endif

// A signal with a handler (and without SA_RESTART) that arrives while the
// writer waits on a full pipe interrupts the wait, and the writer must
// wait again rather than report the error. On a blocking pipe the wait is
// in write(2), which fails with EINTR when nothing was written yet; on a
// non-blocking one, as a caller may leave a stream, it is in poll(2). The
// reader holds the pipe full through several such signals, each sent while
// the writer waits there, then reads everything.
struct InterruptedWait {
  const char* name;
  bool nonBlocking;
  std::array<long, 2> calls;  // where the writer waits
};

void PrintTo(const InterruptedWait& wait, std::ostream* os) {
  *os << wait.name;
}

class PosixProcessWrite : public testing::TestWithParam<InterruptedWait> {};

TEST_P(PosixProcessWrite, WaitsAgainWhenASignalInterruptsTheWait) {
  int data[2], notify[2];
  ASSERT_EQ(pipe(data), 0);
  ASSERT_EQ(pipe(notify), 0);
  const int capacity = fcntl(data[0], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  const std::string text(static_cast<std::size_t>(capacity) * 4, 'x');
  const std::string tail = "and the end\n";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(data[0]);
    close(notify[0]);
    notifyFd = notify[1];
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait is interrupted
    sigaction(SIGUSR1, &action, nullptr);
    if (dup2(data[1], STDOUT_FILENO) < 0) _exit(100);
    close(data[1]);
    if (GetParam().nonBlocking &&
        fcntl(STDOUT_FILENO, F_SETFL, O_WRONLY | O_NONBLOCK) != 0)
      _exit(101);
    PosixProcess process(0, nullptr);
    const std::string_view parts[] = {text, tail};
    _exit(process.write(Stream::kOut, parts));
  }
  close(data[1]);
  close(notify[1]);

  // Wait for the pipe to fill, then interrupt the waiting writer again and
  // again, each time until its handler has run.
  int held = 0;
  while (held < capacity) {
    pause(1);
    ASSERT_EQ(ioctl(data[0], FIONREAD, &held), 0);
  }
  for (int signal = 0; signal < 5; ++signal) {
    waitUntilBlockedIn(child, GetParam().calls);
    ASSERT_EQ(kill(child, SIGUSR1), 0);
    char byte;
    ASSERT_EQ(read(notify[0], &byte, 1), 1);
  }

  std::string received;
  char buffer[65536];
  for (ssize_t n; (n = read(data[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0);
    received.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(data[0]);
  close(notify[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write returned this errno";
  EXPECT_EQ(received.size(), text.size() + tail.size());
  EXPECT_TRUE(received == text + tail) << "the bytes differ";
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, PosixProcessWrite,
    testing::Values(InterruptedWait{"InWrite", false, {SYS_writev, SYS_write}},
                    InterruptedWait{"InPoll", true, {kPoll, SYS_ppoll}}),
    [](const testing::TestParamInfo<InterruptedWait>& info) {
      return std::string(info.param.name);
    });

// More parts than one write takes are refused whole, never cut short and
// reported as written.
TEST(PosixProcessWriteParts, RefusesMorePartsThanItTakes) {
  int data[2];
  ASSERT_EQ(pipe(data), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(data[0]);
    if (dup2(data[1], STDOUT_FILENO) < 0) _exit(100);
    close(data[1]);
    PosixProcess process(0, nullptr);
    std::string_view parts[kMaxWriteParts + 1];
    for (std::string_view& part : parts) part = "p";
    const int refused = process.write(Stream::kOut, parts);
    const int taken = process.write(
        Stream::kOut, std::span<const std::string_view>(parts, kMaxWriteParts));
    _exit(refused == EINVAL && taken == 0 ? 0 : 1);
  }
  close(data[1]);
  std::string received;
  char buffer[64];
  for (ssize_t n; (n = read(data[0], buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(n));
  }
  close(data[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(received, std::string(kMaxWriteParts, 'p'));
}

// The texts of the errors a write can end with are the tool's own, so that
// the record reads the same with every C library. Each is checked here, not
// through describeError: on glibc a missing entry falls back to the same
// words, and only the musl build would say "i/O error".
TEST(OwnErrorText, GivesTheWordsTheToolPrints) {
  const struct {
    int error;
    std::string_view text;
  } kTexts[] = {
      {EPERM, "operation not permitted"},
      {EIO, "input/output error"},
      {ENXIO, "no such device or address"},
      {EBADF, "bad file descriptor"},
      {EAGAIN, "resource temporarily unavailable"},
      {ENOMEM, "cannot allocate memory"},
      {EACCES, "permission denied"},
      {EFAULT, "bad address"},
      {ENODEV, "no such device"},
      {EINVAL, "invalid argument"},
      {EFBIG, "file too large"},
      {ENOSPC, "no space left on device"},
      {EROFS, "read-only file system"},
      {EPIPE, "broken pipe"},
      {EINTR, "interrupted system call"},
      {EDESTADDRREQ, "destination address required"},
      {EMSGSIZE, "message too long"},
      {ENOBUFS, "no buffer space available"},
      {ENOTCONN, "transport endpoint is not connected"},
      {ESHUTDOWN, "cannot send after transport endpoint shutdown"},
      {ECONNRESET, "connection reset by peer"},
      {ECONNREFUSED, "connection refused"},
      {ENETDOWN, "network is down"},
      {ENETUNREACH, "network is unreachable"},
      {EHOSTUNREACH, "no route to host"},
      {ETIMEDOUT, "connection timed out"},
      {EOPNOTSUPP, "operation not supported"},
      {EOVERFLOW, "value too large for defined data type"},
      {EPROTO, "protocol error"},
      {ECOMM, "communication error on send"},
      {ENOLINK, "link has been severed"},
      {EREMOTEIO, "remote I/O error"},
      {ESTALE, "stale file handle"},
      {EDQUOT, "disk quota exceeded"},
      {ECANCELED, "operation canceled"},
  };
  for (const auto& c : kTexts) {
    EXPECT_EQ(ownErrorText(c.error), c.text) << c.error;
    EXPECT_EQ(describeError(c.error), c.text) << c.error;
  }
  // Others are the C library's words, starting in lower case.
  EXPECT_EQ(ownErrorText(ENOENT), "");
  const std::string other = describeError(ENOENT);
  ASSERT_FALSE(other.empty());
  EXPECT_TRUE(other[0] < 'A' || other[0] > 'Z') << other;
  // Without allocating, in a buffer of the caller's, cut to its size.
  char small[4];
  EXPECT_EQ(describeError(ENOENT, small), other.substr(0, 4));
  EXPECT_EQ(describeError(EIO, small), "input/output error");
}

}  // namespace
}  // namespace linkpeel::platform
