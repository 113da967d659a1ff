// SPDX-License-Identifier: MIT
// The ASCII classes and hex digits that the URL library, the quoting of
// messages and the terminal output all use, written once. Bytes are
// unsigned char or char; nothing here depends on the locale.
//
//   base::isASCIIControl(0x7F);   // true: DEL counts as a control
//   base::kUpperHexDigits[0xA];   // 'A'
#ifndef LINKPEEL_BASE_ASCII_H_
#define LINKPEEL_BASE_ASCII_H_

#if __cplusplus < 202002L
#error "linkpeel::base needs C++20 (-std=c++20)"
#else

namespace linkpeel::base {

/// The hex digit of each value 0 to 15, in lower case.
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";
/// The hex digit of each value 0 to 15, in upper case.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

/// A C0 control (below 0x20) or DEL.
constexpr bool isASCIIControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}
/// The same for a char.
constexpr bool isASCIIControl(char c) {
  return isASCIIControl(static_cast<unsigned char>(c));
}

/// A to Z or a to z.
constexpr bool isASCIILetter(char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

/// 0 to 9.
constexpr bool isASCIIDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace linkpeel::base

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_BASE_ASCII_H_
