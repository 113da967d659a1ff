// SPDX-License-Identifier: MIT
// Copies of a text for the block scans: followed by zero bytes, so that
// whole blocks may be read past the text's end, and lower-casing a scheme
// where it stands in such a copy.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_COPY_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_COPY_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "linkpeel/urltext/internal/scan/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkpeel::urltext::internal {

// Lower-cases the ASCII letters of the size bytes at p. When size is
// sixteen or less, the sixteen bytes at p must be readable and writable:
// the fast form writes those past size back as they were.
inline void lowerCaseInPaddedScalar(char* p, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] >= 'A' && p[i] <= 'Z') p[i] = static_cast<char>(p[i] + 32);
  }
}

inline void lowerCaseInPadded(char* p, std::size_t size) {
#if defined(__SSE2__)
  if (size > 16) return lowerCaseInPaddedScalar(p, size);
  const __m128i b = simd::load(p);
  const __m128i index =
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i inside =
      _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(size)));
  const __m128i upper = _mm_and_si128(simd::inRange(b, 'A', 'Z'), inside);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm_or_si128(b, _mm_and_si128(upper, _mm_set1_epi8(0x20))));
#else
  lowerCaseInPaddedScalar(p, size);
#endif
}

// Copies text to out and zeroes the sixteen bytes after it; short texts
// (most URLs) a block at a time, reading nothing outside text.
inline void copyToPadded(char* out, std::string_view text) {
#if defined(__SSE2__)
  const std::size_t n = text.size();
  if (n >= 16 && n <= 64) {
    // Four blocks, the later ones moved back to end at the text's end.
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = 16 * k < n - 16 ? 16 * k : n - 16;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                       simd::load(text.data() + at));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_setzero_si128());
    return;
  }
#endif
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  std::memset(out + text.size(), 0, 16);
}

// Short texts (most URLs) are scanned in a copy that is followed by zero
// bytes up to kShortScanBytes, so that the scan reads four whole blocks
// from fixed places, whatever the length.
constexpr std::size_t kShortTextMin = 16;
constexpr std::size_t kShortTextMax = 64;
constexpr std::size_t kShortScanBytes = kShortTextMax + 16;

// Copies a text of 16 to 16 * kBlocks bytes to out, followed by zero bytes
// up to 16 * (kBlocks + 1), reading nothing outside text.
template <std::size_t kBlocks>
inline void copyToZeroedBlocks(char* out, std::string_view text) {
#if defined(__SSE2__)
  const std::size_t n = text.size();
  for (std::size_t at = 0; at < 16 * (kBlocks + 1); at += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_setzero_si128());
  }
  // Whole blocks, the later ones moved back to end at the text's end.
  for (std::size_t k = 0; k < kBlocks; ++k) {
    const std::size_t at = 16 * k < n - 16 ? 16 * k : n - 16;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                     simd::load(text.data() + at));
  }
#else
  std::memset(out, 0, 16 * (kBlocks + 1));
  std::memcpy(out, text.data(), text.size());
#endif
}

// Copies a text of kShortTextMin to kShortTextMax bytes to out, followed by
// zero bytes up to kShortScanBytes.
inline void copyShortToPadded(char* out, std::string_view text) {
  copyToZeroedBlocks<kShortTextMax / 16>(out, text);
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_COPY_H_
