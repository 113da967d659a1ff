// SPDX-License-Identifier: MIT
// The block predicates of the scans against the one byte table: every
// predicate, for every byte value, each byte in its own lane. They are
// written by hand as ranges and single bytes, so a byte dropped from one
// of them, or a class changed in the table and not in them, shows here
// and not only where a text happens to hold that byte.
#include "linkpeel/urltext/internal/scan/block_classes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "linkpeel/base/ascii.h"
#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/internal/scan/main_part.h"
#include "linkpeel/urltext/internal/scan/plain.h"

namespace linkpeel::urltext::internal {
namespace {

#if defined(__SSE2__)

bool inClass(unsigned char byte, std::uint8_t bits) {
  return hasClass(byte, bits);
}

// Whether an escape whose first digit is this byte may stand for a byte
// that path mode leaves literal: some byte of its row of sixteen is one.
bool startsLiteralRow(unsigned char digit) {
  if (!isHexDigit(static_cast<char>(digit))) return false;
  const unsigned row = 16 * hexValue(static_cast<char>(digit));
  if (row >= 256) return false;
  for (unsigned byte = row; byte < row + 16; ++byte) {
    if (!inClass(static_cast<unsigned char>(byte), kEncodeInPath)) return true;
  }
  return false;
}

// Every byte value once: block k holds the bytes 16k to 16k + 15.
const std::array<char, 256> kEveryByte = [] {
  std::array<char, 256> bytes{};
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  return bytes;
}();

__m128i blockOf(unsigned k) { return simd::load(kEveryByte.data() + 16 * k); }

// exact: the predicate holds the bytes of the class and no other; a part
// (a shortcut that lets the most common bytes through unlooked at) holds
// no byte outside the class.
enum class Fit { kExact, kPart };

struct Predicate {
  const char* name;
  unsigned (*block)(__m128i);
  bool (*member)(unsigned char);
  Fit fit = Fit::kExact;
};

const Predicate kPredicates[] = {
    {"pathSpecialBits", [](__m128i b) { return simd::pathSpecialBits(b); },
     [](unsigned char c) { return inClass(c, kEncodeInPath); }},
    {"hostRefusedBits", [](__m128i b) { return simd::hostRefusedBits(b); },
     [](unsigned char c) { return inClass(c, kEncodeInHost); }},
    {"controlBytes",
     [](__m128i b) { return simd::mask(simd::controlBytes(b)); },
     [](unsigned char c) { return base::isASCIIControl(c); }},
    {"schemeBytes", [](__m128i b) { return simd::mask(simd::schemeBytes(b)); },
     [](unsigned char c) { return isSchemeByte(static_cast<char>(c)); }},
    {"hexDigitBytes",
     [](__m128i b) { return simd::mask(simd::hexDigitBytes(b)); },
     [](unsigned char c) { return inClass(c, kHexDigit); }},
    {"lowerHexLetterBytes",
     [](__m128i b) { return simd::mask(simd::lowerHexLetterBytes(b)); },
     [](unsigned char c) {
       return inClass(c, kHexDigit) && !base::isASCIIDigit(c) &&
              c == (c | 0x20);
     }},
    {"literalRowDigitBytes",
     [](__m128i b) { return simd::mask(simd::literalRowDigitBytes(b)); },
     startsLiteralRow},
    {"ordinaryPathBytes",
     [](__m128i b) {
       return simd::mask(simd::ordinaryPathBytes(b, simd::equals(b, '%')));
     },
     [](unsigned char c) { return c == '%' || !inClass(c, kEncodeInPath); },
     Fit::kPart},
    {"commonWrittenPathBytes",
     [](__m128i b) {
       return simd::mask(simd::commonWrittenPathBytes(
           b, _mm_or_si128(b, _mm_set1_epi8(0x20))));
     },
     [](unsigned char c) { return inClass(c, kAllowedInEncodedPath); },
     Fit::kPart},
    {"commonWrittenPathBytes | rareWrittenPathBytes",
     [](__m128i b) {
       return simd::mask(
           _mm_or_si128(simd::commonWrittenPathBytes(
                            b, _mm_or_si128(b, _mm_set1_epi8(0x20))),
                        simd::rareWrittenPathBytes(b)));
     },
     [](unsigned char c) { return inClass(c, kAllowedInEncodedPath); }},
    {"specialWrittenPathBytes",
     [](__m128i b) { return simd::mask(simd::specialWrittenPathBytes(b)); },
     [](unsigned char c) {
       return c != '%' && inClass(c, kEncodeInPath) &&
              inClass(c, kAllowedInEncodedPath);
     }},
    {"hostOnlyRefused",
     [](__m128i b) { return simd::mask(simd::hostOnlyRefused(b)); },
     [](unsigned char c) {
       return inClass(c, kEncodeInHost) && c < 0x80 &&
              !base::isASCIIControl(c) &&
              std::string_view("#?%/@").find(static_cast<char>(c)) ==
                  std::string_view::npos;
     }},
    {"pathOnlySpecial",
     [](__m128i b) { return simd::mask(simd::pathOnlySpecial(b)); },
     [](unsigned char c) {
       return inClass(c, kEncodeInPath) && !inClass(c, kEncodeInHost);
     }},
    {"plainBytes", [](__m128i b) { return simd::mask(simd::plainBytes(b)); },
     isPlainByte},
};

TEST(BlockClasses, EachPredicateHoldsItsClassForEveryByte) {
  for (const Predicate& predicate : kPredicates) {
    for (unsigned k = 0; k < 16; ++k) {
      const unsigned bits = predicate.block(blockOf(k));
      for (unsigned lane = 0; lane < 16; ++lane) {
        const auto byte = static_cast<unsigned char>(16 * k + lane);
        const bool found = (bits >> lane & 1) != 0;
        const bool member = predicate.member(byte);
        if (predicate.fit == Fit::kExact) {
          EXPECT_EQ(found, member) << predicate.name << ", byte " << +byte;
        } else {
          EXPECT_TRUE(!found || member) << predicate.name << ", byte " << +byte;
        }
      }
    }
  }
}

// The short scan puts what host and path mode encode together from the
// masks it gathers anyway and the few bytes only one of them encodes; put
// together, they must be the table's classes.
TEST(BlockClasses, ShortScanKeepsTheClassesOfEveryByte) {
  for (unsigned from = 0; from < 256; from += kShortTextMax) {
    char copy[kShortScanBytes];
    copyShortToPadded(copy, {kEveryByte.data() + from, kShortTextMax});
    const ShortTextBits bits =
        scanShortMainPartPadded(copy, kShortTextMax).bits;
    ASSERT_TRUE(bits.valid);
    for (unsigned k = 0; k < kShortTextMax; ++k) {
      const auto byte = static_cast<unsigned char>(from + k);
      EXPECT_EQ((bits.pathSpecial >> k & 1) != 0, inClass(byte, kEncodeInPath))
          << "byte " << +byte;
      EXPECT_EQ((bits.hostRefused >> k & 1) != 0, inClass(byte, kEncodeInHost))
          << "byte " << +byte;
      EXPECT_EQ((bits.high >> k & 1) != 0, byte >= 0x80) << "byte " << +byte;
    }
  }
}

#endif  // __SSE2__

}  // namespace
}  // namespace linkpeel::urltext::internal
