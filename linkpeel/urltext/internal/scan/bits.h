// SPDX-License-Identifier: MIT
// Words with a bit for each byte of a text (bit k for byte k): ranges of
// them, their lowest and highest bits, and what the scan of a short text
// keeps in them for the steps after it.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_BITS_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_BITS_H_

#include <cstddef>
#include <cstdint>

namespace linkpeel::urltext::internal {

// Where in a text of 16 to 64 bytes the bytes that the authority, host and
// path steps look for are (bit k for byte k), so that those steps are a
// few bit operations instead of scans of their own (the ...Bits scans).
// valid: the short scan filled it in.
struct ShortTextBits {
  bool valid = false;
  std::uint64_t slash = 0, at = 0, colon = 0;
  std::uint64_t pathSpecial = 0;  // kEncodeInPath
  std::uint64_t hostRefused = 0;  // kEncodeInHost, high bytes included
  std::uint64_t high = 0;         // 0x80 and above
};

// Bits start to end - 1, for start <= end <= 64.
constexpr std::uint64_t bitRange(std::size_t start, std::size_t end) {
  if (start >= 64) return 0;
  const std::uint64_t below =
      end >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << end) - 1;
  return below & ~((std::uint64_t{1} << start) - 1);
}

// The highest bit set, of bits that are not all zero.
inline std::size_t highestBit64(std::uint64_t bits) {
  return 63u - static_cast<std::size_t>(__builtin_clzll(bits));
}

// Bit k for byte k of a text of up to 128 bytes.
__extension__ typedef unsigned __int128 TextBits;

// Bits start to end - 1, for start <= end <= 64 or 128 as the word holds.
constexpr std::uint64_t textBitRange(std::uint64_t, std::size_t start,
                                     std::size_t end) {
  return bitRange(start, end);
}
constexpr TextBits textBitRange(TextBits, std::size_t start, std::size_t end) {
  const auto below = [](std::size_t k) {
    return k >= 128 ? ~TextBits{0} : (TextBits{1} << k) - 1;
  };
  return below(end) & ~below(start);
}
// The lowest and the highest bit set, of bits that are not all zero.
inline std::size_t lowestBit(std::uint64_t bits) {
  return static_cast<std::size_t>(__builtin_ctzll(bits));
}
inline std::size_t highestBit(std::uint64_t bits) { return highestBit64(bits); }
inline std::size_t lowestBit(TextBits bits) {
  const auto low = static_cast<std::uint64_t>(bits);
  return low != 0 ? static_cast<std::size_t>(__builtin_ctzll(low))
                  : 64 + static_cast<std::size_t>(__builtin_ctzll(
                             static_cast<std::uint64_t>(bits >> 64)));
}
inline std::size_t highestBit(TextBits bits) {
  const auto high = static_cast<std::uint64_t>(bits >> 64);
  return high != 0 ? 64 + highestBit64(high)
                   : highestBit64(static_cast<std::uint64_t>(bits));
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_BITS_H_
