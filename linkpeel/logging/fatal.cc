// SPDX-License-Identifier: MIT
#include "linkpeel/logging/fatal.h"

#include <string.h>
#include <time.h>

#include <mutex>
#include <string>

#include "linkpeel/logging/record.h"
#include "linkpeel/platform/process.h"

namespace linkpeel::logging {
namespace {

timespec monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

// Taken during start-up, before main: the terminal layout counts from here.
const timespec kStart = monotonicNow();

long long secondsSinceStart() {
  const timespec now = monotonicNow();
  long long seconds = now.tv_sec - kStart.tv_sec;
  if (now.tv_nsec < kStart.tv_nsec) --seconds;
  return seconds;
}

// Decided at the first record and kept for the rest of the process.
bool errorStreamIsTerminal() {
  static const bool terminal =
      platform::current().prepareErrorStreamIsTerminal();
  return terminal;
}

std::string formatRecord(std::string_view message) {
  if (errorStreamIsTerminal())
    return terminalRecord(message, secondsSinceStart());
  const auto tz = platform::current().environment("TZ");
  return plainRecord(message, zonedTime(time(nullptr), tz));
}

// The operating system's description of an error number, in lower case as
// the rest of the record's vocabulary.
std::string describeError(int error) {
  const char* description = strerrordesc_np(error);
  std::string text = description ? description : "unknown error";
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] += 'a' - 'A';
  return text;
}

}  // namespace

void fatal(std::string_view message) {
  // Records from several threads never interleave.
  static std::mutex logger;
  const std::lock_guard<std::mutex> hold(logger);
  const std::string record = formatRecord(message);
  if (const int error = platform::write(platform::Stream::kErr, record)) {
    const std::string complaint =
        "Failed to write to log, write /dev/stderr: " + describeError(error) +
        "\n";
    (void)platform::write(platform::Stream::kErr, complaint);
  }
  platform::exit(1);
}

}  // namespace linkpeel::logging
