// SPDX-License-Identifier: MIT
#include "linkpeel/base/utf8.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

namespace linkpeel::base {
namespace {

using namespace std::string_literals;

// The edges of each sequence length, and each way a sequence can be bad:
// overlong, a surrogate, above U+10FFFF, cut short, a stray continuation.
TEST(DecodeUTF8, AcceptsExactlyTheShortestFormsOfScalarValues) {
  const struct {
    std::string in;
    char32_t codePoint;
    std::size_t size;
    bool valid;
  } kCases[] = {
      {"\0"s, 0x00, 1, true},
      {"\x7f", 0x7F, 1, true},
      {"\x80", 0x80, 1, false},  // a continuation byte on its own
      {"\xbf", 0xBF, 1, false},
      {"\xc0\x80", 0xC0, 1, false},  // overlong NUL
      {"\xc1\xbf", 0xC1, 1, false},  // overlong U+007F
      {"\xc2\x80", 0x80, 2, true},
      {"\xdf\xbf", 0x7FF, 2, true},
      {"\xc2", 0xC2, 1, false},  // cut short
      {"\xc2"
       "a",
       0xC2, 1, false},
      {"\xe0\x9f\xbf", 0xE0, 1, false},  // overlong U+07FF
      {"\xe0\xa0\x80", 0x800, 3, true},
      {"\xed\x9f\xbf", 0xD7FF, 3, true},
      {"\xed\xa0\x80", 0xED, 1, false},  // U+D800, a surrogate
      {"\xed\xbf\xbf", 0xED, 1, false},  // U+DFFF
      {"\xee\x80\x80", 0xE000, 3, true},
      {"\xef\xbf\xbf", 0xFFFF, 3, true},
      {"\xe2\x82", 0xE2, 1, false},          // cut short
      {"\xf0\x8f\xbf\xbf", 0xF0, 1, false},  // overlong U+FFFF
      {"\xf0\x90\x80\x80", 0x10000, 4, true},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
      {"\xf4\x90\x80\x80", 0xF4, 1, false},  // U+110000
      {"\xf5\x80\x80\x80", 0xF5, 1, false},
      {"\xff", 0xFF, 1, false},
      {"\xf0\x9f\x98", 0xF0, 1, false},  // cut short
  };
  for (const auto& c : kCases) {
    const DecodedChar d = decodeUTF8(c.in, 0);
    EXPECT_EQ(d.codePoint, c.codePoint) << testing::PrintToString(c.in);
    EXPECT_EQ(d.size, c.size) << testing::PrintToString(c.in);
    EXPECT_EQ(d.valid, c.valid) << testing::PrintToString(c.in);
  }
}

// A sequence is read where it starts, not from the start of the text, and
// never past the end of the view even when the bytes after it would
// complete it.
TEST(DecodeUTF8, ReadsAtTheGivenPositionAndStopsAtTheEndOfTheView) {
  const std::string_view text = "a\xc3\xa9";
  EXPECT_EQ(decodeUTF8(text, 1).codePoint, 0xE9u);
  EXPECT_EQ(decodeUTF8(text, 1).size, 2u);
  const DecodedChar cut = decodeUTF8(text.substr(0, 2), 1);
  EXPECT_FALSE(cut.valid);
  EXPECT_EQ(cut.size, 1u);
}

// Every scalar value encodes to the one sequence decodeUTF8 reads back to
// it, at each length's edges and everywhere between.
TEST(AppendUTF8, EncodesWhatDecodeUTF8ReadsBack) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates: no scalar value
    std::string out;
    appendUTF8(out, c);
    const std::size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    ASSERT_EQ(out.size(), size) << std::hex << unsigned(c);
    const DecodedChar d = decodeUTF8(out, 0);
    ASSERT_TRUE(d.valid) << std::hex << unsigned(c);
    ASSERT_EQ(d.codePoint, c);
    ASSERT_EQ(d.size, size);
  }
  std::string out = "a";
  appendUTF8(out, U'\U0001F600');
  EXPECT_EQ(out, "a\xf0\x9f\x98\x80");
}

TEST(CountCodePoints, CountsInvalidBytesOneEach) {
  EXPECT_EQ(countCodePoints(""), 0u);
  EXPECT_EQ(countCodePoints("a\xc3\xa9\xe4\xb8\x80\xf0\x9f\x98\x80"), 4u);
  EXPECT_EQ(countCodePoints("\xff\xe2\x82"
                            "a"),
            4u);
  EXPECT_EQ(countCodePoints("\xed\xa0\x80"), 3u);  // a surrogate: three bytes
}

// Long ASCII runs are counted eight bytes at a time: a character of each
// length, or an invalid byte, at every place around those steps is still
// counted once, the ASCII around it a character a byte.
TEST(CountCodePoints, CountsTheSameAtEveryPlaceInALongText) {
  const std::string_view kPieces[] = {
      "\xc3\xa9", "\xe4\xb8\x80", "\xf0\x9f\x98\x80",
      "\xff",     "\x80",         "\xe2\x82"};
  const std::size_t kPieceCounts[] = {1, 1, 1, 1, 1, 2};
  for (std::size_t piece = 0; piece < std::size(kPieces); ++piece) {
    for (std::size_t before = 0; before <= 20; ++before) {
      const std::string text = std::string(before, 'a') +
                               std::string(kPieces[piece]) +
                               std::string(20 - before, 'b');
      EXPECT_EQ(countCodePoints(text), 20 + kPieceCounts[piece])
          << piece << " after " << before;
    }
  }
  EXPECT_EQ(countCodePoints(std::string(1000, 'x')), 1000u);
}

}  // namespace
}  // namespace linkpeel::base
