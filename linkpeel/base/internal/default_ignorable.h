// SPDX-License-Identifier: MIT
// Unicode's default-ignorable code points (the Default_Ignorable_Code_Point
// property of DerivedCoreProperties.txt, 15.0): characters that are drawn as
// nothing at all where a renderer has no use for them, such as U+200B ZERO
// WIDTH SPACE, U+00AD SOFT HYPHEN, U+FEFF, the joiners U+200C and U+200D,
// the bidirectional controls, the variation selectors and the tag characters
// U+E0000 to U+E0FFF. Text that differs only in them can look the same.
//
//   isDefaultIgnorable(U'\u200b');  // true
//   isDefaultIgnorable(U'a');       // false
#ifndef LINKPEEL_BASE_INTERNAL_DEFAULT_IGNORABLE_H_
#define LINKPEEL_BASE_INTERNAL_DEFAULT_IGNORABLE_H_

#include <cstddef>

#include "linkpeel/base/internal/code_point_range.h"

namespace linkpeel::base::internal {

// Whether the code point has the property.
bool isDefaultIgnorable(char32_t codePoint);

// The generated table behind it (default_ignorable_table.cc): sorted,
// disjoint, non-adjacent ranges.
extern const CodePointRange kDefaultIgnorableRanges[];
extern const std::size_t kDefaultIgnorableRangeCount;

}  // namespace linkpeel::base::internal

#endif  // LINKPEEL_BASE_INTERNAL_DEFAULT_IGNORABLE_H_
