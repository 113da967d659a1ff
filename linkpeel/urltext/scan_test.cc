// SPDX-License-Identifier: MIT
// The block-at-a-time scans against plain byte-at-a-time references, on
// random texts of every length up to past eight blocks with each byte that
// matters placed at every offset: a fault in a fast path (a lane, a mask, a
// block edge, a read past the end) shows here, where ordinary inputs miss it.
// The lengths reach well past 64 bytes, where the four-block short paths
// hand over to the long ones, so that a path taken one byte too far shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/scan/authority.h"
#include "linkpeel/urltext/internal/scan/copy.h"
#include "linkpeel/urltext/internal/scan/main_part.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/scan/plain.h"

namespace linkpeel::urltext::internal {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t kLongest = 136;

// The bytes the scans tell apart, and their neighbours on either side.
constexpr unsigned char kSpecialBytes[] = {
    '#', '?', '%',  0x00, 0x1F, 0x20, 0x7F, 0x80, 0xFF, '"',  '\\', '{',
    '*', '!', '[',  ']',  '$',  '&',  '+',  ';',  '<',  '=',  '>',  '@',
    'A', 'Z', 'a',  'z',  '0',  '9',  '^',  '`',  '|',  '}',  '~',  '_',
    '/', ':', '\'', '(',  ')',  ',',  '.',  '-',  0x01, 0x7E, 0xC3, 0x9F};

// A byte path mode leaves as written, spelled out apart from the table.
bool isPathLiteral(unsigned char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  const bool digit = c >= '0' && c <= '9';
  return letter || digit ||
         std::string_view("-._~$&+,/:;=@").find(static_cast<char>(c)) != npos;
}

struct NaiveMainPart {
  std::size_t hash = npos;
  std::size_t question = npos;
  bool controlByte = false;
  bool percent = false;
};

NaiveMainPart naiveMainPart(std::string_view text) {
  NaiveMainPart scan;
  scan.hash = text.find('#');
  const std::string_view before = text.substr(0, scan.hash);
  scan.question = before.find('?');
  scan.percent = before.find('%') != npos;
  for (char c : before) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) scan.controlByte = true;
  }
  return scan;
}

// How a visitor moves on from a special byte: past it, past an escape's
// three bytes, or stopping at the given special.
enum class Stride { kOne, kEscape, kStopAtThird };

