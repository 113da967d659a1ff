// SPDX-License-Identifier: MIT
// Scans of a path's bytes: the bytes path mode encodes, visited, counted or
// looked for; a path's escapes and how it may be written back; and the
// one-pass check that a written path may be kept as it stands. The visit
// and the count take sixteen bytes at a time, the escape scans 64; each
// ...Scalar form is the reference, a byte at a time. The ...Padded forms
// read up to fifteen bytes past the end of text, which must be readable
// (the parser's padded copy), and hasPathSpecialBits reads the bits of a
// short text (ShortTextBits); the others read nothing outside text.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_PATH_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_PATH_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/internal/scan/bits.h"
#include "linkpeel/urltext/internal/scan/block_classes.h"
#include "linkpeel/urltext/internal/scan/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkpeel::urltext::internal {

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
    unsigned specials = simd::pathSpecialMask(p + block);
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
    count += simd::popcount16(simd::pathSpecialMask(p + i));
  }
#endif
  return count + countWithClass(text.substr(i), kEncodeInPath);
}

// The portable count, which the fast one must match on every text.
inline std::size_t countPathSpecialsScalar(std::string_view text) {
  return countWithClass(text, kEncodeInPath);
}

// Whether any byte of text is one path mode does not leave literal.
inline bool hasPathSpecialScalar(std::string_view text) {
  for (char c : text) {
    if (hasClass(static_cast<unsigned char>(c), kEncodeInPath)) return true;
  }
  return false;
}

inline bool hasPathSpecialPadded(std::string_view text) {
#if defined(__SSE2__)
  bool found = false;
  simd::forEachPaddedBlock(text, [&](std::size_t, __m128i b, unsigned valid) {
    found = (simd::pathSpecialBits(b) & valid) != 0;
    return !found;
  });
  return found;
#else
  return hasPathSpecialScalar(text);
#endif
}

// What a path's bytes say about its escapes and how it is written back:
// the number of escapes; canonical when percent-encoding its decoding
// gives it back byte for byte (every literal byte is one path mode leaves
// as it is, every escape stands for a byte it encodes, in upper-case hex);
// validEncoding when every literal byte is one a kept written path may
// hold; badEscape when some "%" is not followed by two hex digits (the
// rest is then not filled in).
struct PathBytes {
  std::size_t escapes = 0;
  bool canonical = true;
  bool validEncoding = true;
  bool badEscape = false;
};

inline PathBytes scanPathBytesScalar(std::string_view text) {
  PathBytes found;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte != '%') {
      if (hasClass(byte, kEncodeInPath)) {
        found.canonical = false;
        found.validEncoding =
            found.validEncoding && hasClass(byte, kAllowedInEncodedPath);
      }
      ++i;
      continue;
    }
    if (!isCompleteEscape(text, i)) {
      found.badEscape = true;
      return found;
    }
    found.canonical = found.canonical &&
                      hasClass(escapedByte(text, i), kEncodeInPath) &&
                      isUpperCaseEscape(text, i);
    ++found.escapes;
    i += 3;
  }
  return found;
}

#if defined(__SSE2__)
namespace simd {
// What the digits of escapes that start in the block before need of a
// block: its hex digits (only those inside text, so that an escape cut
// off by the end is not complete), and, while the path may still be
// canonical, its lower-case hex letters and its digits "2" to "7" (see
// literalRowDigitBytes).
struct EscapeDigits {
  unsigned hex = 0, lower = 0, middle = 0;
};
inline EscapeDigits escapeDigits(__m128i b, unsigned valid, bool canonical) {
  EscapeDigits digits;
  digits.hex = mask(hexDigitBytes(b)) & valid;
  if (canonical) {
    digits.lower = mask(lowerHexLetterBytes(b));
    digits.middle = mask(literalRowDigitBytes(b));
  }
  return digits;
}
}  // namespace simd
#endif

