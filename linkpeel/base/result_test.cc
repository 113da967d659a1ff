// SPDX-License-Identifier: MIT
#include "linkpeel/base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace linkpeel::base {
namespace {

// Checks direct access to a Result: reading, changing and moving out its contents, and the abort
// when the wrong side is asked for. Failure has a text() and Silent has none, so between them they
// take both branches of the code that builds the abort message. Within a test, statements that
// move the contents out come after the checks that still need them.
struct Failure {
  std::string reason;
  std::string text() const { return "failed: " + reason; }
};
struct Silent {};  // an error without a text

TEST(Result, ValueSide) {
  Result<std::string, Failure> r = std::string("abc");
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.has_value());
  EXPECT_TRUE(static_cast<bool>(r));
  EXPECT_EQ(r.value(), "abc");
  EXPECT_EQ(*r, "abc");
  EXPECT_EQ(r->size(), 3u);
  EXPECT_EQ(r.value_or("fallback"), "abc");
  // The append goes through operator-> to the string inside r, which is why the const view below
  // reads "abcd".
  r->append("d");
  EXPECT_EQ(std::as_const(r).value(), "abcd");
  // From an rvalue the value moves out.
  const std::string taken = std::move(r).value();
  EXPECT_EQ(taken, "abcd");
}

TEST(Result, ErrorSide) {
  Result<std::string, Failure> r = Failure{"why"};
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.has_value());
  EXPECT_FALSE(static_cast<bool>(r));
  EXPECT_EQ(r.error().reason, "why");
  EXPECT_EQ(r.value_or("fallback"), "fallback");
  // Taking the fallback moves nothing out of r, so its error is still intact for the next
  // statement.
  EXPECT_EQ(std::move(r).value_or("moved fallback"), "moved fallback");
  const Failure taken = std::move(r).error();
  EXPECT_EQ(taken.reason, "why");
}

TEST(Result, HoldsMoveOnlyValues) {
  Result<std::unique_ptr<int>, Failure> r = std::make_unique<int>(7);
  ASSERT_TRUE(r);
  // The first star, applied last, reads the int; the inner one yields the unique_ptr held by r.
  EXPECT_EQ(**r, 7);
  std::unique_ptr<int> taken = *std::move(r);
  EXPECT_EQ(*taken, 7);
}

TEST(Status, SucceedsWithOkStatus) {
  const Status<Failure> done = okStatus();
  EXPECT_TRUE(done.ok());
  const Status<Failure> failed = Failure{"no"};
  EXPECT_EQ(failed.error().text(), "failed: no");
}

// Checked in every build type, NDEBUG or not: never undefined behaviour.
using ResultDeathTest = ::testing::Test;

TEST_F(ResultDeathTest, ValueOfAnErrorEndsTheProgramNamingTheError) {
  const Result<std::string, Failure> failed = Failure{"why"};
  EXPECT_DEATH((void)failed.value(),
               "linkpeel::urltext: value\\(\\) on a Result holding an "
               "error: \"failed: why\"");
  // The error's text is quoted: controls in it do not reach the terminal.
  const Result<int, Failure> hostile = Failure{"\x1b]0;title\x07\x1b[2J"};
  // The pattern is a regex inside a C++ literal, so four backslashes match one printed backslash:
  // the ESC byte appears as \x1b and the BEL byte as \a.
  EXPECT_DEATH(
      (void)hostile.value(),
      "holding an error: \"failed: \\\\x1b\\]0;title\\\\a\\\\x1b\\[2J\"");
  EXPECT_DEATH((void)*failed, "value\\(\\) on a Result holding an error");
  EXPECT_DEATH((void)failed->size(),
               "value\\(\\) on a Result holding an error");
  Result<int, Silent> silent = Silent{};
  EXPECT_DEATH((void)silent.value(),
               "linkpeel::urltext: value\\(\\) on a Result holding an error");
  // EXPECT_DEATH runs its statement in a child process, so silent still holds its error here. This
  // call takes the rvalue overload.
  EXPECT_DEATH((void)std::move(silent).value(), "holding an error");
}

TEST_F(ResultDeathTest, ErrorOfAValueEndsTheProgram) {
  const Result<int, Failure> r = 1;
  EXPECT_DEATH((void)r.error(),
               "linkpeel::urltext: error\\(\\) on a Result holding a value");
}

}  // namespace
}  // namespace linkpeel::base
