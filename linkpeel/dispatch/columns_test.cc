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
      // Further columns align within the lines that have them.
      {"a\tb\tc\naa\tbb\tcc\nx\ty\n", "a   b   c\naa  bb  cc\nx   y\n"},
      {"no breaks", "no breaks"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(alignColumns(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace linkpeel::dispatch
