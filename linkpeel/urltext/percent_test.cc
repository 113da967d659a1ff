// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/percent.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/percent_coding.h"

namespace linkpeel::urltext {
namespace {

using namespace std::string_literals;

// The same ASCII punctuation encoded in each mode: each row shows which
// bytes that mode escapes and which it leaves as they are.
TEST(PercentEncode, EachModeEscapesItsOwnPunctuation) {
  // The space and the 32 ASCII punctuation characters in byte order. Each expected string below
  // keeps this order, so the two can be walked side by side.
  constexpr std::string_view kPunctuation =
      " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
  const struct {
    Mode mode;
    std::string_view name, encoded;
  } kCases[] = {
      {Mode::kPath, "path",
       "%20%21%22%23$%25&%27%28%29%2A+,-./"
       ":;%3C=%3E%3F@%5B%5C%5D%5E_%60%7B%7C%7D~"},
      {Mode::kHost, "host",
       "%20!\"%23$%25&'()*+,-.%2F:;<=>%3F%40[%5C]%5E_%60%7B%7C%7D~"},
      {Mode::kZone, "zone",
       "%20!\"%23$%25&'()*+,-.%2F:;<=>%3F%40[%5C]%5E_%60%7B%7C%7D~"},
      {Mode::kUserInfo, "user info",
       "%20%21%22%23$%25&%27%28%29%2A+,-.%2F%3A;%3C=%3E%3F%40%5B%5C%5D%5E_%60%"
       "7B%"
       "7C%7D~"},
      {Mode::kFragment, "fragment",
       "%20!%22%23$%25&%27()*+,-./:;%3C=%3E?@%5B%5C%5D%5E_%60%7B%7C%7D~"},
  };
  // The CodedText may borrow from kPunctuation, which outlives the loop.
  for (const auto& c : kCases) {
    const CodedText encoded = percentEncodeView(kPunctuation, c.mode);
    EXPECT_EQ(encoded.view(), c.encoded) << c.name;
    // mustEncode says the same, byte by byte.
    std::size_t at = 0;
    for (char byte : kPunctuation) {
      // The percent sign itself is written "%25" in each row, so a "%" at this position can only
      // be the start of an escape.
      const bool escaped = c.encoded[at] == '%';
      EXPECT_EQ(mustEncode(static_cast<unsigned char>(byte), c.mode), escaped)
          << c.name << ": " << byte;
      // An escape takes three bytes of the expected text, any other character one. In the host row
      // the space moves at from 0 to 3, and the "!" left as it is moves it to 4.
      at += escaped ? 3 : 1;
    }
  }
}

// Letters, digits and "-._~" stay; control bytes, DEL and bytes 0x80 to
// 0xFF are escaped in every mode.
TEST(PercentEncode, UnreservedStayAndControlAndHighBytesAreEscaped) {
  // The NUL is added as a char, since inside the plain literal after it it would end that text
  // early.
  const std::string text = "aZ09-._~"s + '\0' + "\x1f\x7f\x80\xc3\xa9\xff";
  for (Mode mode : {Mode::kPath, Mode::kHost, Mode::kZone, Mode::kUserInfo,
                    Mode::kFragment}) {
    const CodedText encoded = percentEncodeView(text, mode);
    EXPECT_EQ(encoded.view(), "aZ09-._~%00%1F%7F%80%C3%A9%FF")
        << static_cast<int>(mode);
    // An int counter, as an unsigned char could never reach 0x100 and the loop would not end.
    for (int b = 0x80; b < 0x100; ++b) {
      EXPECT_TRUE(mustEncode(static_cast<unsigned char>(b), mode))
          << b << " in mode " << static_cast<int>(mode);
    }
  }
}

TEST(PercentEncode, EncodesWithUpperCaseHexAndBorrowsWhenClean) {
  // A string literal is an array that lives for the whole program, so the borrowing form accepts
  // it.
  const CodedText path = percentEncodeView("a b\xff/", Mode::kPath);
  EXPECT_EQ(path.view(), "a%20b%FF/");
  // The slash left alone in the path above is escaped here: the mode decides, not the byte alone.
  const CodedText userInfo = percentEncodeView("a/b", Mode::kUserInfo);
  EXPECT_EQ(userInfo.view(), "a%2Fb");
  const std::string clean = "/a/b";
  const CodedText same = percentEncodeView(clean, Mode::kPath);
  EXPECT_FALSE(same.changed());
  // Equal pointers prove that nothing was copied; comparing the text would pass for a copy too.
  EXPECT_EQ(same.view().data(), clean.data());
}

TEST(PercentDecode, DecodesAndBorrowsWhenNothingToDecode) {
  // Escapes with lower-case digits decode as well, and "+" stays, since reading it as a space
  // belongs to the form encoding of queries.
  auto r = percentDecodeView("a%2Fb+%e2%82%ac", Mode::kPath);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().view(), "a/b+\xe2\x82\xac");
  const std::string clean = "a+b";
  auto same = percentDecodeView(clean, Mode::kPath);
  ASSERT_TRUE(same.ok());
  EXPECT_FALSE(same.value().changed());
  // As in encoding, the same address shows a borrowed view and not an equal copy.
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
      {"a%20", Mode::kHost, "", R"(invalid URL escape "%20")"},
      {"%7F", Mode::kHost, "", R"(invalid URL escape "%7F")"},
      {"%25%20%3A", Mode::kZone, "% :", ""},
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
    auto r = percentDecodeView(c.text, c.mode);
    // The error column picks the branch: a row with an error must fail, and one without must
    // decode to the given text.
    if (c.error.empty()) {
      // The message is evaluated only when the assertion fails, so error() is not called on a
      // result that holds a value.
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().text();
      EXPECT_EQ(r.value().view(), c.decoded) << c.text;
    } else {
      ASSERT_FALSE(r.ok()) << c.text;
      // The escape is quoted as it was written: "%2f" keeps its lower-case digit.
      EXPECT_EQ(r.error().text(), c.error) << c.text;
    }
  }
}

