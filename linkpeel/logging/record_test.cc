// SPDX-License-Identifier: MIT
#include "linkpeel/logging/record.h"

#include <gtest/gtest.h>

#include <string>

namespace linkpeel::logging {
namespace {

const ZonedTime kNoon{2026, 12, 20, 12, 5, 9, 0};

TEST(PlainRecord, MessageIsBareOnlyWhenEveryCharacterIsSafe) {
  const struct {
    std::string message, msgPart;
  } kCases[] = {
      {"nosuch", " msg=nosuch"},
      {"a-b.c_d/e^f+g@h09", " msg=a-b.c_d/e^f+g@h09"},
      {"two words", R"( msg="two words")"},
      {"a:b", R"( msg="a:b")"},
      {R"(say "x" \ y)", R"( msg="say \"x\" \\ y")"},
      {"ends\n", R"( msg="ends\n")"},
      {"\xc3\xa9", " msg=\"\xc3\xa9\""},
      {"\xff", R"( msg="\xff")"},
      {"\xc2\xa0", R"( msg="\u00a0")"},
      {"\x7f", R"( msg="\u007f")"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(plainRecord(c.message, kNoon),
              "time=\"2026-12-20T12:05:09Z\" level=fatal" + c.msgPart + "\n")
        << c.message;
  }
}

TEST(TimestampText, WritesTheZoneOffset) {
  const struct {
    long offset;
    std::string suffix;
  } kCases[] = {
      {0, "Z"},          {19800, "+05:30"}, {-18000, "-05:00"},
      {-9000, "-02:30"}, {50400, "+14:00"},
  };
  for (const auto& c : kCases) {
    ZonedTime t = kNoon;
    t.offsetSeconds = c.offset;
    EXPECT_EQ(timestampText(t), "2026-12-20T12:05:09" + c.suffix) << c.offset;
  }
  EXPECT_EQ(timestampText({987, 1, 2, 3, 4, 5, 0}), "0987-01-02T03:04:05Z");
}

TEST(ZonedTime, PicksTheZoneFromTZ) {
  const std::time_t instant = 1766232309;  // 2025-12-20T12:05:09Z
  EXPECT_EQ(timestampText(zonedTime(instant, "UTC")), "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "")), "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "EST5")), "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "Nowhere/City")),
            "2025-12-20T12:05:09Z");
  EXPECT_EQ(timestampText(zonedTime(instant, "Asia/Kolkata")),
            "2025-12-20T17:35:09+05:30");
  EXPECT_EQ(timestampText(zonedTime(instant, ":America/New_York")),
            "2025-12-20T07:05:09-05:00");
}

TEST(ZonedTime, UTCCalendarMatchesTheCLibrary) {
  for (std::time_t instant :
       {std::time_t{0}, std::time_t{951782400},  // 2000-02-29
        std::time_t{1766232309}, std::time_t{4107542399}, std::time_t{-86401},
        std::time_t{253402300799}}) {
    std::tm tm{};
    gmtime_r(&instant, &tm);
    const ZonedTime ours = zonedTime(instant, "UTC");
    EXPECT_EQ(ours.year, tm.tm_year + 1900) << instant;
    EXPECT_EQ(ours.month, tm.tm_mon + 1) << instant;
    EXPECT_EQ(ours.day, tm.tm_mday) << instant;
    EXPECT_EQ(ours.hour, tm.tm_hour) << instant;
    EXPECT_EQ(ours.minute, tm.tm_min) << instant;
    EXPECT_EQ(ours.second, tm.tm_sec) << instant;
  }
  // Every day of four centuries, at noon.
  for (std::time_t day = -146097; day < 146097; day += 1) {
    const std::time_t instant = day * 86400 + 43200;
    std::tm tm{};
    gmtime_r(&instant, &tm);
    const ZonedTime ours = zonedTime(instant, "");
    ASSERT_EQ(ours.year * 10000 + ours.month * 100 + ours.day,
              (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday)
        << instant;
  }
}

TEST(TerminalRecord, PadsTheMessageToFortyFourCharacters) {
  const std::string kHead = "\x1b[31mFATA\x1b[0m[0000] ";
  EXPECT_EQ(terminalRecord("nosuch", 0),
            kHead + "nosuch" + std::string(38, ' ') + " \n");
  EXPECT_EQ(terminalRecord("", 0), kHead + std::string(44, ' ') + " \n");
  EXPECT_EQ(terminalRecord("line\n", 0),
            kHead + "line" + std::string(40, ' ') + " \n");
  EXPECT_EQ(terminalRecord("line\n\n", 0),
            kHead + "line\n" + std::string(39, ' ') + " \n");
  // Characters, not bytes: U+00E9 is one, a stray byte is one.
  EXPECT_EQ(terminalRecord("\xc3\xa9\xff", 0),
            kHead + "\xc3\xa9\xff" + std::string(42, ' ') + " \n");
  const std::string wide(50, 'x');
  EXPECT_EQ(terminalRecord(wide, 0), kHead + wide + " \n");
  EXPECT_EQ(terminalRecord("m", 12345),
            "\x1b[31mFATA\x1b[0m[12345] m" + std::string(43, ' ') + " \n");
}

}  // namespace
}  // namespace linkpeel::logging