std::vector<std::size_t> naiveVisits(std::string_view text, Stride stride,
                                     bool& finished) {
  std::vector<std::size_t> visits;
  finished = true;
  for (std::size_t i = 0; i < text.size();) {
    if (isPathLiteral(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    visits.push_back(i);
    if (stride == Stride::kStopAtThird && visits.size() == 3) {
      finished = false;
      return visits;
    }
    i += stride == Stride::kEscape && text[i] == '%' ? 3 : 1;
  }
  return visits;
}

template <class Scan>
std::vector<std::size_t> visits(Scan scan, std::string_view text, Stride stride,
                                bool& finished) {
  std::vector<std::size_t> seen;
  finished = scan(text, [&](std::size_t at) -> std::size_t {
    seen.push_back(at);
    if (stride == Stride::kStopAtThird && seen.size() == 3) return npos;
    return at + (stride == Stride::kEscape && text[at] == '%' ? 3 : 1);
  });
  return seen;
}

std::string shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return "\"" + out + "\" (" + std::to_string(text.size()) + " bytes)";
}

// A byte a host may not hold as written, spelled out apart from the table.
bool isRefusedInHost(unsigned char c) {
  return c < 0x21 || c == 0x7F ||
         (c < 0x80 &&
          std::string_view("#%/?@\\^`{|}").find(static_cast<char>(c)) != npos);
}

// A path's bytes, read plainly: what scanPathBytesPadded and
// scanPathBytesScalar must find.
PathBytes naivePathBytes(std::string_view text) {
  PathBytes found;
  const auto hex = [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  };
  const auto upperHex = [&](char c) {
    return hex(c) && !(c >= 'a' && c <= 'f');
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '%') {
      if (i + 2 >= text.size() || !hex(text[i + 1]) || !hex(text[i + 2])) {
        return PathBytes{0, false, false, true};
      }
      const auto value = static_cast<unsigned char>(
          std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      if (isPathLiteral(value) || !upperHex(text[i + 1]) ||
          !upperHex(text[i + 2])) {
        found.canonical = false;
      }
      ++found.escapes;
      i += 2;
    } else if (!isPathLiteral(byte)) {
      found.canonical = false;
      if (std::string_view("!'()*[]").find(static_cast<char>(byte)) == npos) {
        found.validEncoding = false;
      }
    }
  }
  return found;
}

void expectPathBytesAgree(std::string_view text, std::string_view inPadded) {
  const PathBytes naive = naivePathBytes(text);
  for (const PathBytes& found :
       {scanPathBytesPadded(inPadded), scanPathBytesScalar(text)}) {
    EXPECT_EQ(found.badEscape, naive.badEscape) << shown(text);
    if (naive.badEscape) continue;
    EXPECT_EQ(found.escapes, naive.escapes) << shown(text);
    EXPECT_EQ(found.canonical, naive.canonical) << shown(text);
    EXPECT_EQ(found.validEncoding, naive.validEncoding) << shown(text);
  }
  // Read from text itself: it reads nothing past the end.
  const bool kept = !naive.badEscape && naive.validEncoding;
  EXPECT_EQ(keepsWrittenPath(text), kept) << shown(text);
  EXPECT_EQ(keepsWrittenPathScalar(text), kept) << shown(text);
}

// Decoding the padded copy of text (padded holds text's bytes, with sixteen
// readable bytes after them) writes what decoding text itself writes, which
// is returned.
std::string expectPaddedDecodingAgrees(std::string_view text,
                                       std::string_view padded,
                                       const std::string& label) {
  std::string expected(text.size(), '\0');
  expected.resize(static_cast<std::size_t>(writeDecoded(expected.data(), text) -
                                           expected.data()));
  std::vector<char> out(text.size() + 16, '\0');
  const char* end = writeDecodedPadded(out.data(), padded);
  EXPECT_EQ(
      std::string_view(out.data(), static_cast<std::size_t>(end - out.data())),
      expected)
      << label;
  return expected;
}

// The scans of padded text read past its end: the padding holds the bytes
// they look for, so a lane that is not masked off shows.
void expectPaddedScansAgree(std::string_view text) {
  constexpr char kPadding[16] = {'/', '@', ':', '#', '%', 0x00, '\xff', '?',
                                 '{', ' ', '/', '@', ':', 0x7F, '[',    '"'};
  std::vector<char> padded(text.begin(), text.end());
  padded.insert(padded.end(), std::begin(kPadding), std::end(kPadding));
  const std::string_view inPadded(padded.data(), text.size());

  std::size_t firstRefused = npos;
  bool high = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    high = high || byte >= 0x80;
    if (isRefusedInHost(byte) && firstRefused == npos) firstRefused = i;
  }
  for (const HostBytes& found :
       {scanHostBytesPadded(inPadded), scanHostBytesScalar(text),
        scanHostBytesInside(text)}) {
    EXPECT_EQ(found.firstRefused, firstRefused) << shown(text);
    EXPECT_EQ(found.high, high) << shown(text);
  }

  const std::size_t end = std::min(text.find('/'), text.size());
  const std::string_view authority = text.substr(0, end);
  for (const AuthorityScan& found :
       {scanAuthorityPadded(inPadded), scanAuthorityScalar(text),
        scanAuthorityInside(text)}) {
    EXPECT_EQ(found.end, end) << shown(text);
    EXPECT_EQ(found.lastAt, authority.rfind('@')) << shown(text);
    EXPECT_EQ(found.lastColon, authority.rfind(':')) << shown(text);
  }

  std::size_t schemeBytes = 0;
  while (schemeBytes < text.size() && schemeBytes < 16 &&
         (std::isalnum(static_cast<unsigned char>(text[schemeBytes])) ||
          std::string_view("+-.").find(text[schemeBytes]) != npos)) {
    ++schemeBytes;
  }
  EXPECT_EQ(leadingSchemeBytesPadded(inPadded), schemeBytes) << shown(text);
  EXPECT_EQ(leadingSchemeBytesScalar(text), schemeBytes) << shown(text);

  for (std::size_t size : {text.size(), text.size() / 2}) {
    std::string expected(text);
    for (std::size_t i = 0; i < size; ++i) {
      if (expected[i] >= 'A' && expected[i] <= 'Z') expected[i] += 32;
    }
    std::vector<char> lowered = padded;
    lowerCaseInPadded(lowered.data(), size);
    EXPECT_EQ(std::string_view(lowered.data(), text.size()), expected)
        << shown(text) << ", " << size << " bytes";
    EXPECT_TRUE(std::equal(lowered.begin() + static_cast<long>(text.size()),
                           lowered.end(),
                           padded.begin() + static_cast<long>(text.size())))
        << shown(text) << ": the padding changed";
  }

  expectPathBytesAgree(text, inPadded);

  bool special = false;
  for (char c : text)
    special = special || !isPathLiteral(static_cast<unsigned char>(c));
  EXPECT_EQ(hasPathSpecialPadded(inPadded), special) << shown(text);
  EXPECT_EQ(hasPathSpecialScalar(text), special) << shown(text);
}

