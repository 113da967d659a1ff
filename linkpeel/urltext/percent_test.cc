// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/percent.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace linkpeel::urltext {
namespace {

using namespace std::string_literals;

TEST(MustEncode, ClassesDifferByMode) {
  // One row per byte that some modes encode and others leave: P H U F.
  const struct {
    char byte;
    std::string_view modes;  // "e" encoded, "l" literal, in mode order
  } kCases[] = {
      {' ', "eeee"}, {'!', "elel"}, {'"', "elee"},    {'#', "eeee"},
      {'$', "llll"}, {'%', "eeee"}, {'\'', "elee"},   {'*', "elel"},
      {'/', "leel"}, {':', "llel"}, {'?', "eeel"},    {'@', "leel"},
      {'[', "elee"}, {']', "elee"}, {'^', "eeee"},    {'~', "llll"},
      {'A', "llll"}, {'0', "llll"}, {'\x7f', "eeee"}, {'\x00', "eeee"},
  };
  const Mode kModes[] = {Mode::kPath, Mode::kHost, Mode::kUserInfo,
                         Mode::kFragment};
  for (const auto& c : kCases) {
    for (int m = 0; m < 4; ++m) {
      EXPECT_EQ(mustEncode(static_cast<unsigned char>(c.byte), kModes[m]),
                c.modes[m] == 'e')
          << "byte " << int(c.byte) << " mode " << m;
    }
  }
  for (int b = 0x80; b < 0x100; ++b)
    EXPECT_TRUE(mustEncode(b, Mode::kFragment));
  EXPECT_EQ(mustEncode('!', Mode::kZone), mustEncode('!', Mode::kHost));
}

TEST(PercentEncode, EncodesWithUpperCaseHexAndBorrowsWhenClean) {
  EXPECT_EQ(percentEncode("a b\xff/", Mode::kPath).view(), "a%20b%FF/");
  EXPECT_EQ(percentEncode("a/b", Mode::kUserInfo).view(), "a%2Fb");
  const std::string clean = "/a/b";
  const CodedText same = percentEncode(clean, Mode::kPath);
  EXPECT_FALSE(same.changed());
  EXPECT_EQ(same.view().data(), clean.data());
}

TEST(PercentDecode, DecodesAndBorrowsWhenNothingToDecode) {
  auto r = percentDecode("a%2Fb+%e2%82%ac", Mode::kPath);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().view(), "a/b+\xe2\x82\xac");
  const std::string clean = "a+b";
  auto same = percentDecode(clean, Mode::kPath);
  ASSERT_TRUE(same.ok());
  EXPECT_FALSE(same.value().changed());
  EXPECT_EQ(same.value().view().data(), clean.data());
}

TEST(PercentDecode, HostAndZoneRefuseWhatAHostCannotHold) {
  const struct {
    std::string_view text;
    Mode mode;
    std::string_view decoded;  // empty: fails with error
    std::string_view error;
  } kCases[] = {
      {"a%25b", Mode::kHost, "a%b", ""},
      {"%C3%A9", Mode::kHost, "\xc3\xa9", ""},
      {"a%41", Mode::kHost, "", R"(invalid URL escape "%41")"},
      {"a%2f", Mode::kHost, "", R"(invalid URL escape "%2f")"},
      {"a b", Mode::kHost, "", R"(invalid character " " in host name)"},
      {"a/b", Mode::kHost, "", R"(invalid character "/" in host name)"},
      {"a\xc3\xa9", Mode::kHost, "a\xc3\xa9", ""},
      {"%25x%20y%41", Mode::kZone, "%x yA", ""},
      {"%25%2F", Mode::kZone, "", R"(invalid URL escape "%2F")"},
      {"%25%80", Mode::kZone, "", R"(invalid URL escape "%80")"},
      {"%25a^", Mode::kZone, "", R"(invalid character "^" in host name)"},
      {"a b%41", Mode::kPath, "a bA", ""},
      {"%", Mode::kFragment, "", R"(invalid URL escape "%")"},
      {"%g1", Mode::kUserInfo, "", R"(invalid URL escape "%g1")"},
  };
  for (const auto& c : kCases) {
    auto r = percentDecode(c.text, c.mode);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().text();
      EXPECT_EQ(r.value().view(), c.decoded) << c.text;
    } else {
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(r.error().text(), c.error) << c.text;
    }
  }
}

TEST(PercentDecode, UndoesPercentEncodeForEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (Mode mode : {Mode::kPath, Mode::kUserInfo, Mode::kFragment}) {
    const CodedText encoded = percentEncode(all, mode);
    auto decoded = percentDecode(encoded.view(), mode);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().view(), all);
  }
}

}  // namespace
}  // namespace linkpeel::urltext