TEST(PercentDecode, UndoesPercentEncodeForEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Host and zone are left out because they don't accept everything that encoding writes: a host
  // refuses "%00", and a zone refuses "%80".
  for (Mode mode : {Mode::kPath, Mode::kUserInfo, Mode::kFragment}) {
    const std::string encoded = percentEncode(all, mode);
    auto decoded = percentDecode(encoded, mode);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), all);
  }
}

// Long texts, with escapes from every other byte to one in a few hundred,
// so that the block paths of the decoders run far behind and far ahead:
// in place, into a buffer from padded text, and a byte at a time agree.
TEST(PercentDecode, DecodersAgreeOnLongTexts) {
  // A fixed seed, so that a failing round comes back when the test is run again with the same
  // standard library.
  std::mt19937 random(18);
  // Letters in both cases, so escapes such as "%aF" occur too.
  constexpr std::string_view kHex = "0123456789abcdefABCDEF";
  for (int spacing : {1, 2, 5, 17, 40, 300}) {
    for (int round = 0; round < 20; ++round) {
      // Between 0 and twice spacing bytes, so spacing on average; a gap of 0 puts two escapes side
      // by side.
      std::uniform_int_distribution<int> gap(0, 2 * spacing);
      std::uniform_int_distribution<std::size_t> digit(0, kHex.size() - 1);
      std::uniform_int_distribution<int> byte(0, 255);
      std::string text;
      // Sizes run from 2000 to 3843 in odd steps, so that the texts end at varying distances from
      // a block boundary.
      const std::size_t size = 2000 + static_cast<std::size_t>(round) * 97;
      while (text.size() < size) {
        for (int k = gap(random); k > 0; --k) {
          const char c = static_cast<char>(byte(random));
          // A stray "%" could begin a broken escape, and the decoders called below return only an
          // end pointer, with no way to report one. Every "%" in text therefore starts a valid
          // escape.
          text += c == '%' ? 'x' : c;
        }
        // Each turn ends with an escape, so the text does too, and the last three bytes are always
        // one to decode.
        text += '%';
        text += kHex[digit(random)];
        text += kHex[digit(random)];
      }
      // Three bytes become one, so the decoded text always fits in the size of the input. The
      // returned pointer marks its end, and the resize cuts off the rest.
      std::string expected(text.size(), '\0');
      expected.resize(static_cast<std::size_t>(
          internal::writeDecoded(expected.data(), text) - expected.data()));
      // Decoding overwrites its input, so it works on a copy; text is needed again below.
      std::string inPlace = text;
      inPlace.resize(static_cast<std::size_t>(
          internal::decodeInPlace(inPlace.data(), inPlace.size()) -
          inPlace.data()));
      EXPECT_EQ(inPlace, expected) << "spacing " << spacing << " " << round;
      // The view passed below stops before these 16 bytes, which lie right behind it in the same
      // string. Being "%", they look like further escapes, and would spoil the result if they were
      // taken for text.
      const std::string padded = text + std::string(16, '%');
      // The output has 16 spare bytes as well; whatever lies past the returned end is dropped by
      // the resize.
      std::string out(text.size() + 16, '\0');
      out.resize(static_cast<std::size_t>(
          internal::writeDecodedPadded(
              out.data(), std::string_view(padded).substr(0, text.size())) -
          out.data()));
      EXPECT_EQ(out, expected) << "spacing " << spacing << " " << round;
    }
  }
}

}  // namespace
}  // namespace linkpeel::urltext