// What the main scan keeps of a short text, against the scans it spares,
// for parts starting at every offset.
void expectShortTextBitsAgree(std::string_view text) {
  const ShortTextBits bits = scanMainPart(text).bits;
#if defined(__SSE2__)
  EXPECT_EQ(bits.valid, text.size() >= 16 && text.size() <= 64) << shown(text);
#endif
  if (!bits.valid) return;
  for (std::size_t start = 0; start <= text.size(); ++start) {
    const AuthorityScan expected = scanAuthorityScalar(text.substr(start));
    const AuthorityScan found =
        scanAuthorityBits(bits, start, text.size() - start);
    EXPECT_EQ(found.end, expected.end) << shown(text) << " from " << start;
    EXPECT_EQ(found.lastAt, expected.lastAt)
        << shown(text) << " from " << start;
    EXPECT_EQ(found.lastColon, expected.lastColon)
        << shown(text) << " from " << start;
    for (std::size_t end :
         {start, start + 1, (start + text.size()) / 2, text.size()}) {
      if (end > text.size()) continue;
      const std::string_view part = text.substr(start, end - start);
      const HostBytes host = scanHostBytesBits(bits, start, part.size());
      const HostBytes expectedHost = scanHostBytesScalar(part);
      EXPECT_EQ(host.firstRefused, expectedHost.firstRefused)
          << shown(text) << " [" << start << ", " << end << ")";
      EXPECT_EQ(host.high, expectedHost.high)
          << shown(text) << " [" << start << ", " << end << ")";
      EXPECT_EQ(hasPathSpecialBits(bits, start, part.size()),
                hasPathSpecialScalar(part))
          << shown(text) << " [" << start << ", " << end << ")";
    }
  }
}

// What the parser's shortcut takes of a text, read from a copy padded as
// the parser pads it, against the portable scan.
void expectPlainScansAgree(std::string_view text) {
  if (text.size() < 16 || text.size() > kPlainTextMax) return;
  char copy[kPlainTextMax + 16];
  PlainScan<TextBits> plain;
  if (text.size() <= 64) {
    copyToZeroedBlocks<4>(copy, text);
    const PlainScan<std::uint64_t> shortScan =
        scanPlainPadded<4>(copy, text.size());
    plain = {shortScan.question, shortScan.slash, shortScan.colon,
             shortScan.notPlain};
    const PlainScan<std::uint64_t> expectedShort =
        scanPlainScalar<std::uint64_t>(text);
    EXPECT_EQ(shortScan.notPlain, expectedShort.notPlain) << shown(text);
  } else {
    copyToZeroedBlocks<8>(copy, text);
    plain = scanPlainPadded<8>(copy, text.size());
  }
  const PlainScan<TextBits> expected = scanPlainScalar(text);
  EXPECT_TRUE(plain.question == expected.question) << shown(text);
  EXPECT_TRUE(plain.slash == expected.slash) << shown(text);
  EXPECT_TRUE(plain.colon == expected.colon) << shown(text);
  EXPECT_TRUE(plain.notPlain == expected.notPlain) << shown(text);
}

