// SPDX-License-Identifier: MIT
// Which bytes of a block of sixteen are in the classes the scans look for:
// the classes of byte_class.h, and a few of their unions and parts, each in
// a handful of SSE2 compares. SSE2 has no byte shuffle to look a table up
// sixteen lanes at once, so each set is written out as ranges and single
// bytes; block_classes_test.cc holds each to the table (or to the scalar
// rule named beside it) for every byte.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_BLOCK_CLASSES_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_BLOCK_CLASSES_H_

#include "linkpeel/urltext/internal/scan/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkpeel::urltext::internal {

#if defined(__SSE2__)
namespace simd {

// Bit k is set when byte k of block b is one that path mode does not leave
// literal ("%" included): kEncodeInPath.
inline unsigned pathSpecialBits(__m128i b) {
  // Letters, digits and - . _ ~ $ & + , / : ; = @
  __m128i literal =
      _mm_or_si128(inByteSpan(b, '+', ';'), inByteSpan(b, '@', 'Z'));
  literal = _mm_or_si128(literal, inByteSpan(b, 'a', 'z'));
  // "$" and "&" are 0x24 and 0x26: with bit 1 set, both are "&".
  literal =
      _mm_or_si128(literal, equals(_mm_or_si128(b, _mm_set1_epi8(2)), '&'));
  literal = _mm_or_si128(literal, _mm_or_si128(equals(b, '='), equals(b, '_')));
  literal = _mm_or_si128(literal, equals(b, '~'));
  return ~mask(literal) & 0xFFFF;
}
inline unsigned pathSpecialMask(const char* p) {
  return pathSpecialBits(load(p));
}

// The bytes of a block a host may not hold as written: kEncodeInHost, which
// includes 0x80 and above (take high out again where they count apart).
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

// The bytes below 0x20 and 0x7F (base::isASCIIControl): those a main part
// may not hold.
inline __m128i controlBytes(__m128i b) {
  return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(0x1F)), b),
                      equals(b, 0x7F));
}

// The bytes a scheme may hold (isSchemeByte): letters, digits, "+", "-" and
// ".".
inline __m128i schemeBytes(__m128i b) {
  // "+", "-" and "." with the digits: "+,-./0-9" less "," and "/".
  __m128i allowed = inRange(b, '+', '9');
  allowed =
      _mm_andnot_si128(_mm_or_si128(equals(b, ','), equals(b, '/')), allowed);
  allowed = _mm_or_si128(allowed, inRange(b, 'A', 'Z'));
  return _mm_or_si128(allowed, inRange(b, 'a', 'z'));
}

// The hex digits of a block, either case: kHexDigit.
inline __m128i hexDigitBytes(__m128i b) {
  return _mm_or_si128(
      inByteSpan(b, '0', '9'),
      inByteSpan(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'f'));
}
// The lower-case hex letters, which an escape the encoder writes never
// holds.
inline __m128i lowerHexLetterBytes(__m128i b) {
  return inByteSpan(b, 'a', 'f');
}
// The digits "2" to "7": an escape whose first digit is another stands for
// a byte of a row that path mode encodes whole (0x00 to 0x1F, 0x80 to
// 0xFF), so only these may stand for a byte it leaves literal.
inline __m128i literalRowDigitBytes(__m128i b) {
  return inByteSpan(b, '2', '7');
}

// The bytes of a block that are letters, digits, "+,-./:;" or "%": most
// bytes of most paths, which then need no closer look. Only ever a part of
// what path mode leaves literal, with "%": a byte left out here costs a
// closer look, never a wrong answer.
inline __m128i ordinaryPathBytes(__m128i b, __m128i percent) {
  return _mm_or_si128(
      _mm_or_si128(inByteSpan(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'z'),
                   inByteSpan(b, '+', ';')),
      percent);
}

// Most bytes a kept written path holds: the letters, and "$" to ";" (which
// are "$%&'()*+,-./", the digits, ":" and ";"); lowered is b | 0x20.
// Together with rareWrittenPathBytes: kAllowedInEncodedPath.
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
// The bytes path mode encodes that a kept written path may yet hold, "%"
// aside: "!", "'", "(", ")", "*", "[" and "]".
inline __m128i specialWrittenPathBytes(__m128i b) {
  const __m128i found = _mm_or_si128(equals(b, '!'), inRange(b, '\'', '*'));
  return _mm_or_si128(found, _mm_or_si128(equals(b, '['), equals(b, ']')));
}

// The bytes host mode encodes that no other mask of the short scan holds
// (its control, high, "#", "?", "%", "/" and "@"): the space, "\\", "^",
// "`", "{", "|" and "}".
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

// The plain bytes of a block (isPlainByte).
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

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_BLOCK_CLASSES_H_
