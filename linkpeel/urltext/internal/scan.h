// SPDX-License-Identifier: MIT
// Scans that look at every byte of a URL, sixteen bytes at a time where the
// processor has SSE2 (every x86-64 does), a byte at a time elsewhere.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"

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
}  // namespace simd
#endif

// What one pass over a URL finds before its first "#": where that "#" and
// the first "?" are, whether a byte below 0x20 or 0x7F comes first, and
// whether a "%" does. Once a control byte is found the text fails, and
// question and percent may then also count bytes after it.
// Where in a text of 16 to 64 bytes the bytes that the authority, host and
// path steps look for are (bit k for byte k), so that those steps are a
// few bit operations instead of scans of their own.
struct ShortTextBits {
  bool valid = false;
  std::uint64_t slash = 0, at = 0, colon = 0;
  std::uint64_t pathSpecial = 0;  // bytes path mode does not leave literal
  std::uint64_t hostRefused = 0;  // see scanHostBytes; high bytes included
  std::uint64_t high = 0;         // 0x80 and above
};

// Bits start to end - 1, for start <= end <= 64.
constexpr std::uint64_t bitRange(std::size_t start, std::size_t end) {
  if (start >= 64) return 0;
  const std::uint64_t below =
      end >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << end) - 1;
  return below & ~((std::uint64_t{1} << start) - 1);
}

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
  const __m128i low =
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
  return {mask(equals(bytes, '#')) >> skip, mask(equals(bytes, '?')) >> skip,
          mask(_mm_or_si128(low, equals(bytes, 0x7F))) >> skip,
          mask(equals(bytes, '%')) >> skip};
}
}  // namespace simd
#endif

#if defined(__SSE2__)
// Bit k is set when byte k of the sixteen at p is one that path mode does
// not leave literal ("%" included).
inline unsigned pathSpecialBits(__m128i b) {
  // Letters, digits and - . _ ~ $ & + , / : ; = @
  __m128i literal = _mm_or_si128(simd::inByteSpan(b, '+', ';'),
                                 simd::inByteSpan(b, '@', 'Z'));
  literal = _mm_or_si128(literal, simd::inByteSpan(b, 'a', 'z'));
  // "$" and "&" are 0x24 and 0x26: with bit 1 set, both are "&".
  literal = _mm_or_si128(literal,
                         simd::equals(_mm_or_si128(b, _mm_set1_epi8(2)), '&'));
  literal = _mm_or_si128(
      literal, _mm_or_si128(simd::equals(b, '='), simd::equals(b, '_')));
  literal = _mm_or_si128(literal, simd::equals(b, '~'));
  return ~simd::mask(literal) & 0xFFFF;
}
inline unsigned pathSpecialMask(const char* p) {
  return pathSpecialBits(simd::load(p));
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
    count += simd::popcount16(pathSpecialMask(p + i));
  }
#endif
  return count + countWithClass(text.substr(i), kEncodeInPath);
}

// The portable count, which the fast one must match on every text.
inline std::size_t countPathSpecialsScalar(std::string_view text) {
  return countWithClass(text, kEncodeInPath);
}

// ---- Scans of padded text. These may read up to fifteen bytes past the end
// of text, which must be readable memory (URLRecordBuilder::keepWhole pads
// the copy the parser reads); what lies there never changes their answer.

#if defined(__SSE2__)
namespace simd {
// Bits for the bytes of a block at p that still belong to text[at, size).
inline unsigned validBits(std::size_t at, std::size_t size) {
  return size - at >= 16 ? 0xFFFFu : (1u << (size - at)) - 1;
}
inline unsigned highestBit(unsigned mask) {
  return 31u - static_cast<unsigned>(__builtin_clz(mask));
}

// The loop of every scan of padded text: calls block(at, bytes, valid) for
// each block of sixteen bytes from the start of text, valid marking those
// inside it, until block returns false or text ends.
template <class Block>
inline void forEachPaddedBlock(std::string_view text, Block block) {
  for (std::size_t at = 0; at < text.size(); at += 16) {
    if (!block(at, load(text.data() + at), validBits(at, text.size()))) return;
  }
}
}  // namespace simd
#endif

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
    found = (pathSpecialBits(b) & valid) != 0;
    return !found;
  });
  return found;
#else
  return hasPathSpecialScalar(text);
#endif
}

// What a host's bytes hold: the first ASCII byte host mode encodes (which
// a host may not hold as written), and whether any byte is 0x80 or above.
struct HostBytes {
  std::size_t firstRefused = std::string_view::npos;
  bool high = false;
};

inline HostBytes scanHostBytesScalar(std::string_view host) {
  HostBytes found;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const auto byte = static_cast<unsigned char>(host[i]);
    if (byte >= 0x80) {
      found.high = true;
    } else if (hasClass(byte, kEncodeInHost) &&
               found.firstRefused == std::string_view::npos) {
      found.firstRefused = i;
    }
  }
  return found;
}

