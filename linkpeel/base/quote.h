// SPDX-License-Identifier: MIT
// quoteText: writes bytes as a double-quoted literal that is always valid
// UTF-8 and printable, for showing untrusted text inside messages.
//
//   quoteText("a\"b\n\xff")  ==  R"("a\"b\n\xff")"
//
// Printable characters (Unicode general category L, M, N, P or S, and the
// ASCII space) stand as they are; a quotation mark and a backslash get a
// backslash; \a \b \f \n \r \t \v stand for their control characters; other
// characters below U+0020 and bytes that are not valid UTF-8 become \xhh;
// other characters become \uhhhh, or \Uhhhhhhhh above U+FFFF.
#ifndef LINKPEEL_BASE_QUOTE_H_
#define LINKPEEL_BASE_QUOTE_H_

#if __cplusplus < 202002L
#error "linkpeel::base needs C++20 (-std=c++20)"
#else

#include <string>
#include <string_view>

#include "linkpeel/base/internal/export.h"

namespace linkpeel::base {

/// The quoted form of bytes, a string of its own; any bytes are accepted.
LINKPEEL_BASE_API std::string quoteText(std::string_view bytes);

/// Appends the quoted form of bytes to out.
LINKPEEL_BASE_API void appendQuoted(std::string& out, std::string_view bytes);

/// Whether a code point counts as printable in quoteText: general category
/// L, M, N, P or S (Unicode 15.0), or the ASCII space.
LINKPEEL_BASE_API bool isPrintable(char32_t codePoint);

}  // namespace linkpeel::base

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_BASE_QUOTE_H_
