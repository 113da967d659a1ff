// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/integer.h"

#include <gtest/gtest.h>

#include <limits>

namespace linkpeel::dispatch {
namespace {

// Checks the integer grammar from both sides: texts that must give a value, and texts that must
// fail with a given reason. Both tests walk a table and print the input on a mismatch. The
// accepted rows include both ends of the signed 64-bit range and the underscore positions the
// parser allows; in "0_7" the leading 0 is itself the base prefix, so the underscore may follow
// it.
TEST(ParseInteger, AcceptsEveryBaseAndSeparator) {
  const struct {
    std::string_view in;
    std::int64_t value;
  } kGood[] = {
      {"12", 12},
      {"+3", 3},
      {"-1", -1},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0b101", 5},
      {"0B11", 3},
      {"0o17", 15},
      {"0O17", 15},
      {"017", 15},
      {"0", 0},
      {"-0", 0},
      {"00", 0},
      {"1_0", 10},
      {"0x_1f", 31},
      {"0_7", 7},
      {"1_000_000", 1000000},
      {"-0x10", -16},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"0x7fffffffffffffff", std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : kGood) {
    auto r = parseInteger(c.in);
    ASSERT_TRUE(r.ok()) << c.in;
    EXPECT_EQ(r.value(), c.value) << c.in;
  }
}

// The reason depends on which check stops the scan first. "18446744073709551615" fits the unsigned
// accumulator and fails at the final signed limit, while "99999999999999999999" overflows inside
// the loop, before a trailing "x" could be seen.
TEST(ParseInteger, TellsMalformedFromOutOfRange) {
  const struct {
    std::string_view in, reason;
  } kBad[] = {
      {"", "parse error"},
      {"-", "parse error"},
      {"+", "parse error"},
      {"08", "parse error"},
      {"0x", "parse error"},
      {"0b2", "parse error"},
      {"_1", "parse error"},
      {"1_", "parse error"},
      {"1__0", "parse error"},
      {"0_", "parse error"},
      {"-_1", "parse error"},
      {"1.5", "parse error"},
      {"1e3", "parse error"},
      {" 1", "parse error"},
      {"1 ", "parse error"},
      {"two", "parse error"},
      {"0x1g", "parse error"},
      {"--1", "parse error"},
      {"9223372036854775808", "value out of range"},
      {"-9223372036854775809", "value out of range"},
      {"18446744073709551615", "value out of range"},
      {"99999999999999999999", "value out of range"},
      // The digits pass 2^64 - 1 before the bad character is reached.
      {"99999999999999999999x", "value out of range"},
      {"1_8446744073709551616_", "value out of range"},
      // The bad character comes first.
      {"9x9999999999999999999999", "parse error"},
  };
  for (const auto& c : kBad) {
    auto r = parseInteger(c.in);
    // Ends the test at the first input wrongly accepted, so error() is not read from a successful
    // result.
    ASSERT_FALSE(r.ok()) << c.in;
    EXPECT_EQ(r.error().reason(), c.reason) << c.in;
  }
}

}  // namespace
}  // namespace linkpeel::dispatch