// withBits: also the short-text bits for parts at every offset (costly, so
// left out where pairs of bytes multiply the texts).
void expectScansAgree(const std::vector<char>& bytes, bool withBits = true) {
  // The text fills its allocation exactly: a read past its end is a fault
  // the sanitizers see.
  const std::string_view text(bytes.data(), bytes.size());

  const NaiveMainPart naive = naiveMainPart(text);
  for (const MainPartScan& scan :
       {scanMainPart(text), scanMainPartScalar(text)}) {
    EXPECT_EQ(scan.hash, naive.hash) << shown(text);
    EXPECT_EQ(scan.controlByte, naive.controlByte) << shown(text);
    // Once a control byte fails the text, where the "?" is does not matter.
    if (!naive.controlByte) {
      EXPECT_EQ(scan.question, naive.question) << shown(text);
      EXPECT_EQ(scan.percent, naive.percent) << shown(text);
    }
  }

  std::size_t naiveCount = 0;
  for (char c : text)
    naiveCount += !isPathLiteral(static_cast<unsigned char>(c));
  EXPECT_EQ(countPathSpecials(text), naiveCount) << shown(text);
  EXPECT_EQ(countPathSpecialsScalar(text), naiveCount) << shown(text);

  for (Stride stride : {Stride::kOne, Stride::kEscape, Stride::kStopAtThird}) {
    bool naiveFinished = false, fastFinished = false, scalarFinished = false;
    const auto expected = naiveVisits(text, stride, naiveFinished);
    const auto fast =
        visits([](std::string_view t,
                  auto visit) { return visitPathSpecials(t, visit); },
               text, stride, fastFinished);
    const auto scalar =
        visits([](std::string_view t,
                  auto visit) { return visitPathSpecialsScalar(t, visit); },
               text, stride, scalarFinished);
    const int strideNumber = static_cast<int>(stride);
    EXPECT_EQ(fast, expected) << shown(text) << ", stride " << strideNumber;
    EXPECT_EQ(scalar, expected) << shown(text) << ", stride " << strideNumber;
    EXPECT_EQ(fastFinished, naiveFinished) << shown(text);
    EXPECT_EQ(scalarFinished, naiveFinished) << shown(text);
  }
  expectPaddedScansAgree(text);
  expectPlainScansAgree(text);
  if (withBits) expectShortTextBitsAgree(text);
}

// Texts of literal path bytes, the commonest case, to place bytes into.
std::vector<char> plainText(std::mt19937& random, std::size_t size) {
  constexpr std::string_view kPlain = "abcxyzABCXYZ0189-._~$&+,/:;=@";
  std::uniform_int_distribution<std::size_t> pick(0, kPlain.size() - 1);
  std::vector<char> text(size);
  for (char& c : text) c = kPlain[pick(random)];
  return text;
}

TEST(ScanTest, EachSpecialByteAtEveryOffset) {
  std::mt19937 random(20261220);
  for (std::size_t size = 0; size <= kLongest; ++size) {
    const std::vector<char> base = plainText(random, size);
    expectScansAgree(base);
    for (unsigned char special : kSpecialBytes) {
      for (std::size_t at = 0; at < size; ++at) {
        std::vector<char> text = base;
        text[at] = static_cast<char>(special);
        expectScansAgree(text);
      }
    }
    if (HasFailure()) return;  // one length's faults say enough
  }
}

// Pairs of bytes that interact: a "?" or a control byte before or after a
// "#", escapes running over a block's edge.
TEST(ScanTest, PairsOfSpecialBytesAtEveryOffset) {
  constexpr unsigned char kPairBytes[] = {'#', '?', '%', 0x00, 0x80};
  std::mt19937 random(7);
  for (std::size_t size = 0; size <= kLongest; ++size) {
    const std::vector<char> base = plainText(random, size);
    for (unsigned char first : kPairBytes) {
      for (unsigned char second : kPairBytes) {
        for (std::size_t i = 0; i < size; ++i) {
          // Neighbours, and the same lane of the next block.
          for (std::size_t j : {i + 1, i + 2, i + 3, i + 16}) {
            if (j >= size) continue;
            std::vector<char> text = base;
            text[i] = static_cast<char>(first);
            text[j] = static_cast<char>(second);
            expectScansAgree(text, false);
          }
        }
      }
    }
    if (HasFailure()) return;
  }
}

TEST(ScanTest, RandomBytes) {
  std::mt19937 random(12);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> special(
      0, std::size(kSpecialBytes) - 1);
  for (std::size_t size = 0; size <= kLongest; ++size) {
    for (int round = 0; round < 200; ++round) {
      std::vector<char> text = plainText(random, size);
      // From a few changed bytes to every byte random.
      const std::size_t changes = round % 8 == 0 ? size : round % 5;
      for (std::size_t k = 0; k < changes && size > 0; ++k) {
        const std::size_t at = static_cast<std::size_t>(byte(random)) % size;
        text[at] = static_cast<char>(
            round % 2 ? byte(random) : kSpecialBytes[special(random)]);
      }
      expectScansAgree(text);
    }
    if (HasFailure()) return;
  }
}

