// SPDX-License-Identifier: MIT
// The generated table behind isPrintable (printable_table.cc).
#ifndef LINKPEEL_URLTEXT_INTERNAL_PRINTABLE_H_
#define LINKPEEL_URLTEXT_INTERNAL_PRINTABLE_H_

#include <cstddef>

namespace linkpeel::urltext::internal {

// An inclusive range of code points.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The printable code points as sorted, disjoint, non-adjacent ranges.
extern const CodePointRange kPrintableRanges[];
extern const std::size_t kPrintableRangeCount;

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_PRINTABLE_H_
