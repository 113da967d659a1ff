// SPDX-License-Identifier: MIT
// An inclusive range of code points, the row of the generated Unicode
// tables (printable_table.cc, default_ignorable_table.cc).
#ifndef LINKPEEL_BASE_INTERNAL_CODE_POINT_RANGE_H_
#define LINKPEEL_BASE_INTERNAL_CODE_POINT_RANGE_H_

namespace linkpeel::base::internal {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

}  // namespace linkpeel::base::internal

#endif  // LINKPEEL_BASE_INTERNAL_CODE_POINT_RANGE_H_
