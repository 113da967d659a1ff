// SPDX-License-Identifier: MIT
#include "linkpeel/base/default_ignorable.h"

#include <algorithm>

#include "linkpeel/base/internal/default_ignorable.h"

namespace linkpeel::base {

using internal::CodePointRange;

bool isDefaultIgnorable(char32_t c) {
  const CodePointRange* begin = internal::kDefaultIgnorableRanges;
  const CodePointRange* end = begin + internal::kDefaultIgnorableRangeCount;
  // The last range that starts at or before c holds it, or none does.
  const CodePointRange* after = std::upper_bound(
      begin, end, c, [](char32_t value, const CodePointRange& range) {
        return value < range.first;
      });
  return after != begin && c <= (after - 1)->last;
}

}  // namespace linkpeel::base
