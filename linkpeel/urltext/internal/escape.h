// SPDX-License-Identifier: MIT
// The one reading of "%hh": where an escape is complete and the byte it
// stands for. The parser, the decoder and the checks of a written path all
// read escapes through these, so they cannot disagree on one.
#ifndef LINKPEEL_URLTEXT_INTERNAL_ESCAPE_H_
#define LINKPEEL_URLTEXT_INTERNAL_ESCAPE_H_

#include <cstddef>
#include <string_view>

#include "linkpeel/urltext/internal/byte_class.h"

namespace linkpeel::urltext::internal {

// Whether the "%" at text[at] is followed by two hex digits.
constexpr bool isCompleteEscape(std::string_view text, std::size_t at) {
  return text.size() - at >= 3 && isHexDigit(text[at + 1]) &&
         isHexDigit(text[at + 2]);
}

// The value of each hex digit, indexed by its byte; 0 for other bytes. A
// load in place of hexValue's compares: long runs of escapes decode without
// a branch per digit.
struct HexValues {
  unsigned char value[256];
};
inline constexpr HexValues kHexValues = [] {
  HexValues table{};
  for (int c = 0; c < 256; ++c) {
    if (isHexDigit(static_cast<char>(c)))
      table.value[c] =
          static_cast<unsigned char>(hexValue(static_cast<char>(c)));
  }
  return table;
}();

// The byte the complete escape at text[at] stands for.
constexpr unsigned char escapedByte(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(
      kHexValues.value[static_cast<unsigned char>(text[at + 1])] << 4 |
      kHexValues.value[static_cast<unsigned char>(text[at + 2])]);
}

// Whether the complete escape at text[at] is written as the encoder writes
// escapes, in upper-case hex.
constexpr bool isUpperCaseEscape(std::string_view text, std::size_t at) {
  const auto upper = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  };
  return upper(text[at + 1]) && upper(text[at + 2]);
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_ESCAPE_H_
