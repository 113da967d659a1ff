// SPDX-License-Identifier: MIT
#include "linkpeel/base/default_ignorable.h"

#include <gtest/gtest.h>

#include "linkpeel/base/internal/default_ignorable.h"

namespace linkpeel::base::internal {
namespace {

TEST(IsDefaultIgnorable, FollowsTheProperty) {
  // The ends of ranges, and code points the property is made of: format
  // characters, variation selectors, fillers and reserved ones.
  for (char32_t c : {U'\u00ad',     U'\u034f',     U'\u061c',     U'\u115f',
                     U'\u1160',     U'\u180e',     U'\u200b',     U'\u200c',
                     U'\u200d',     U'\u200f',     U'\u202e',     U'\u2060',
                     U'\u2065',     U'\u206f',     U'\u3164',     U'\ufe00',
                     U'\ufe0f',     U'\ufeff',     U'\uffa0',     U'\ufff0',
                     U'\ufff8',     U'\U0001bca0', U'\U0001d17a', U'\U000e0000',
                     U'\U000e0001', U'\U000e007f', U'\U000e0100', U'\U000e01ef',
                     U'\U000e0fff'}) {
    EXPECT_TRUE(isDefaultIgnorable(c)) << std::hex << unsigned(c);
  }
  // Their neighbours, and what the property leaves out: spaces (U+200A,
  // U+205F, U+3000), the interlinear annotation characters (U+FFF9) and the
  // marks that are meant to be seen (U+0600).
  for (char32_t c :
       {U'\0', U'a', U'\x7f', U'\u00ac', U'\u00ae', U'\u0600', U'\u200a',
        U'\u2010', U'\u205f', U'\u2070', U'\u3000', U'\ufdff', U'\ufe10',
        U'\ufff9', U'\U0001bca4', U'\U000dffff', U'\U000e1000', U'\U0010ffff',
        char32_t{0x110000}}) {
    EXPECT_FALSE(isDefaultIgnorable(c)) << std::hex << unsigned(c);
  }
}

// The lookup relies on the generated order.
TEST(DefaultIgnorableTable, IsSortedDisjointAndNotAdjacent) {
  ASSERT_GT(kDefaultIgnorableRangeCount, 0u);
  for (std::size_t i = 0; i < kDefaultIgnorableRangeCount; ++i) {
    const CodePointRange& range = kDefaultIgnorableRanges[i];
    EXPECT_LE(range.first, range.last) << i;
    if (i > 0) {
      EXPECT_GT(range.first, kDefaultIgnorableRanges[i - 1].last + 1) << i;
    }
  }
}

}  // namespace
}  // namespace linkpeel::base::internal