// Decoding a block at a time against the plain decoder, on texts where
// escapes (of any case) fall at every offset and next to each other.
TEST(ScanTest, BlockDecodingMatchesPlainDecoding) {
  std::mt19937 random(41);
  constexpr std::string_view kHex = "0123456789abcdefABCDEF";
  std::uniform_int_distribution<std::size_t> hex(0, kHex.size() - 1);
  std::uniform_int_distribution<int> coin(0, 3);
  for (std::size_t size = 0; size <= kLongest; ++size) {
    for (int round = 0; round < 300; ++round) {
      std::vector<char> text = plainText(random, size);
      for (std::size_t i = 0; i + 3 <= size; ++i) {
        if (coin(random) != 0) continue;
        text[i] = '%';
        text[i + 1] = kHex[hex(random)];
        text[i + 2] = kHex[hex(random)];
        i += 2;
      }
      const std::string_view view(text.data(), text.size());
      std::vector<char> padded = text;
      padded.insert(padded.end(), 16, '%');
      const std::string expected = expectPaddedDecodingAgrees(
          view, std::string_view(padded.data(), size), shown(view));
      expectPathBytesAgree(view, std::string_view(padded.data(), size));
      std::vector<char> inPlace = text;
      const char* inPlaceEnd = decodeInPlace(inPlace.data(), inPlace.size());
      EXPECT_EQ(std::string_view(
                    inPlace.data(),
                    static_cast<std::size_t>(inPlaceEnd - inPlace.data())),
                expected)
          << shown(view) << ", in place";
      // The copy a parse reads from: the text, then sixteen zero bytes.
      std::vector<char> copy(size + 16, 'x');
      copyToPadded(copy.data(), view);
      EXPECT_EQ(std::string_view(copy.data(), size), view);
      EXPECT_EQ(std::string_view(copy.data() + size, 16), std::string(16, '\0'))
          << shown(view);
    }
    if (HasFailure()) return;
  }
}

// What an escape stands for decides whether a path is canonical: each byte
// value, in upper- and lower-case hex, at every offset of a path that is
// canonical without it (escapes of high bytes beside literal ones).
TEST(ScanTest, EachEscapeInACanonicalPath) {
  constexpr std::string_view kCanonical = "ab%C3%A9/%E2%82%ACz-9.%7F~x%20";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t size : {std::size_t{31}, std::size_t{48}, std::size_t{70}}) {
    std::string base;
    while (base.size() < size) base += kCanonical;
    base.resize(size);
    // Not cut inside an escape.
    for (std::size_t i = size - 2; i < size; ++i) {
      if (base[i] == '%') base[i] = 'q';
    }
    for (int value = 0; value < 256; ++value) {
      for (bool lower : {false, true}) {
        char escape[3] = {'%', kHex[value >> 4], kHex[value & 15]};
        if (lower) {
          for (char& c : escape) c = static_cast<char>(std::tolower(c));
        }
        for (std::size_t at = 0; at + 3 <= size; ++at) {
          std::string text = base;
          text.replace(at, 3, escape, 3);
          // An escape written over may leave a "%" without its digits.
          std::vector<char> padded(text.begin(), text.end());
          padded.insert(padded.end(), 16, '%');
          expectPathBytesAgree(text, std::string_view(padded.data(), size));
        }
      }
      if (HasFailure()) return;
    }
  }
}

// Paths of thousands of blocks, where the count of escapes is kept a lane
// at a time and added up now and then.
TEST(ScanTest, LongPathsOfEscapes) {
  for (std::size_t size : {std::size_t{4079}, std::size_t{4080},
                           std::size_t{4097}, std::size_t{65536 + 7}}) {
    for (std::string_view unit : {"a%41/", "%C3%A9", "x", "%25%7e%5B"}) {
      std::string text;
      while (text.size() + unit.size() <= size) text += unit;
      text.append(size - text.size(), 'b');
      std::vector<char> padded(text.begin(), text.end());
      padded.insert(padded.end(), 16, '\0');
      expectPathBytesAgree(text, std::string_view(padded.data(), size));
      const std::string expected = expectPaddedDecodingAgrees(
          text, std::string_view(padded.data(), size),
          std::string(unit) + " x " + std::to_string(size));
      std::string inPlace = text;
      const char* end = decodeInPlace(inPlace.data(), size);
      EXPECT_EQ(std::string_view(inPlace.data(), static_cast<std::size_t>(
                                                     end - inPlace.data())),
                expected)
          << unit << " x " << size << ", in place";
      // One escape cut short at the end, and one in the middle.
      for (std::size_t at : {size - 1, size / 2}) {
        std::string cut = text;
        cut[at] = '%';
        if (at + 1 < size) cut[at + 1] = 'g';
        std::vector<char> cutPadded(cut.begin(), cut.end());
        cutPadded.insert(cutPadded.end(), 16, '0');
        expectPathBytesAgree(cut, std::string_view(cutPadded.data(), size));
      }
    }
  }
}

}  // namespace
}  // namespace linkpeel::urltext::internal
