// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

#include <gtest/gtest.h>

namespace linkpeel::commands {
namespace {

TEST(TrimSpace, RemovesASCIIAndUnicodeSpaceAtTheEndsOnly) {
  const struct {
    std::string_view in, out;
  } kCases[] = {
      {" \t\n\v\f\rx y\r\n", "x y"},
      {"\xc2\xa0x\xe3\x80\x80", "x"},
      {"\xc2\x85\xe1\x9a\x80\xe2\x80\x80\xe2\x80\x8a x \xe2\x80\xa8\xe2\x80\xa9"
       "\xe2\x80\xaf\xe2\x81\x9f",
       "x"},
      {"a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
      {"\xe2\x80\x8b"
       "x",
       "\xe2\x80\x8b"
       "x"},                       // zero width space stays
      {"\xa0x\x85", "\xa0x\x85"},  // lone bytes are no spaces
      {" \xc2\xa0 ", ""},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(trimSpace(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace linkpeel::commands
