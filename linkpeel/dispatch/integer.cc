// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/integer.h"

#include <limits>

namespace linkpeel::dispatch {
namespace {

constexpr IntegerError kSyntax{false};
constexpr IntegerError kRange{true};

// The value of a digit in any base up to 16, or 16 for a non-digit.
unsigned digitValue(char c) {
  if (c >= '0' && c <= '9') return unsigned(c - '0');
  const char lower = static_cast<char>(c | 0x20);
  if (lower >= 'a' && lower <= 'f') return unsigned(lower - 'a' + 10);
  return 16;
}

// The base a prefix selects and the prefix's length; a lone "0" is a digit.
struct Base {
  unsigned radix;
  std::size_t prefixLength;
};

Base baseOf(std::string_view digits) {
  if (digits.size() < 2 || digits[0] != '0') return {10, 0};
  switch (digits[1]) {
    case 'x':
    case 'X':
      return {16, 2};
    case 'b':
    case 'B':
      return {2, 2};
    case 'o':
    case 'O':
      return {8, 2};
    default:
      return {8, 1};
  }
}

}  // namespace

base::Result<std::int64_t, IntegerError> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const Base base = baseOf(text);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  bool sawDigit = false;
  bool misplacedUnderscore = false;
  // An underscore may follow a digit or the base prefix, and needs a digit
  // after it.
  bool underscoreMayFollow = base.prefixLength > 0;
  bool lastWasUnderscore = false;
  for (char c : text.substr(base.prefixLength)) {
    if (c == '_') {
      if (!underscoreMayFollow) misplacedUnderscore = true;
      underscoreMayFollow = false;
      lastWasUnderscore = true;
      continue;
    }
    const unsigned digit = digitValue(c);
    if (digit >= base.radix) return kSyntax;
    if (value > (kMax - digit) / base.radix) return kRange;
    value = value * base.radix + digit;
    sawDigit = true;
    underscoreMayFollow = true;
    lastWasUnderscore = false;
  }
  if (!sawDigit || misplacedUnderscore || lastWasUnderscore) return kSyntax;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  if (negative) {
    if (value > kLimit) return kRange;
    return value == kLimit ? std::numeric_limits<std::int64_t>::min()
                           : -static_cast<std::int64_t>(value);
  }
  if (value >= kLimit) return kRange;
  return static_cast<std::int64_t>(value);
}

}  // namespace linkpeel::dispatch
