// Scans that look at every byte of a URL, sixteen bytes at a time where the
// processor has SSE2 (every x86-64 does), a byte at a time elsewhere.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_H_

#include <cstddef>
#include <string_view>

#include "linkpeel/urltext/internal/byte_class.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkpeel::urltext::internal {

#if defined(__SSE2__)
namespace simd {

inline __m128i load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i equals(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}
// first <= byte <= last, for 0 < first <= last < 0x80 (signed compares
// leave bytes 0x80 to 0xFF outside).
inline __m128i inRange(__m128i bytes, char first, char last) {
  return _mm_and_si128(
      _mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(first - 1))),
      _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(last + 1))));
}
inline unsigned mask(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

}  // namespace simd
#endif

// Whether any byte is below 0x20 or is 0x7F.
inline bool hasControlByte(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
#if defined(__SSE2__)
  for (; n >= 16; p += 16, n -= 16) {
    const __m128i bytes = simd::load(p);
    const __m128i low =
        _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    if (simd::mask(_mm_or_si128(low, simd::equals(bytes, 0x7F))) != 0)
      return true;
  }
#endif
  for (; n > 0; ++p, --n) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// The position of the first byte from `from` on that path mode does not
// leave literal ("%" included), or text.size().
inline std::size_t findPathSpecial(std::string_view text, std::size_t from) {
  const char* p = text.data();
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i b = simd::load(p + i);
    // Letters, digits and - . _ ~ $ & + , / : ; = @
    __m128i literal =
        _mm_or_si128(simd::inRange(b, '+', ';'), simd::inRange(b, '@', 'Z'));
    literal = _mm_or_si128(literal, simd::inRange(b, 'a', 'z'));
    literal = _mm_or_si128(
        literal, _mm_or_si128(simd::equals(b, '$'), simd::equals(b, '&')));
    literal = _mm_or_si128(
        literal, _mm_or_si128(simd::equals(b, '='), simd::equals(b, '_')));
    literal = _mm_or_si128(literal, simd::equals(b, '~'));
    const unsigned special = ~simd::mask(literal) & 0xFFFF;
    if (special != 0)
      return i + static_cast<std::size_t>(__builtin_ctz(special));
  }
#endif
  for (; i < text.size(); ++i) {
    if (hasClass(static_cast<unsigned char>(p[i]), kEncodeInPath)) return i;
  }
  return i;
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_H_
