// SPDX-License-Identifier: MIT
// One 256-entry table that classifies every byte for every component, so
// each check in the parser and the serialiser is a single lookup.
#ifndef LINKPEEL_URLTEXT_INTERNAL_BYTE_CLASS_H_
#define LINKPEEL_URLTEXT_INTERNAL_BYTE_CLASS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/kinds.h"

namespace linkpeel::urltext::internal {

enum ByteClass : std::uint8_t {
  kEncodeInPath = 1 << 0,
  kEncodeInHost = 1 << 1,  // host and zone alike
  kEncodeInUserInfo = 1 << 2,
  kEncodeInFragment = 1 << 3,
  kAllowedInUserInfo = 1 << 4,     // may stand as written in user information
  kAllowedInEncodedPath = 1 << 5,  // may stand in a written path that is kept
  kHexDigit = 1 << 6,
};

constexpr std::uint8_t encodeBit(Mode mode) {
  switch (mode) {
    case Mode::kPath:
      return kEncodeInPath;
    case Mode::kHost:
    case Mode::kZone:
      return kEncodeInHost;
    case Mode::kUserInfo:
      return kEncodeInUserInfo;
    case Mode::kFragment:
      return kEncodeInFragment;
  }
  return kEncodeInPath;
}

// The ASCII punctuation, space and DEL: which modes encode each, whether user
// information may hold it as written. Letters, digits and "-._~" are literal
// everywhere; control bytes and bytes 0x80 to 0xFF are encoded everywhere.
struct PunctuationRow {
  char byte;
  bool path, host, userInfo, fragment;  // true: encoded
  bool allowedInUserInfo;
};
inline constexpr PunctuationRow kPunctuation[] = {
    {' ', true, true, true, true, false},
    {'!', true, false, true, false, true},
    {'"', true, false, true, true, false},
    {'#', true, true, true, true, false},
    {'$', false, false, false, false, true},
    {'%', true, true, true, true, true},
    {'&', false, false, false, false, true},
    {'\'', true, false, true, true, true},
    {'(', true, false, true, false, true},
    {')', true, false, true, false, true},
    {'*', true, false, true, false, true},
    {'+', false, false, false, false, true},
    {',', false, false, false, false, true},
    {'/', false, true, true, false, false},
    {':', false, false, true, false, true},
    {';', false, false, false, false, true},
    {'<', true, false, true, true, false},
    {'=', false, false, false, false, true},
    {'>', true, false, true, true, false},
    {'?', true, true, true, false, false},
    {'@', false, true, true, false, true},
    {'[', true, false, true, true, false},
    {'\\', true, true, true, true, false},
    {']', true, false, true, true, false},
    {'^', true, true, true, true, false},
    {'`', true, true, true, true, false},
    {'{', true, true, true, true, false},
    {'|', true, true, true, true, false},
    {'}', true, true, true, true, false},
};

constexpr std::array<std::uint8_t, 256> makeByteClass() {
  std::array<std::uint8_t, 256> table{};
  constexpr std::uint8_t kEncodeEverywhere =
      kEncodeInPath | kEncodeInHost | kEncodeInUserInfo | kEncodeInFragment;
  for (int b = 0; b < 256; ++b) {
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    const bool digit = b >= '0' && b <= '9';
    const bool unreserved =
        letter || digit || b == '-' || b == '.' || b == '_' || b == '~';
    table[b] =
        unreserved ? std::uint8_t{kAllowedInUserInfo} : kEncodeEverywhere;
    if (digit || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F')) {
      table[b] |= kHexDigit;
    }
  }
  for (const PunctuationRow& row : kPunctuation) {
    std::uint8_t bits = 0;
    if (row.path) bits |= kEncodeInPath;
    if (row.host) bits |= kEncodeInHost;
    if (row.userInfo) bits |= kEncodeInUserInfo;
    if (row.fragment) bits |= kEncodeInFragment;
    if (row.allowedInUserInfo) bits |= kAllowedInUserInfo;
    table[static_cast<unsigned char>(row.byte)] = bits;
  }
  // A kept written path may hold what path mode leaves literal, and these.
  for (int b = 0; b < 256; ++b) {
    if (!(table[b] & kEncodeInPath)) table[b] |= kAllowedInEncodedPath;
  }
  for (char c : std::string_view("!'()*[]%")) {
    table[static_cast<unsigned char>(c)] |= kAllowedInEncodedPath;
  }
  return table;
}

inline constexpr std::array<std::uint8_t, 256> kByteClass = makeByteClass();

constexpr bool hasClass(unsigned char byte, std::uint8_t bits) {
  return (kByteClass[byte] & bits) != 0;
}

// Whether every byte of text is in one of the classes in bits.
constexpr bool allHaveClass(std::string_view text, std::uint8_t bits) {
  for (char c : text) {
    if (!hasClass(static_cast<unsigned char>(c), bits)) return false;
  }
  return true;
}

// The number of bytes of text in one of the classes in bits.
constexpr std::size_t countWithClass(std::string_view text, std::uint8_t bits) {
  std::size_t count = 0;
  for (char c : text) count += hasClass(static_cast<unsigned char>(c), bits);
  return count;
}

constexpr bool isHexDigit(char c) {
  return hasClass(static_cast<unsigned char>(c), kHexDigit);
}

// The value of a hex digit; only for isHexDigit(c).
constexpr unsigned hexValue(char c) {
  return c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
}

// A byte a scheme may hold: an ASCII letter, a digit, "+", "-" or "."; its
// first byte must be a letter.
constexpr bool isSchemeByte(char c) {
  return base::isASCIILetter(c) || base::isASCIIDigit(c) || c == '+' ||
         c == '-' || c == '.';
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_BYTE_CLASS_H_
