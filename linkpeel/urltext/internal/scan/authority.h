// SPDX-License-Identifier: MIT
// Scans of the parts before the path: how many bytes at the start of a text
// may stand in a scheme, where an authority ends and where its last "@" and
// ":" are, and which bytes of a host it may not hold. Each comes in the
// forms its callers' memory allows, which the name's last word says:
//   Scalar  a byte at a time: the reference the others must match.
//   Padded  a block at a time from the start of text, reading up to fifteen
//           bytes past its end (sixteen for an empty scheme), which must be
//           readable, as the parser's copy is (URLRecordBuilder::kPadding);
//           what lies there never changes the answer.
//   Inside  whole blocks while sixteen bytes follow, the rest a byte at a
//           time: nothing outside text is read, for a text parsed where it
//           stands.
//   Bits    from what the scan of a short text kept (ShortTextBits), for
//           its part of size bytes at offset: no byte is read.
#ifndef LINKPEEL_URLTEXT_INTERNAL_SCAN_AUTHORITY_H_
#define LINKPEEL_URLTEXT_INTERNAL_SCAN_AUTHORITY_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/scan/bits.h"
#include "linkpeel/urltext/internal/scan/block_classes.h"
#include "linkpeel/urltext/internal/scan/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkpeel::urltext::internal {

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
  const unsigned allowed =
      simd::mask(simd::schemeBytes(simd::load(text.data())));
  const unsigned stop = (~allowed & simd::validBits(0, text.size())) |
                        (text.size() < 16 ? 1u << text.size() : 0x10000u);
  return static_cast<std::size_t>(__builtin_ctz(stop));
#else
  return leadingSchemeBytesScalar(text);
#endif
}

// The same from the bits of a short text.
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

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_SCAN_AUTHORITY_H_
