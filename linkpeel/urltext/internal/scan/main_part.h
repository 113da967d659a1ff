// SPDX-License-Identifier: MIT
// The one pass over a URL before the steps of the parser: where its first
// "#" and "?" are, whether a control byte or a "%" comes before the "#",
// and, for a short text, where the bytes the steps look for are.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_MAIN_PART_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_MAIN_PART_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/scan/bits.h"
#include "linkpeel/urltext/internal/scan/block_classes.h"
#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/internal/scan/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkpeel::urltext::internal {

// What one pass over a URL finds before its first "#": where that "#" and
// the first "?" are, whether a byte below 0x20 or 0x7F comes first, and
// whether a "%" does. Once a control byte is found the text fails, and
// question and percent may then also count bytes after it.
struct MainPartScan {
  std::size_t hash = std::string_view::npos;
  std::size_t question = std::string_view::npos;
  bool controlByte = false;
  bool percent = false;
  ShortTextBits bits;  // filled in for texts of 16 to 64 bytes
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
    scan.percent = scan.percent || byte == '%';
    if (base::isASCIIControl(byte)) {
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

#if defined(__SSE2__)
namespace simd {
// The bytes of the block at p that scanMainPart looks for; bit k stands
// for byte k. For a last block that overlaps bytes already scanned, skip
// drops the first skip bits.
struct MainPartBits {
  unsigned hash, question, control, percent;
};
inline MainPartBits mainPartBits(const char* p, unsigned skip) {
  const __m128i bytes = load(p);
  return {mask(equals(bytes, '#')) >> skip, mask(equals(bytes, '?')) >> skip,
          mask(controlBytes(bytes)) >> skip, mask(equals(bytes, '%')) >> skip};
}
}  // namespace simd
#endif

// The scan of a short text of n bytes (kShortTextMin to kShortTextMax) at
// p, which must be followed by zero bytes up to p + kShortScanBytes (see
// copyShortToPadded): four blocks from fixed places, their bits gathered
// into one word each, so that no branch depends on the length. It also
// keeps, for the later steps, where the bytes they look for are; what host
// and path mode encode is put together from the masks the scan needs
// anyway and the few bytes only one of them encodes.
inline MainPartScan scanShortMainPartPadded(const char* p, std::size_t n) {
#if defined(__SSE2__)
  MainPartScan scan;
  std::uint64_t hash = 0, question = 0, control = 0, percent = 0, slash = 0,
                at = 0, colon = 0, high = 0, hostOnly = 0, pathOnly = 0;
  const auto gather = [](std::uint64_t& word, __m128i bits, unsigned k) {
    word |= std::uint64_t{simd::mask(bits)} << (16 * k);
  };
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i b = simd::load(p + 16 * k);
    gather(hash, simd::equals(b, '#'), k);
    gather(question, simd::equals(b, '?'), k);
    gather(percent, simd::equals(b, '%'), k);
    gather(slash, simd::equals(b, '/'), k);
    gather(at, simd::equals(b, '@'), k);
    gather(colon, simd::equals(b, ':'), k);
    gather(control, simd::controlBytes(b), k);
    gather(high, b, k);
    gather(hostOnly, simd::hostOnlyRefused(b), k);
    gather(pathOnly, simd::pathOnlySpecial(b), k);
  }
  control &= bitRange(0, n);  // the zero bytes after the text
  ShortTextBits& kept = scan.bits;
  kept.valid = true;
  kept.slash = slash;
  kept.at = at;
  kept.colon = colon;
  kept.high = high;
  const std::uint64_t everywhere = control | high | hash | question | percent;
  kept.hostRefused = everywhere | hostOnly | slash | at;
  kept.pathSpecial = everywhere | hostOnly | pathOnly;
  if (hash != 0) {
    const std::uint64_t before = (hash & (0 - hash)) - 1;  // below the "#"
    question &= before;
    control &= before;
    percent &= before;
    scan.hash = static_cast<std::size_t>(__builtin_ctzll(hash));
  }
  if (question != 0) {
    scan.question = static_cast<std::size_t>(__builtin_ctzll(question));
  }
  scan.controlByte = control != 0;
  scan.percent = percent != 0;
  return scan;
#else
  return scanMainPartScalar({p, n});
#endif
}

// The scan of any text, reading nothing outside it: a short one in a
// padded copy, a longer one sixteen bytes at a time (64 at once where they
// hold nothing that counts), its last block moved back to end at the
// text's end.
inline MainPartScan scanMainPart(std::string_view text) {
#if defined(__SSE2__)
  const std::size_t n = text.size();
  if (n < kShortTextMin) return scanMainPartScalar(text);
  if (n <= kShortTextMax) {
    char copy[kShortScanBytes];
    copyShortToPadded(copy, text);
    return scanShortMainPartPadded(copy, n);
  }
  MainPartScan scan;
  // Most blocks hold nothing that changes the scan once a "%" and a "?"
  // are found: one mask of what still counts, for a block or for four,
  // says so.
  const auto counts = [&scan](const char* p) {
    const __m128i bytes = simd::load(p);
    __m128i found =
        _mm_or_si128(simd::controlBytes(bytes), simd::equals(bytes, '#'));
    if (!scan.percent) found = _mm_or_si128(found, simd::equals(bytes, '%'));
    if (scan.question == std::string_view::npos) {
      found = _mm_or_si128(found, simd::equals(bytes, '?'));
    }
    return found;
  };
  for (std::size_t i = 0; i < n; i += 16) {
    if (i + 64 <= n) {
      const char* p = text.data() + i;
      if (simd::mask(_mm_or_si128(
              _mm_or_si128(counts(p), counts(p + 16)),
              _mm_or_si128(counts(p + 32), counts(p + 48)))) == 0) {
        i += 48;
        continue;
      }
    }
    const std::size_t at = i + 16 <= n ? i : n - 16;
    if ((simd::mask(counts(text.data() + at)) >> (i - at)) == 0) continue;
    simd::MainPartBits bits =
        simd::mainPartBits(text.data() + at, static_cast<unsigned>(i - at));
    if (bits.hash != 0) {
      // bits below the "#"
      const unsigned before = (bits.hash & (0u - bits.hash)) - 1;
      bits.control &= before;
      bits.question &= before;
      bits.percent &= before;
      scan.hash = i + static_cast<std::size_t>(__builtin_ctz(bits.hash));
    }
    scan.percent = scan.percent || bits.percent != 0;
    if (bits.question != 0 && scan.question == std::string_view::npos) {
      scan.question =
          i + static_cast<std::size_t>(__builtin_ctz(bits.question));
    }
    if (bits.control != 0) {
      scan.controlByte = true;
      if (bits.hash == 0) scan.hash = text.find('#', i + 16);
      return scan;
    }
    if (bits.hash != 0) return scan;
  }
  return scan;
#else
  return scanMainPartScalar(text);
#endif
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_MAIN_PART_H_