// The same 64 bytes at a time; text must be followed by fifteen readable
// bytes. Every "%" is looked at where it stands: the two digits of an
// escape are never "%", so no "%" is taken for one. It keeps a loop of its
// own rather than forEachPaddedBlock's: escapes over the edge of a chunk
// read the block after it. What an escape stands for is read from the
// masks of its digits: only one whose first digit is "2" to "7" is looked
// at on its own, and only while the path may still be canonical; once a
// byte shows that a kept written path may not hold it, the chunks are only
// searched for escapes.
inline PathBytes scanPathBytesPadded(std::string_view text) {
#if defined(__SSE2__)
  PathBytes found;
  const std::size_t n = text.size();
  const char* const p = text.data();
  const auto digitsAt = [&](std::size_t at) {
    if (at >= n) return simd::EscapeDigits();
    return simd::escapeDigits(simd::load(p + at),
                              at + 16 <= n ? 0xFFFFu : simd::validBits(at, n),
                              found.canonical);
  };
  // Bytes other than escapes: whether the path may still be canonical, and
  // written back as it stands.
  const auto checkSpecials = [&](__m128i b, unsigned valid,
                                 __m128i percentBytes, unsigned percent) {
    if ((simd::mask(simd::ordinaryPathBytes(b, percentBytes)) & valid) ==
        valid) {
      return;
    }
    const unsigned specials = simd::pathSpecialBits(b) & valid & ~percent;
    if (specials == 0) return;
    found.canonical = false;
    // Beyond what path mode leaves literal, a kept path may hold these.
    if (specials & ~simd::mask(simd::specialWrittenPathBytes(b))) {
      found.validEncoding = false;
    }
  };
  // Whether escapes at the bits of percent (bit k for text[at + k]), whose
  // digits' masks start at the same byte, keep the path canonical: both
  // digits upper-case, and a first digit of "0", "1" or "8" to "F" stands
  // for a byte path mode encodes; only the others are looked up.
  const auto canonicalEscapes =
      [&](std::size_t at, std::uint64_t percent, std::uint64_t lowerNext1,
          std::uint64_t lowerNext2, std::uint64_t middleNext1) {
        if (percent & (lowerNext1 | lowerNext2)) return false;
        for (std::uint64_t left = percent & middleNext1; left != 0;
             left &= left - 1) {
          if (!hasClass(escapedByte(text, at + static_cast<std::size_t>(
                                                   __builtin_ctzll(left))),
                        kEncodeInPath)) {
            return false;
          }
        }
        return true;
      };
  // Four blocks at a time, their masks gathered into one word each, so
  // that the escapes of 64 bytes are checked at once. The last bytes are
  // read from a copy followed by zero bytes, which are neither "%" nor
  // digits, so that every chunk is read whole.
  for (std::size_t i = 0; i < n; i += 64) {
    const bool canonical = found.canonical;
    char last[64];
    const auto [chunk, valid] = chunk64At(p, n, i, last);
    std::uint64_t percent = 0, hex = 0, lower = 0, middle = 0;
    __m128i blocks[4], percentBytes[4];
    LINKPEEL_UNROLL(4)
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i b = simd::load(chunk + 16 * k);
      blocks[k] = b;
      percentBytes[k] = simd::equals(b, '%');
      percent |= simd::chunkBits(percentBytes[k], k);
      hex |= simd::chunkBits(simd::hexDigitBytes(b), k);
      if (canonical) {
        lower |= simd::chunkBits(simd::lowerHexLetterBytes(b), k);
        middle |= simd::chunkBits(simd::literalRowDigitBytes(b), k);
      }
    }
    if (found.validEncoding &&
        simd::mask(_mm_and_si128(
            _mm_and_si128(simd::ordinaryPathBytes(blocks[0], percentBytes[0]),
                          simd::ordinaryPathBytes(blocks[1], percentBytes[1])),
            _mm_and_si128(simd::ordinaryPathBytes(blocks[2], percentBytes[2]),
                          simd::ordinaryPathBytes(
                              blocks[3], percentBytes[3])))) != 0xFFFF) {
      for (unsigned k = 0; k < 4; ++k) {
        checkSpecials(blocks[k],
                      static_cast<unsigned>(valid >> (16 * k)) & 0xFFFF,
                      percentBytes[k],
                      static_cast<unsigned>(percent >> (16 * k)) & 0xFFFF);
      }
    }
    if (percent == 0) continue;
    // An escape at the end reads its digits from the block after.
    const simd::EscapeDigits after = digitsAt(i + 64);
    const std::uint64_t hexNext1 = hex >> 1 | std::uint64_t{after.hex} << 63;
    const std::uint64_t hexNext2 = hex >> 2 | std::uint64_t{after.hex} << 62;
    if (percent & ~(hexNext1 & hexNext2)) {
      found.badEscape = true;
      return found;
    }
    found.escapes += simd::popcount64(percent);
    if (found.canonical) {
      found.canonical = canonicalEscapes(
          i, percent, lower >> 1 | std::uint64_t{after.lower} << 63,
          lower >> 2 | std::uint64_t{after.lower} << 62,
          middle >> 1 | std::uint64_t{after.middle} << 63);
    }
  }
  return found;
