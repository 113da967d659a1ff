// SPDX-License-Identifier: MIT
// Hex digits, escapes and ASCII case for the fuzzers' own models of URLs,
// which must not borrow the library's tables: a fault there would agree
// with itself.
#ifndef LINKPEEL_FUZZ_TEXT_H_
#define LINKPEEL_FUZZ_TEXT_H_

#include <string>
#include <string_view>

namespace linkpeel::fuzz {

inline bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// The value of a hex digit, either case.
inline int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// The escape of a byte, "%" and two hex digits.
inline std::string escaped(unsigned char byte, bool lowerCase = false) {
  const char* hex = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  return {'%', hex[byte >> 4], hex[byte & 15]};
}

// The text with ASCII letters in lower case; other bytes as they are.
inline std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

}  // namespace linkpeel::fuzz

#endif  // LINKPEEL_FUZZ_TEXT_H_
