// SPDX-License-Identifier: MIT
// The SSE2 primitives every block scan shares: loads, compares and masks of
// sixteen bytes, the loops over a padded text a block at a time and over a
// text 64 bytes at a time, and the unroll pragma of those loops.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_SIMD_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_SIMD_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The loop that follows, unrolled: fully with clang, up to n times with gcc.
#define LINKPEEL_UNROLL_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define LINKPEEL_UNROLL(n) LINKPEEL_UNROLL_PRAGMA(unroll)
#elif defined(__GNUC__)
#define LINKPEEL_UNROLL(n) LINKPEEL_UNROLL_PRAGMA(GCC unroll n)
#else
#define LINKPEEL_UNROLL(n)
#endif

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
// first <= byte <= last, for any bytes, in two instructions: moved by
// 0x80 - first, the span starts at -128 for a signed compare.
inline __m128i inByteSpan(__m128i bytes, char first, char last) {
  const __m128i moved = _mm_add_epi8(
      bytes, _mm_set1_epi8(static_cast<char>(0x80 - static_cast<int>(first))));
  return _mm_cmplt_epi8(
      moved, _mm_set1_epi8(static_cast<char>(-128 + (last - first) + 1)));
}
inline unsigned mask(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

// The number of bits set in a sixteen-bit mask, without the POPCNT
// instruction that SSE2 alone does not promise.
inline unsigned popcount16(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555);
  mask = (mask & 0x3333) + ((mask >> 2) & 0x3333);
  mask = (mask + (mask >> 4)) & 0x0F0F;
  return (mask + (mask >> 8)) & 0x1F;
}

// The same for 64 bits.
inline unsigned popcount64(std::uint64_t bits) {
  bits = bits - ((bits >> 1) & 0x5555555555555555u);
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((bits * 0x0101010101010101u) >> 56);
}

// Bits for the bytes of a block at p that still belong to text[at, size).
inline unsigned validBits(std::size_t at, std::size_t size) {
  return size - at >= 16 ? 0xFFFFu : (1u << (size - at)) - 1;
}
inline unsigned highestBit(unsigned mask) {
  return 31u - static_cast<unsigned>(__builtin_clz(mask));
}

// The loop of every scan of padded text: calls block(at, bytes, valid) for
// each block of sixteen bytes from the start of text, valid marking those
// inside it, until block returns false or text ends. It reads up to
// fifteen bytes past the end of text, which must be readable.
template <class Block>
inline void forEachPaddedBlock(std::string_view text, Block block) {
  for (std::size_t at = 0; at < text.size(); at += 16) {
    if (!block(at, load(text.data() + at), validBits(at, text.size()))) return;
  }
}
// A block's mask as bits 16k to 16k + 15 of a 64-byte chunk's mask.
inline std::uint64_t chunkBits(__m128i bits, unsigned k) {
  return std::uint64_t{mask(bits)} << (16 * k);
}
}  // namespace simd
#endif

// The 64 bytes of a text of n bytes at p from offset at, read whole: in
// place while 64 follow, else from last, filled with the rest of the text
// followed by zero bytes. valid has a bit set for each byte of the text.
struct Chunk64 {
  const char* bytes;
  std::uint64_t valid;
};
inline Chunk64 chunk64At(const char* p, std::size_t n, std::size_t at,
                         char (&last)[64]) {
  if (n - at >= 64) return {p + at, ~std::uint64_t{0}};
  std::memset(last, 0, sizeof last);
  std::memcpy(last, p + at, n - at);
  return {last, (std::uint64_t{1} << (n - at)) - 1};
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_SIMD_H_
