// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/columns.h"

#include <gtest/gtest.h>

namespace linkpeel::dispatch {
namespace {

TEST(AlignColumns, PadsEachBlockToItsWidestCellPlusTwo) {
  const struct {
    std::string_view in, out;
  } kCases[] = {
      {"a\tx\nbbb\ty\n", "a    x\nbbb  y\n"},
      // A line without a cell break ends the block.
      {"a\tx\nplain\nbbbb\ty\n", "a  x\nplain\nbbbb  y\n"},
      // The last cell is never padded; empty first cells still count.
      {"\tx\nab\t\n", "    x\nab  \n"},
      // Characters, not bytes: \xc3\xa9 is one character, \xff one as well.
      {"\xc3\xa9\tx\nab\ty\n", "\xc3\xa9   x\nab  y\n"},
      {"\xff\xff\tx\na\ty\n", "\xff\xff  x\na   y\n"},
      // A row wider in bytes than in characters: the widest cell by
      // characters, "abc", sets the column, not the six bytes of two CJK
      // characters, nor the four of a row of two-byte letters.
      {"\xe4\xb8\x80\xe4\xb8\x80\tx\nabc\ty\n",
       "\xe4\xb8\x80\xe4\xb8\x80   x\nabc  y\n"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\tx\nab\ty\n",
       "\xc3\xa9\xc3\xa9\xc3\xa9  x\nab   y\n"},
      // Further columns align within the lines that have them.
      {"a\tb\tc\naa\tbb\tcc\nx\ty\n", "a   b   c\naa  bb  cc\nx   y\n"},
      {"no breaks", "no breaks"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(alignColumns(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace linkpeel::dispatch
