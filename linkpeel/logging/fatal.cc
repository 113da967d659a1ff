// SPDX-License-Identifier: MIT
#include "linkpeel/logging/fatal.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "linkpeel/logging/elapsed.h"
#include "linkpeel/logging/record.h"
#include "linkpeel/platform/process.h"

namespace linkpeel::logging {
namespace {

// The clocks are read with the system call itself. The C library's
// clock_gettime would go through the vDSO, and finding it there and reading
// its data page are two page faults on every run, dearer in a virtual
// machine than the one system call they would save.
timespec clockNow(clockid_t clock) {
  timespec now{};
  syscall(SYS_clock_gettime, clock, &now);
  return now;
}

// Taken during start-up, before main: the terminal layout counts from here.
const timespec kStart = clockNow(CLOCK_MONOTONIC);

long long secondsSinceStart() {
  return elapsedSeconds(kStart, clockNow(CLOCK_MONOTONIC));
}

std::string formatRecord(std::string_view message) {
  // The process asks once and keeps the answer.
  if (platform::current().isTerminal(platform::Stream::kErr))
    return terminalRecord(message, secondsSinceStart());
  const auto tz = platform::current().environment("TZ");
  return plainRecord(message, zonedTime(clockNow(CLOCK_REALTIME).tv_sec, tz));
}

}  // namespace

// The tool has one thread and writes at most one record, so nothing needs
// to keep records from interleaving.
void writeFatalRecord(std::string_view message) {
  const std::string record = formatRecord(message);
  if (const int error = platform::write(platform::Stream::kErr, record)) {
    const std::string complaint =
        "Failed to write to log, write /dev/stderr: " +
        platform::describeError(error) + "\n";
    (void)platform::write(platform::Stream::kErr, complaint);
  }
}

}  // namespace linkpeel::logging
