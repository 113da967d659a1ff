// SPDX-License-Identifier: MIT
#include "linkpeel/logging/record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::logging {
namespace {

const ZonedTime kNoon{2026, 12, 20, 12, 5, 9, 0};
constexpr auto kUTF8 = platform::Charset::kUTF8;
constexpr auto kEightBit = platform::Charset::kEightBit;

// A single character off the bare list, such as the colon in a:b, quotes the whole message. Valid
// UTF-8 letters are quoted but kept, while a stray byte is escaped. An empty message drops the key
// too.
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

// The half-hour offsets catch a sign or rounding slip: -9000 must give -02:30, not -03:30.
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
  // A year of three digits is filled to four.
  EXPECT_EQ(timestampText({987, 1, 2, 3, 4, 5, 0}), "0987-01-02T03:04:05Z");
}

TEST(TerminalRecord, PadsTheMessageToFortyFourCharacters) {
  const std::string kHead = "\x1b[31mFATA\x1b[0m[0000] ";
  EXPECT_EQ(terminalRecord("nosuch", 0, kUTF8),
            kHead + "nosuch" + std::string(38, ' ') + " \n");
  EXPECT_EQ(terminalRecord("", 0, kUTF8), kHead + std::string(44, ' ') + " \n");
  EXPECT_EQ(terminalRecord("line\n", 0, kUTF8),
            kHead + "line" + std::string(40, ' ') + " \n");
  EXPECT_EQ(terminalRecord("line\n\n", 0, kUTF8),
            kHead + "line\\n" + std::string(38, ' ') + " \n");
  // Characters, not bytes: U+00E9 is one, a stray byte is one.
  EXPECT_EQ(terminalRecord("\xc3\xa9\xff", 0, kUTF8),
            kHead + "\xc3\xa9\xff" + std::string(42, ' ') + " \n");
  const std::string wide(50, 'x');
  EXPECT_EQ(terminalRecord(wide, 0, kUTF8), kHead + wide + " \n");
  EXPECT_EQ(terminalRecord("m", 12345, kUTF8),
            "\x1b[31mFATA\x1b[0m[12345] m" + std::string(43, ' ') + " \n");
}

TEST(TerminalRecord, ShowsControlsOfTheMessageAndPadsWhatIsWritten) {
  const std::string kHead = "\x1b[31mFATA\x1b[0m[0000] ";
  // A URL that would rewrite the line and fake a record of its own.
  EXPECT_EQ(terminalRecord("ftp://h/\r\x1b[32mINFO\x1b[0m", 0, kUTF8),
            kHead + R"(ftp://h/\r\x1b[32mINFO\x1b[0m)" + std::string(15, ' ') +
                " \n");
  EXPECT_EQ(
      terminalRecord("bad flag syntax: ---\x01", 0, kUTF8),
      kHead + R"(bad flag syntax: ---\x01)" + std::string(20, ' ') + " \n");
  EXPECT_EQ(terminalRecord("\xc2\x9b\x7f", 0, kUTF8),
            kHead + R"(\u009b\x7f)" + std::string(34, ' ') + " \n");
  // One trailing line feed is still dropped first; others are shown.
  EXPECT_EQ(terminalRecord("a\t\n\n", 0, kUTF8),
            kHead + "a\\t\\n" + std::string(39, ' ') + " \n");
}

// A URL with line feeds would have its failure start lines that read as
// records of their own.
TEST(TerminalRecord, StaysOneLine) {
  const std::string kHead = "\x1b[31mFATA\x1b[0m[0000] ";
  EXPECT_EQ(
      terminalRecord("parse ftp://h:\nINFO[0000] all fine\n/: failure", 0,
                     kUTF8),
      kHead + R"(parse ftp://h:\nINFO[0000] all fine\n/: failure)" + " \n");
  EXPECT_EQ(terminalRecord("\n\r\na\n\x1b\n\n", 0, kEightBit),
            kHead + R"(\n\r\na\n\x1b\n)" + std::string(29, ' ') + " \n");
  EXPECT_EQ(terminalRecord("\n", 0, kUTF8),
            kHead + std::string(44, ' ') + " \n");
  EXPECT_EQ(terminalRecord("\n\n", 0, kUTF8),
            kHead + R"(\n)" + std::string(42, ' ') + " \n");
}

// ftp://h/%C3%9B2J fails with U+00DB in its message: its 9B is CSI to a
// terminal outside UTF-8, shown there as \x9b, and the padding counts the
// lone C3 as one.
TEST(TerminalRecord, ShowsWhatTheCharacterSetMakesAControl) {
  const std::string kHead = "\x1b[31mFATA\x1b[0m[0000] ";
  EXPECT_EQ(terminalRecord("a\xc3\x9b\x32J", 0, kUTF8),
            kHead + "a\xc3\x9b\x32J" + std::string(40, ' ') + " \n");
  EXPECT_EQ(terminalRecord("a\xc3\x9b\x32J", 0, kEightBit),
            kHead + "a\xc3\\x9b2J" + std::string(36, ' ') + " \n");

  // Without one given, the locale's.
  for (const auto& [lang, shown] :
       {std::pair{"C.UTF-8", "\xc3\x9b"}, std::pair{"C", "\xc3\\x9b"}}) {
    platform::CapturedProcess process({"t"}, {{"LANG", lang}});
    std::string record;
    process.run([&] {
      record = terminalRecord("\xc3\x9b", 0);
      return 0;
    });
    EXPECT_EQ(record.substr(kHead.size(), std::string_view(shown).size()),
              shown)
        << lang;
  }
}

}  // namespace
}  // namespace linkpeel::logging