#if defined(__SSE2__)
namespace simd {
// The bytes of a block a host may not hold as written, 0x80 and above
// included (take high out again where they count apart).
inline unsigned hostRefusedBits(__m128i b) {
  // Signed: below "!" are the control bytes, the space and, negative, the
  // high bytes.
  __m128i refused = _mm_cmplt_epi8(b, _mm_set1_epi8(0x21));
  refused = _mm_or_si128(refused, inRange(b, '{', '}'));
  refused = _mm_or_si128(refused, inRange(b, '?', '@'));
  refused =
      _mm_or_si128(refused, _mm_or_si128(equals(b, 0x7F), equals(b, '#')));
  refused = _mm_or_si128(refused, _mm_or_si128(equals(b, '%'), equals(b, '/')));
  refused =
      _mm_or_si128(refused, _mm_or_si128(equals(b, '\\'), equals(b, '^')));
  refused = _mm_or_si128(refused, equals(b, '`'));
  return mask(refused);
}
}  // namespace simd
#endif

inline HostBytes scanHostBytesPadded(std::string_view host) {
#if defined(__SSE2__)
  HostBytes found;
  simd::forEachPaddedBlock(host, [&](std::size_t i, __m128i b, unsigned valid) {
    const unsigned high = simd::mask(b) & valid;
    const unsigned refusedBits = simd::hostRefusedBits(b) & valid & ~high;
    found.high = found.high || high != 0;
    if (refusedBits != 0 && found.firstRefused == std::string_view::npos) {
      found.firstRefused =
          i + static_cast<std::size_t>(__builtin_ctz(refusedBits));
    }
    return true;
  });
  return found;
#else
  return scanHostBytesScalar(host);
#endif
}

// Where the authority that starts text ends (its first "/", or the end of
// text), and its last "@" and last ":", when it has them.
struct AuthorityScan {
  std::size_t end = 0;
  std::size_t lastAt = std::string_view::npos;
  std::size_t lastColon = std::string_view::npos;
};

inline AuthorityScan scanAuthorityScalar(std::string_view text) {
  AuthorityScan scan;
  for (; scan.end < text.size() && text[scan.end] != '/'; ++scan.end) {
    if (text[scan.end] == '@') scan.lastAt = scan.end;
    if (text[scan.end] == ':') scan.lastColon = scan.end;
  }
  return scan;
}

inline AuthorityScan scanAuthorityPadded(std::string_view text) {
#if defined(__SSE2__)
  AuthorityScan scan;
  bool ended = false;
  simd::forEachPaddedBlock(text, [&](std::size_t i, __m128i b, unsigned valid) {
    const unsigned slash = simd::mask(simd::equals(b, '/')) & valid;
    unsigned at = simd::mask(simd::equals(b, '@')) & valid;
    unsigned colon = simd::mask(simd::equals(b, ':')) & valid;
    if (slash != 0) {
      const unsigned before = (slash & (0u - slash)) - 1;
      at &= before;
      colon &= before;
    }
    if (at != 0) scan.lastAt = i + simd::highestBit(at);
    if (colon != 0) scan.lastColon = i + simd::highestBit(colon);
    if (slash != 0) {
      scan.end = i + static_cast<std::size_t>(__builtin_ctz(slash));
      ended = true;
    }
    return !ended;
  });
  if (ended) return scan;
  scan.end = text.size();
  return scan;
#else
  return scanAuthorityScalar(text);
#endif
}

// The host and authority scans for a text that may end anywhere, not in
// the padded copy: whole blocks while sixteen bytes follow, the last
// sixteen bytes one at a time.
inline HostBytes scanHostBytesInside(std::string_view host) {
  if (host.size() <= 16) return scanHostBytesScalar(host);
  const std::size_t blocks = host.size() - 16;
  HostBytes found = scanHostBytesPadded(host.substr(0, blocks));
  const HostBytes tail = scanHostBytesScalar(host.substr(blocks));
  found.high = found.high || tail.high;
  if (found.firstRefused == std::string_view::npos &&
      tail.firstRefused != std::string_view::npos) {
    found.firstRefused = blocks + tail.firstRefused;
  }
  return found;
}

inline AuthorityScan scanAuthorityInside(std::string_view text) {
  if (text.size() <= 16) return scanAuthorityScalar(text);
  const std::size_t blocks = text.size() - 16;
  AuthorityScan scan = scanAuthorityPadded(text.substr(0, blocks));
  if (scan.end < blocks) return scan;  // ended at a "/"
  const AuthorityScan tail = scanAuthorityScalar(text.substr(blocks));
  scan.end = blocks + tail.end;
  if (tail.lastAt != std::string_view::npos) scan.lastAt = blocks + tail.lastAt;
  if (tail.lastColon != std::string_view::npos) {
    scan.lastColon = blocks + tail.lastColon;
  }
  return scan;
}

