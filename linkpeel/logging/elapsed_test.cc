// SPDX-License-Identifier: MIT
#include "linkpeel/logging/elapsed.h"

#include <gtest/gtest.h>

namespace linkpeel::logging {
namespace {

// The seconds are whole ones: a reading whose nanoseconds are fewer than
// the start's has not yet completed its last second.
TEST(ElapsedSeconds, DropsTheFractionAcrossASecond) {
  const struct {
    timespec start, now;
    long long seconds;
  } kCases[] = {
      {{5, 900000000}, {5, 900000000}, 0},
      {{5, 900000000}, {6, 100000000}, 0},  // 0.2 s, across a second
      {{5, 900000000}, {6, 899999999}, 0},
      {{5, 900000000}, {6, 900000000}, 1},
      {{5, 900000000}, {7, 0}, 1},
      {{5, 0}, {5, 999999999}, 0},
      {{5, 0}, {10005, 0}, 10000},  // more than four digits
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(elapsedSeconds(c.start, c.now), c.seconds)
        << c.start.tv_sec << "." << c.start.tv_nsec << " to " << c.now.tv_sec
        << "." << c.now.tv_nsec;
  }
}

}  // namespace
}  // namespace linkpeel::logging
