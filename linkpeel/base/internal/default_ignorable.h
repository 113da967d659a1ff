// SPDX-License-Identifier: MIT
// Not part of the interface: the generated table behind isDefaultIgnorable
// (linkpeel/base/default_ignorable.h).
#ifndef LINKPEEL_BASE_INTERNAL_DEFAULT_IGNORABLE_H_
#define LINKPEEL_BASE_INTERNAL_DEFAULT_IGNORABLE_H_

#include <cstddef>

#include "linkpeel/base/internal/code_point_range.h"

namespace linkpeel::base::internal {

// Sorted, disjoint, non-adjacent ranges (default_ignorable_table.cc).
extern const CodePointRange kDefaultIgnorableRanges[];
extern const std::size_t kDefaultIgnorableRangeCount;

}  // namespace linkpeel::base::internal

#endif  // LINKPEEL_BASE_INTERNAL_DEFAULT_IGNORABLE_H_
