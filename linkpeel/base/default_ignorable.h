// SPDX-License-Identifier: MIT
// Unicode's default-ignorable code points (the Default_Ignorable_Code_Point
// property of DerivedCoreProperties.txt, 15.0): characters that are drawn as
// nothing at all where a renderer has no use for them, such as U+200B ZERO
// WIDTH SPACE, U+00AD SOFT HYPHEN, U+FEFF, the joiners U+200C and U+200D,
// the bidirectional controls, the variation selectors and the tag characters
// U+E0000 to U+E0FFF. Text that differs only in them can look the same.
//
// ```
// isDefaultIgnorable(U'\u200b');  // true
// isDefaultIgnorable(U'a');       // false
// ```
#ifndef LINKPEEL_BASE_DEFAULT_IGNORABLE_H_
#define LINKPEEL_BASE_DEFAULT_IGNORABLE_H_

#if __cplusplus < 202002L
#error "linkpeel::base needs C++20 (-std=c++20)"
#else

#include "linkpeel/base/internal/export.h"

namespace linkpeel::base {

/// Whether the code point has the Default_Ignorable_Code_Point property.
LINKPEEL_BASE_API bool isDefaultIgnorable(char32_t codePoint);

}  // namespace linkpeel::base

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_BASE_DEFAULT_IGNORABLE_H_