#else
  return scanPathBytesScalar(text);
#endif
}

// Whether a path may be written back as it stands, in one pass that asks
// no more: every "%" begins an escape, and every other byte is one a kept
// written path may hold. That is what scanPathBytesScalar gives as
// validEncoding without a badEscape, without counting the escapes or
// looking at what they stand for.
inline bool keepsWrittenPathScalar(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '%') {
      if (!isCompleteEscape(text, i)) return false;
      i += 2;
    } else if (!hasClass(byte, kAllowedInEncodedPath)) {
      return false;
    }
  }
  return true;
}

// The same 64 bytes at a time, reading nothing outside text: the last
// bytes are read from a copy followed by zero bytes. The digits an escape
// needs are checked in the masks of its chunk, and for an escape at the
// end of a chunk in the masks of the next one.
inline bool keepsWrittenPath(std::string_view text) {
#if defined(__SSE2__)
  const std::size_t n = text.size();
  // Bits 1 and 2 past each "%" of the chunk before that fell outside it.
  std::uint64_t carried = 0;
  for (std::size_t i = 0; i < n; i += 64) {
    char last[64];
    const auto [chunk, valid] = chunk64At(text.data(), n, i, last);
    std::uint64_t percent = 0, hex = 0;
    __m128i blocks[4];
    __m128i common = _mm_set1_epi8(-1);
    LINKPEEL_UNROLL(4)
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i b = simd::load(chunk + 16 * k);
      const __m128i lowered = _mm_or_si128(b, _mm_set1_epi8(0x20));
      blocks[k] = b;
      common = _mm_and_si128(common, simd::commonWrittenPathBytes(b, lowered));
      percent |= simd::chunkBits(simd::equals(b, '%'), k);
      hex |= simd::chunkBits(simd::hexDigitBytes(b), k);
    }
    if (simd::mask(common) != 0xFFFF) {
      for (unsigned k = 0; k < 4; ++k) {
        const unsigned held = simd::mask(_mm_or_si128(
            simd::commonWrittenPathBytes(
                blocks[k], _mm_or_si128(blocks[k], _mm_set1_epi8(0x20))),
            simd::rareWrittenPathBytes(blocks[k])));
        const unsigned inside =
            static_cast<unsigned>(valid >> (16 * k)) & 0xFFFF;
        if ((held & inside) != inside) return false;
      }
    }
    const std::uint64_t digits = percent << 1 | percent << 2 | carried;
    if (digits & ~hex) return false;
    carried = percent >> 63 | percent >> 62;
  }
  return carried == 0;
#else
  return keepsWrittenPathScalar(text);
#endif
}

// The same from the bits of a short text, for its part of size bytes at
// offset.
inline bool hasPathSpecialBits(const ShortTextBits& bits, std::size_t offset,
                               std::size_t size) {
  return (bits.pathSpecial & bitRange(offset, offset + size)) != 0;
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_PATH_H_
