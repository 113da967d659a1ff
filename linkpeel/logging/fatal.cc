// SPDX-License-Identifier: MIT
#include "linkpeel/logging/fatal.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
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

// Writes the record, and says so once if that fails; allocates nothing.
void writeRecord(std::string_view record) {
  const int error = platform::write(platform::Stream::kErr, record);
  if (error == 0) return;
  char buffer[128];
  const std::string_view complaint[] = {
      "Failed to write to log, write /dev/stderr: ",
      platform::describeError(error, buffer), "\n"};
  (void)platform::write(platform::Stream::kErr, complaint);
}

// A text of bounded size built where it stands: the record of a failed
// allocation may take no memory.
class FixedText {
 public:
  void append(std::string_view text) {
    const std::size_t taken = std::min(text.size(), sizeof bytes_ - size_);
    text.copy(bytes_ + size_, taken);
    size_ += taken;
  }
  void appendSpaces(std::size_t count) {
    while (count-- > 0) append(" ");
  }
  // Decimal, zero-filled to at least width digits; value is not negative.
  void appendNumber(long long value, std::size_t width) {
    char digits[24];
    const std::string_view text(
        digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    for (std::size_t n = text.size(); n < width; ++n) append("0");
    append(text);
  }
  std::string_view view() const { return {bytes_, size_}; }

 private:
  char bytes_[128];
  std::size_t size_ = 0;
};

constexpr std::string_view kOutOfMemory = "cannot allocate memory";

}  // namespace

// The tool has one thread and writes at most one record, so nothing needs
// to keep records from interleaving.
void writeFatalRecord(std::string_view message) {
  writeRecord(formatRecord(message));
}

void writeOutOfMemoryRecord() {
  FixedText record;
  if (platform::current().isTerminal(platform::Stream::kErr)) {
    record.append(kTerminalLevel);
    record.appendNumber(secondsSinceStart(), 4);
    record.append("] ");
    record.append(kOutOfMemory);
    record.appendSpaces(kTerminalMessageWidth - kOutOfMemory.size());
    record.append(" \n");
  } else {
    char timestamp[kTimestampRoom];
    const std::size_t size = writeTimestamp(
        timeAtOffset(clockNow(CLOCK_REALTIME).tv_sec, 0), timestamp);
    record.append("time=\"");
    record.append(std::string_view(timestamp, size));
    record.append("\" level=fatal msg=\"");
    record.append(kOutOfMemory);
    record.append("\"\n");
  }
  writeRecord(record.view());
}

}  // namespace linkpeel::logging
