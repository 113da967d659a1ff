// SPDX-License-Identifier: MIT
// The seconds the terminal layout of the record counts since start.
#ifndef LINKPEEL_LOGGING_ELAPSED_H_
#define LINKPEEL_LOGGING_ELAPSED_H_

#include <time.h>

namespace linkpeel::logging {

// Whole seconds from one reading of the monotonic clock to a later one,
// the fraction dropped: 1.9 s after start is 1, not 2.
constexpr long long elapsedSeconds(const timespec& start, const timespec& now) {
  long long seconds = now.tv_sec - start.tv_sec;
  // Fewer nanoseconds than at the start: the last second is not whole yet.
  if (now.tv_nsec < start.tv_nsec) --seconds;
  return seconds;
}

}  // namespace linkpeel::logging

#endif  // LINKPEEL_LOGGING_ELAPSED_H_
