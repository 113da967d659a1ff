// SPDX-License-Identifier: MIT
// The generated table behind isPrintable (printable_table.cc).
#ifndef LINKPEEL_BASE_INTERNAL_PRINTABLE_H_
#define LINKPEEL_BASE_INTERNAL_PRINTABLE_H_

#include <cstddef>

#include "linkpeel/base/internal/code_point_range.h"

namespace linkpeel::base::internal {

// The printable code points as sorted, disjoint, non-adjacent ranges.
extern const CodePointRange kPrintableRanges[];
extern const std::size_t kPrintableRangeCount;

}  // namespace linkpeel::base::internal

#endif  // LINKPEEL_BASE_INTERNAL_PRINTABLE_H_
