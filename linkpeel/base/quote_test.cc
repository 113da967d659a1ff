// SPDX-License-Identifier: MIT
#include "linkpeel/base/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace linkpeel::base {
namespace {

using namespace std::string_literals;

TEST(QuoteText, EscapesWhatIsNotPrintable) {
  const struct {
    std::string in, out;
  } kCases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {"\x01\x1f"s + '\0', R"("\x01\x1f\x00")"},
      {"\x7f", R"("\u007f")"},
      {"\xc2\xa0", R"("\u00a0")"},      // no-break space
      {"\xc2\xad", R"("\u00ad")"},      // soft hyphen, a format character
      {"\xc2\x85", R"("\u0085")"},      // a C1 control
      {"\xe2\x80\xa8", R"("\u2028")"},  // line separator
      {"\xee\x80\x80", R"("\ue000")"},  // private use
      {"\xef\xbf\xbe", R"("\ufffe")"},  // a noncharacter
      // Where \u gives way to \U: U+FFFF and the code points beside it.
      // U+10000 is printable; U+1000C is the first above U+FFFF that is not.
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},  // U+FFFD, printable
      {"\xef\xbf\xbf", R"("\uffff")"},
      {"\xf0\x90\x80\x80", "\"\xf0\x90\x80\x80\""},  // U+10000, printable
      {"\xf0\x90\x80\x8c", R"("\U0001000c")"},       // unassigned
      {"\xef\xbf\xbe\xef\xbf\xbf\xf0\x90\x80\x8c",
       R"("\ufffe\uffff\U0001000c")"},
      {"\xf4\x8f\xbf\xbe", R"("\U0010fffe")"},  // U+10FFFF - 1
      {"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},  // a tag character
      {"\xc3\xa9\xe4\xb8\x80\xea\xb0\x80",
       "\"\xc3\xa9\xe4\xb8\x80\xea\xb0\x80\""},
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"\xff", R"("\xff")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},                  // overlong "/"
      {"\xe0\x80\xaf", R"("\xe0\x80\xaf")"},          // overlong, three bytes
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},          // a surrogate
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // above U+10FFFF
      {"\xe2\x82", R"("\xe2\x82")"},                  // cut off
      {"\xe2\x82"
       "a",
       R"("\xe2\x82a")"},
      {"%z\xc3", R"("%z\xc3")"},
      // Runs of plain ASCII between every kind of escape and character.
      {"ab\"cd\\ef\x01gh\xc3\xa9ij~ \x7f\xffk", R"("ab\"cd\\ef\x01gh)"
                                                "\xc3\xa9"
                                                R"(ij~ \u007f\xffk")"},
  };
  for (const auto& c : kCases) EXPECT_EQ(quoteText(c.in), c.out) << c.in;
}

TEST(IsPrintable, FollowsTheGeneralCategories) {
  for (char32_t c : {U' ', U'~', U'\u00e9', U'\u4e00', U'\uac00', U'\u0301',
                     U'\U0001F600', U'\u20ac'}) {
    EXPECT_TRUE(isPrintable(c)) << std::hex << unsigned(c);
  }
  for (char32_t c : {U'\0', U'\x1f', U'\x7f', U'\u0085', U'\u00a0', U'\u00ad',
                     U'\u2028', U'\u3000', U'\ue000', U'\ufffe', U'\U0010FFFF',
                     char32_t{0xD800}, char32_t{0x110000}}) {
    EXPECT_FALSE(isPrintable(c)) << std::hex << unsigned(c);
  }
}

}  // namespace
}  // namespace linkpeel::base
