// SPDX-License-Identifier: MIT
// Strict UTF-8 decoding, one character at a time: no overlong forms, no
// surrogates, nothing above U+10FFFF. A byte that does not begin a complete,
// valid sequence decodes as an invalid one-byte step, so every byte string
// can be walked to its end.
//
//   std::string_view text = "a\xc3\xa9\xff";
//   for (std::size_t pos = 0; pos < text.size();) {
//     const DecodedChar c = decodeUTF8(text, pos);  // 'a', U+00E9, 0xFF
//     pos += c.size;
//   }
//   countCodePoints(text);  // 3
//   std::string out;
//   appendUTF8(out, U'\u00e9');  // "\xc3\xa9"
#ifndef LINKPEEL_BASE_UTF8_H_
#define LINKPEEL_BASE_UTF8_H_

#if __cplusplus < 202002L
#error "linkpeel::base needs C++20 (-std=c++20)"
#else

#include <cstddef>
#include <string>
#include <string_view>

#include "linkpeel/base/internal/export.h"

namespace linkpeel::base {

/// One step of decodeUTF8: a character, or one byte that begins none.
struct DecodedChar {
  char32_t codePoint;  ///< the byte's value when !valid
  std::size_t size;    ///< bytes consumed: 1 to 4, always 1 when !valid
  bool valid;          ///< whether the bytes form a valid character
};

/// Decodes the character that starts at text[pos]; pos < text.size().
LINKPEEL_BASE_API DecodedChar decodeUTF8(std::string_view text,
                                         std::size_t pos);

/// The number of characters, an invalid byte counting as one.
LINKPEEL_BASE_API std::size_t countCodePoints(std::string_view text);

/// Appends the UTF-8 form of codePoint, which must be at most U+10FFFF: one
/// to four bytes, the shortest form. A surrogate is written as its three
/// bytes, which decodeUTF8 reads back as invalid.
// Inline: only tests and fuzzers use it, and out of line it would sit in the
// tool's binary too, with the string code it calls.
inline void appendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace linkpeel::base

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_BASE_UTF8_H_
