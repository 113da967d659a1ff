// SPDX-License-Identifier: MIT
// The generated table behind isPrintable (printable_table.cc).
#ifndef LINKPEEL_BASE_INTERNAL_PRINTABLE_H_
#define LINKPEEL_BASE_INTERNAL_PRINTABLE_H_

#include <cstddef>

namespace linkpeel::base::internal {

// An inclusive range of code points.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The printable code points as sorted, disjoint, non-adjacent ranges.
extern const CodePointRange kPrintableRanges[];
extern const std::size_t kPrintableRangeCount;

}  // namespace linkpeel::base::internal

#endif  // LINKPEEL_BASE_INTERNAL_PRINTABLE_H_
