// SPDX-License-Identifier: MIT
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

// What one pass over a URL finds before its first "#": where that "#" and
// the first "?" are, and whether a byte below 0x20 or 0x7F comes first.
struct MainPartScan {
  std::size_t hash = std::string_view::npos;
  std::size_t question = std::string_view::npos;
  bool controlByte = false;
};

// Goes on with scan a byte at a time from text[i].
inline MainPartScan finishMainPartScan(std::string_view text, std::size_t i,
                                       MainPartScan scan) {
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '#') {
      scan.hash = i;
      return scan;
    }
    if (byte == '?' && scan.question == std::string_view::npos)
      scan.question = i;
    if (byte < 0x20 || byte == 0x7F) {
      scan.controlByte = true;
      scan.hash = text.find('#', i + 1);
      return scan;
    }
  }
  return scan;
}

// The portable scan, which the fast one must match on every text.
inline MainPartScan scanMainPartScalar(std::string_view text) {
  return finishMainPartScan(text, 0, MainPartScan());
}

inline MainPartScan scanMainPart(std::string_view text) {
  MainPartScan scan;
  std::size_t i = 0;
#if defined(__SSE2__)
  const char* p = text.data();
  const std::size_t n = text.size();
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = simd::load(p + i);
    const unsigned hash = simd::mask(simd::equals(bytes, '#'));
    const __m128i low =
        _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    unsigned control = simd::mask(_mm_or_si128(low, simd::equals(bytes, 0x7F)));
    unsigned question = simd::mask(simd::equals(bytes, '?'));
    if (hash != 0) {
      const unsigned before = (hash & (0u - hash)) - 1;  // bits below the "#"
      control &= before;
      question &= before;
      scan.hash = i + static_cast<std::size_t>(__builtin_ctz(hash));
    }
    if (question != 0 && scan.question == std::string_view::npos) {
      scan.question = i + static_cast<std::size_t>(__builtin_ctz(question));
    }
    if (control != 0) {
      scan.controlByte = true;
      if (hash == 0) scan.hash = text.find('#', i + 16);
      return scan;
    }
    if (hash != 0) return scan;
  }
#endif
  return finishMainPartScan(text, i, scan);
}

#if defined(__SSE2__)
// Bit k is set when byte k of the sixteen at p is one that path mode does
// not leave literal ("%" included).
inline unsigned pathSpecialMask(const char* p) {
  const __m128i b = simd::load(p);
  // Letters, digits and - . _ ~ $ & + , / : ; = @
  __m128i literal =
      _mm_or_si128(simd::inRange(b, '+', ';'), simd::inRange(b, '@', 'Z'));
  literal = _mm_or_si128(literal, simd::inRange(b, 'a', 'z'));
  literal = _mm_or_si128(
      literal, _mm_or_si128(simd::equals(b, '$'), simd::equals(b, '&')));
  literal = _mm_or_si128(
      literal, _mm_or_si128(simd::equals(b, '='), simd::equals(b, '_')));
  literal = _mm_or_si128(literal, simd::equals(b, '~'));
  return ~simd::mask(literal) & 0xFFFF;
}
#endif

// Goes on with visitPathSpecials a byte at a time from text[next].
template <class Visit>
bool finishPathSpecials(std::string_view text, std::size_t next, Visit visit) {
  while (next < text.size()) {
    if (!hasClass(static_cast<unsigned char>(text[next]), kEncodeInPath)) {
      ++next;
      continue;
    }
    next = visit(next);
    if (next == std::string_view::npos) return false;
  }
  return true;
}

// Calls visit(position) for each byte, left to right, that path mode does
// not leave literal. visit returns the position to go on from (past the
// byte, or past an escape), or npos to stop; returns false when it stopped.
// Each block of sixteen bytes is classified once, so sparse and dense texts
// alike cost little per byte.
template <class Visit>
bool visitPathSpecials(std::string_view text, Visit visit) {
  std::size_t next = 0;
#if defined(__SSE2__)
  constexpr std::size_t kStop = std::string_view::npos;
  const char* p = text.data();
  const std::size_t n = text.size();
  for (std::size_t block = 0; block + 16 <= n; block += 16) {
    if (next >= block + 16) continue;  // an escape reached past this block
    unsigned specials = pathSpecialMask(p + block);
    if (next > block) specials &= ~0u << (next - block);
    while (specials != 0) {
      next = visit(block + static_cast<std::size_t>(__builtin_ctz(specials)));
      if (next == kStop) return false;
      specials = next >= block + 16 ? 0 : specials & (~0u << (next - block));
    }
    if (next < block + 16) next = block + 16;
  }
#endif
  return finishPathSpecials(text, next, visit);
}

// The portable visit, which the fast one must match on every text.
template <class Visit>
bool visitPathSpecialsScalar(std::string_view text, Visit visit) {
  return finishPathSpecials(text, 0, visit);
}

// The number of bytes path mode does not leave literal.
inline std::size_t countPathSpecials(std::string_view text) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const char* p = text.data();
  for (; i + 16 <= text.size(); i += 16) {
    // Sixteen-bit popcount without the POPCNT instruction.
    unsigned mask = pathSpecialMask(p + i);
    mask = mask - ((mask >> 1) & 0x5555);
    mask = (mask & 0x3333) + ((mask >> 2) & 0x3333);
    mask = (mask + (mask >> 4)) & 0x0F0F;
    count += (mask + (mask >> 8)) & 0x1F;
  }
#endif
  return count + countWithClass(text.substr(i), kEncodeInPath);
}

// The portable count, which the fast one must match on every text.
inline std::size_t countPathSpecialsScalar(std::string_view text) {
  return countWithClass(text, kEncodeInPath);
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_H_