// The number of bytes at the start of text that may stand in a scheme
// (ASCII letters, digits, "+", "-", "."), counting no further than
// sixteen.
inline std::size_t leadingSchemeBytesScalar(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && i < 16 && isSchemeByte(text[i])) ++i;
  return i;
}

inline std::size_t leadingSchemeBytesPadded(std::string_view text) {
#if defined(__SSE2__)
  const __m128i b = simd::load(text.data());
  // "+", "-" and "." with the digits: "+,-./0-9" less "," and "/".
  __m128i allowed = simd::inRange(b, '+', '9');
  allowed = _mm_andnot_si128(
      _mm_or_si128(simd::equals(b, ','), simd::equals(b, '/')), allowed);
  allowed = _mm_or_si128(allowed, simd::inRange(b, 'A', 'Z'));
  allowed = _mm_or_si128(allowed, simd::inRange(b, 'a', 'z'));
  const unsigned stop =
      (~simd::mask(allowed) & simd::validBits(0, text.size())) |
      (text.size() < 16 ? 1u << text.size() : 0x10000u);
  return static_cast<std::size_t>(__builtin_ctz(stop));
#else
  return leadingSchemeBytesScalar(text);
#endif
}

// Lower-cases the ASCII letters of the size bytes at p, which must be
// followed by padding when size is below sixteen.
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
// canonical, its lower-case hex letters and its digits "2" to "7" (the
// first digit of an escape that stands for a byte from 0x20 to 0x7F, the
// only ones path mode may leave literal).
struct EscapeDigits {
  unsigned hex = 0, lower = 0, middle = 0;
};
// The hex digits of a block, either case.
inline __m128i hexDigitBytes(__m128i b) {
  return _mm_or_si128(
      inByteSpan(b, '0', '9'),
      inByteSpan(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'f'));
}
// A block's mask as bits 16k to 16k + 15 of a 64-byte chunk's mask.
inline std::uint64_t chunkBits(__m128i bits, unsigned k) {
  return std::uint64_t{mask(bits)} << (16 * k);
}
inline EscapeDigits escapeDigits(__m128i b, unsigned valid, bool canonical) {
  EscapeDigits digits;
  digits.hex = mask(hexDigitBytes(b)) & valid;
  if (canonical) {
    digits.lower = mask(inByteSpan(b, 'a', 'f'));
    digits.middle = mask(inByteSpan(b, '2', '7'));
  }
  return digits;
}

