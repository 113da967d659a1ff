// SPDX-License-Identifier: MIT
// The monadic operations of Result, with std::expected's meaning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "linkpeel/base/result.h"

namespace linkpeel::base {
namespace {

// Runs small callbacks through Result's four chaining operations, on Results that hold a value or
// an error, and compares what comes out. Failure and Other are distinct error types, so an
// operation that replaces the error shows it in the static type as well as in the value. Two tests
// count calls to show that a callback is skipped on the other state. The last test uses move-only
// contents, which compile only where the operations pass references or move.
struct Failure {
  std::string why;
};
struct Other {
  int code;
};

// An odd n fails with its own number in the text, so a chain's error tells which step stopped it.
Result<int, Failure> half(int n) {
  if (n % 2) return Failure{"odd " + std::to_string(n)};
  return n / 2;
}

TEST(ResultAndThen, ChainsFallibleStepsAndPassesTheFirstErrorOn) {
  const Result<int, Failure> start = 12;
  EXPECT_EQ(start.and_then(half).and_then(half).value(), 3);
  // 12 halves to 6 and then 3, and the third step fails on 3. The chain above read a const start,
  // so it begins from 12 again.
  const auto failed = start.and_then(half).and_then(half).and_then(half);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().why, "odd 3");
  // f is not called on an error.
  int calls = 0;
  const Result<int, Failure> bad = Failure{"bad"};
  const auto still = bad.and_then([&](int n) -> Result<int, Failure> {
    ++calls;
    return n;
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(still.error().why, "bad");
}

TEST(ResultAndThen, ChangesTheValueType) {
  Result<int, Failure> n = 7;
  Result<std::string, Failure> s =
      n.and_then([](int v) -> Result<std::string, Failure> {
        return std::string(static_cast<std::size_t>(v), 'x');
      });
  EXPECT_EQ(s.value(), "xxxxxxx");
}

TEST(ResultTransform, MapsTheValueAndKeepsTheError) {
  const Result<int, Failure> n = 20;
  const Result<std::string, Failure> s =
      n.transform([](int v) { return std::to_string(v + 1); });
  EXPECT_EQ(s.value(), "21");
  const Result<int, Failure> bad = Failure{"no"};
  // The callback's return type still makes this a Result<double, Failure>, though it never runs;
  // the error is copied into that new type.
  EXPECT_EQ(bad.transform([](int v) { return v * 2.0; }).error().why, "no");
  // A function that returns nothing gives a Status.
  int seen = 0;
  Status<Failure> done = n.transform([&](int v) { seen = v; });
  EXPECT_TRUE(done.ok());
  EXPECT_EQ(seen, 20);
}

TEST(ResultOrElse, RecoversFromAnErrorOrChangesItsType) {
  const Result<int, Failure> bad = Failure{"no"};
  const Result<int, Other> recovered =
      bad.or_else([](const Failure& f) -> Result<int, Other> {
        // "no" has two characters, so the recovered value is 2.
        return static_cast<int>(f.why.size());
      });
  EXPECT_EQ(recovered.value(), 2);
  const Result<int, Other> still = bad.or_else(
      [](const Failure&) -> Result<int, Other> { return Other{5}; });
  EXPECT_EQ(still.error().code, 5);
  int calls = 0;
  const Result<int, Failure> good = 1;
  // On a value, or_else still returns the callback's type, so the 1 is copied into a Result<int,
  // Other>.
  const auto kept = good.or_else([&](const Failure&) -> Result<int, Other> {
    ++calls;
    return 0;
  });
  EXPECT_EQ(kept.value(), 1);
  EXPECT_EQ(calls, 0);
}

TEST(ResultTransformError, MapsTheErrorAndKeepsTheValue) {
  const Result<int, Failure> bad = Failure{"abc"};
  const Result<int, Other> mapped = bad.transform_error(
      [](const Failure& f) { return Other{static_cast<int>(f.why.size())}; });
  EXPECT_EQ(mapped.error().code, 3);
  const Result<int, Failure> good = 9;
  EXPECT_EQ(
      good.transform_error([](const Failure&) { return Other{0}; }).value(), 9);
}

// f sees the value as the Result is qualified: an lvalue can be changed in
// place, a const one only read, an rvalue's value moved out.
TEST(ResultMonadic, PassesTheValueAsTheResultIsQualified) {
  Result<std::unique_ptr<int>, Failure> owned = std::make_unique<int>(4);
  const auto sizeOf = [](const std::unique_ptr<int>& p) { return *p; };
  EXPECT_EQ(owned.transform(sizeOf).value(), 4);
  (void)owned.transform([](std::unique_ptr<int>& p) { return *p += 1; });
  // The callback above got the held pointer by reference, so its 4 + 1 is seen through owned.
  EXPECT_EQ(*owned.value(), 5);
  const auto& constant = owned;
  EXPECT_EQ(constant.transform(sizeOf).value(), 5);
  // std::move selects the rvalue overload. Afterwards owned still counts as holding a value, but
  // its pointer is null, so it must not be dereferenced again.
  Result<std::unique_ptr<int>, Failure> moved = std::move(owned).and_then(
      [](std::unique_ptr<int>&& p) -> Result<std::unique_ptr<int>, Failure> {
        return std::move(p);
      });
  EXPECT_EQ(*moved.value(), 5);

  Result<int, std::unique_ptr<std::string>> failed =
      std::make_unique<std::string>("why");
  auto taken = std::move(failed).transform_error(
      [](std::unique_ptr<std::string>&& e) { return Failure{*e}; });
  EXPECT_EQ(taken.error().why, "why");
}

}  // namespace
}  // namespace linkpeel::base
