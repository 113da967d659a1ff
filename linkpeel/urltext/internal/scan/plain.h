// SPDX-License-Identifier: MIT
// The scan behind the parser's shortcut for the commonest shape of URL:
// where a text's "?", "/" and ":" are, and which of its bytes are not
// plain.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_PLAIN_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_PLAIN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/scan/bits.h"
#include "linkpeel/urltext/internal/scan/block_classes.h"
#include "linkpeel/urltext/internal/scan/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkpeel::urltext::internal {

// What the parser's shortcut for the commonest shape needs of a text of up
// to kPlainTextMax bytes: where its "?", "/" and ":" are, and where the
// bytes are that it leaves to the steps, the ones that are not plain:
// plain are the letters, digits and "-._~$&+,;=/:?".
// Bits is std::uint64_t for texts of up to 64 bytes, TextBits for longer.
constexpr std::size_t kPlainTextMax = 128;
template <class Bits>
struct PlainScan {
  Bits question = 0, slash = 0, colon = 0;
  Bits notPlain = 0;
};

// What path mode leaves literal but "@", which would begin user
// information, and "?", where the query begins.
constexpr bool isPlainByte(unsigned char byte) {
  return byte == '?' || (byte != '@' && !hasClass(byte, kEncodeInPath));
}

// The portable scan, which the fast one must match on every text.
template <class Bits = TextBits>
inline PlainScan<Bits> scanPlainScalar(std::string_view text) {
  PlainScan<Bits> scan;
  for (std::size_t i = 0; i < text.size() && i < 8 * sizeof(Bits); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const Bits bit = Bits{1} << i;
    if (byte == '?') scan.question |= bit;
    if (byte == '/') scan.slash |= bit;
    if (byte == ':') scan.colon |= bit;
    if (!isPlainByte(byte)) scan.notPlain |= bit;
  }
  return scan;
}

// The same a block at a time, for a text of n bytes (16 to 16 * kBlocks,
// kBlocks 4 or 8) at p followed by zero bytes up to p + 16 * (kBlocks + 1)
// (see copyToZeroedBlocks).
template <unsigned kBlocks, class Bits = std::conditional_t<
                                kBlocks <= 4, std::uint64_t, TextBits>>
inline PlainScan<Bits> scanPlainPadded(const char* p, std::size_t n) {
#if defined(__SSE2__)
  PlainScan<Bits> scan;
  Bits plain = 0;
  const auto gather = [](Bits& word, __m128i bits, unsigned k) {
    word |= Bits{simd::mask(bits)} << (16 * k);
  };
  // Unrolled, so that each mask moves by a fixed amount.
  LINKPEEL_UNROLL(8)
  for (unsigned k = 0; k < kBlocks; ++k) {
    const __m128i b = simd::load(p + 16 * k);
    gather(scan.question, simd::equals(b, '?'), k);
    gather(scan.slash, simd::equals(b, '/'), k);
    gather(scan.colon, simd::equals(b, ':'), k);
    gather(plain, simd::plainBytes(b), k);
  }
  scan.notPlain = ~plain & textBitRange(Bits{}, 0, n);
  return scan;
#else
  return scanPlainScalar<Bits>({p, n});
#endif
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_PLAIN_H_