// The bytes of a block that are letters, digits, "+,-./:;" or "%": most
// bytes of most paths, which then need no closer look.
inline __m128i ordinaryPathBytes(__m128i b, __m128i percent) {
  return _mm_or_si128(
      _mm_or_si128(inByteSpan(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'z'),
                   inByteSpan(b, '+', ';')),
      percent);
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
    const unsigned specials = pathSpecialBits(b) & valid & ~percent;
    if (specials == 0) return;
    found.canonical = false;
    // Beyond what path mode leaves literal, a kept path may hold these.
    __m128i extra =
        _mm_or_si128(simd::equals(b, '!'), simd::inRange(b, '\'', '*'));
    extra = _mm_or_si128(
        extra, _mm_or_si128(simd::equals(b, '['), simd::equals(b, ']')));
    if (specials & ~simd::mask(extra)) found.validEncoding = false;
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
        lower |= simd::chunkBits(simd::inByteSpan(b, 'a', 'f'), k);
        middle |= simd::chunkBits(simd::inByteSpan(b, '2', '7'), k);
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
// written path may hold. That is what scanPathBytes gives as validEncoding
// without a badEscape, without counting the escapes or looking at what
// they stand for.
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

#if defined(__SSE2__)
namespace simd {
// Most bytes a kept written path holds: the letters, and "$" to ";" (which
// are "$%&'()*+,-./", the digits, ":" and ";"); lowered is b | 0x20.
inline __m128i commonWrittenPathBytes(__m128i b, __m128i lowered) {
  return _mm_or_si128(inByteSpan(lowered, 'a', 'z'), inByteSpan(b, '$', ';'));
}
// The others: "!", "=", "@", "[", "]", "_" and "~".
inline __m128i rareWrittenPathBytes(__m128i b) {
  __m128i found = _mm_or_si128(equals(b, '!'), equals(b, '='));
  found = _mm_or_si128(found, _mm_or_si128(equals(b, '@'), equals(b, '[')));
  // "]" and "_" are 0x5D and 0x5F: with bit 1 set, both are "_".
  found = _mm_or_si128(found, equals(_mm_or_si128(b, _mm_set1_epi8(2)), '_'));
  return _mm_or_si128(found, equals(b, '~'));
}
}  // namespace simd
#endif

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

// ---- The steps again, from the bits of a short text: part is the part of
// that text (or of its copy) starting at offset.

inline std::size_t highestBit64(std::uint64_t bits) {
  return 63u - static_cast<std::size_t>(__builtin_clzll(bits));
}

inline AuthorityScan scanAuthorityBits(const ShortTextBits& bits,
                                       std::size_t offset, std::size_t size) {
  AuthorityScan scan;
  const std::uint64_t slash = bits.slash & bitRange(offset, offset + size);
  const std::size_t end = slash != 0
                              ? static_cast<std::size_t>(__builtin_ctzll(slash))
                              : offset + size;
  scan.end = end - offset;
  const std::uint64_t inside = bitRange(offset, end);
  if (const std::uint64_t at = bits.at & inside) {
    scan.lastAt = highestBit64(at) - offset;
  }
  if (const std::uint64_t colon = bits.colon & inside) {
    scan.lastColon = highestBit64(colon) - offset;
  }
  return scan;
}

inline HostBytes scanHostBytesBits(const ShortTextBits& bits,
                                   std::size_t offset, std::size_t size) {
  HostBytes found;
  const std::uint64_t inside = bitRange(offset, offset + size);
  found.high = (bits.high & inside) != 0;
  if (const std::uint64_t refused = bits.hostRefused & ~bits.high & inside) {
    found.firstRefused =
        static_cast<std::size_t>(__builtin_ctzll(refused)) - offset;
  }
  return found;
}

inline bool hasPathSpecialBits(const ShortTextBits& bits, std::size_t offset,
                               std::size_t size) {
  return (bits.pathSpecial & bitRange(offset, offset + size)) != 0;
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

#if defined(__SSE2__)
namespace simd {
// The bytes host mode encodes that no other mask of the short scan holds:
// the space, "\\", "^", "`", "{", "|" and "}".
inline __m128i hostOnlyRefused(__m128i b) {
  __m128i found = _mm_or_si128(equals(b, ' '), inByteSpan(b, '{', '}'));
  // "\\" and "^" are 0x5C and 0x5E: with bit 1 set, both are "^".
  found = _mm_or_si128(found, equals(_mm_or_si128(b, _mm_set1_epi8(2)), '^'));
  return _mm_or_si128(found, equals(b, '`'));
}
// The bytes path mode encodes that host mode leaves as they are: "!", """,
// "'", "(", ")", "*", "<", ">", "[" and "]".
inline __m128i pathOnlySpecial(__m128i b) {
  __m128i found =
      _mm_or_si128(inByteSpan(b, '!', '"'), inByteSpan(b, '\'', '*'));
  // "<" and ">" are 0x3C and 0x3E: with bit 1 set, both are ">".
  found = _mm_or_si128(found, equals(_mm_or_si128(b, _mm_set1_epi8(2)), '>'));
  return _mm_or_si128(found, _mm_or_si128(equals(b, '['), equals(b, ']')));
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
    gather(control,
           _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(0x1F)), b),
                        simd::equals(b, 0x7F)),
           k);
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

constexpr bool isPlainByte(unsigned char byte) {
  return base::isASCIILetter(static_cast<char>(byte)) ||
         base::isASCIIDigit(static_cast<char>(byte)) ||
         std::string_view("-._~$&+,;=/:?").find(static_cast<char>(byte)) !=
             std::string_view::npos;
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

#if defined(__SSE2__)
namespace simd {
// The plain bytes of a block (see PlainScan).
inline __m128i plainBytes(__m128i b) {
  // Bytes two apart that differ only in bit 1 are tested as one.
  const __m128i two = _mm_set1_epi8(2);
  const __m128i orTwo = _mm_or_si128(b, two);
  __m128i plain = inByteSpan(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'z');
  plain =
      _mm_or_si128(plain, inByteSpan(b, '+', ';'));  // "+,-./", digits, ":;"
  plain = _mm_or_si128(plain, equals(orTwo, '?'));   // "=" and "?"
  plain = _mm_or_si128(plain, equals(orTwo, '&'));   // "$" and "&"
  return _mm_or_si128(plain, _mm_or_si128(equals(b, '_'), equals(b, '~')));
}
}  // namespace simd
#endif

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

// Sixteen bytes at a time; a text of sixteen bytes or more ends with one
// block that overlaps the one before, so that no byte is read outside it.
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
    __m128i found = _mm_or_si128(
        _mm_or_si128(
            _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes),
            simd::equals(bytes, 0x7F)),
        simd::equals(bytes, '#'));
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

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_H_
