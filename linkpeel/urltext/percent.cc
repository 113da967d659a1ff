// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/percent.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/scan/path.h"
#include "linkpeel/urltext/internal/scan/simd.h"

namespace linkpeel::urltext {
namespace {

using internal::escapedByte;
using internal::isCompleteEscape;

URLInnerError badEscape(std::string_view text, std::size_t at) {
  return {URLErrorKind::kBadEscape, std::string(text.substr(at, 3))};
}

// Escapes may stand for ASCII in neither a host nor a zone, except "%25";
// a zone may also spell a space and anything a host may hold as written.
bool escapeAllowedInHost(std::string_view text, std::size_t at, Mode mode) {
  const bool percentSign = text[at + 1] == '2' && text[at + 2] == '5';
  if (percentSign) return true;
  const unsigned char value = escapedByte(text, at);
  if (mode == Mode::kHost) return value >= 0x80;
  return value == 0x20 || !mustEncode(value, Mode::kHost);
}

Result<std::size_t, URLInnerError> countHostEscapes(std::string_view text,
                                                    Mode mode) {
  std::size_t escapes = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '%') {
      if (!isCompleteEscape(text, i) || !escapeAllowedInHost(text, i, mode)) {
        return badEscape(text, i);
      }
      ++escapes;
      i += 3;
      continue;
    }
    if (byte < 0x80 && internal::hasClass(byte, internal::kEncodeInHost)) {
      return URLInnerError{URLErrorKind::kBadHostCharacter,
                           std::string(1, static_cast<char>(byte))};
    }
    ++i;
  }
  return escapes;
}

std::size_t countBytesToEncode(std::string_view text, Mode mode) {
  if (mode == Mode::kPath) return internal::countPathSpecials(text);
  return internal::countWithClass(text, internal::encodeBit(mode));
}

char* writeEscape(char* out, unsigned char byte) {
  out[0] = '%';
  out[1] = base::kUpperHexDigits[byte >> 4];
  out[2] = base::kUpperHexDigits[byte & 15];
  return out + 3;
}

// Writes the encoding of text from out on; a path is copied in runs
// between the bytes it must encode.
void writeEncoded(char* out, std::string_view text, Mode mode) {
  if (mode == Mode::kPath) {
    std::size_t start = 0;
    internal::visitPathSpecials(text, [&](std::size_t at) {
      std::memcpy(out, text.data() + start, at - start);
      out =
          writeEscape(out + (at - start), static_cast<unsigned char>(text[at]));
      start = at + 1;
      return start;
    });
    std::memcpy(out, text.data() + start, text.size() - start);
    return;
  }
  const std::uint8_t bit = internal::encodeBit(mode);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (internal::hasClass(byte, bit)) {
      out = writeEscape(out, byte);
    } else {
      *out++ = c;
    }
  }
}

}  // namespace

bool mustEncode(unsigned char byte, Mode mode) {
  return internal::hasClass(byte, internal::encodeBit(mode));
}

namespace internal {

Result<std::size_t, URLInnerError> countEscapes(std::string_view text,
                                                Mode mode) {
  if (mode == Mode::kHost || mode == Mode::kZone) {
    return countHostEscapes(text, mode);
  }
  // Outside hosts only the escapes themselves are checked.
  std::size_t escapes = 0;
  std::size_t i = 0;
  while ((i = text.find('%', i)) != std::string_view::npos) {
    if (!isCompleteEscape(text, i)) return badEscape(text, i);
    ++escapes;
    i += 3;
  }
  return escapes;
}

char* writeDecoded(char* out, std::string_view text) {
  if (text.empty()) return out;  // its data may be null
  std::size_t start = 0;
  std::size_t i;
  while ((i = text.find('%', start)) != std::string_view::npos) {
    std::memcpy(out, text.data() + start, i - start);
    out += i - start;
    *out++ = static_cast<char>(escapedByte(text, i));
    start = i + 3;
  }
  // An empty view may have no data at all, which memcpy must not be given.
  if (start < text.size()) {
    std::memcpy(out, text.data() + start, text.size() - start);
  }
  return out + (text.size() - start);
}

#if defined(__SSE2__)
namespace {

// Moves size < 16 bytes from in down to out, out before in: every byte is
// read before any is written, so the ranges may overlap.
void moveShortDown(char* out, const char* in, std::size_t size) {
  if (size >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + size - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + size - 8, &tail, 8);
  } else if (size >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + size - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + size - 4, &tail, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) out[i] = in[i];
  }
}

// Decodes from in down to out once out is sixteen or more bytes behind:
// then a store of sixteen at out only reaches bytes already read, so each
// run before an escape is copied with one such store, whose bytes past the
// run the escape's byte and what follows write over, and every escape of a
// block is decoded from one load. Goes on while 32 bytes are left, so that
// every load stays inside the text; returns where it stopped.
const char* decodeBlocksBehind(char*& out, const char* in, const char* end) {
  while (end - in >= 32) {
    unsigned percent = simd::mask(simd::equals(simd::load(in), '%'));
    std::size_t from = 0;
    while (percent != 0) {
      const auto at = static_cast<std::size_t>(__builtin_ctz(percent));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), simd::load(in + from));
      out += at - from;
      *out++ = static_cast<char>(escapedByte(std::string_view(in + at, 3), 0));
      from = at + 3;
      percent = from < 16 ? percent & (~0u << from) : 0;
    }
    if (from < 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), simd::load(in + from));
      out += 16 - from;
      from = 16;
    }
    in += from;
  }
  return in;
}

// Copies size bytes from in to out sixteen at a time, writing up to
// fifteen bytes past out + size (at least sixteen when size is 0); each
// block is read before it is written, so out may lie sixteen or more bytes
// behind in.
inline void copyBlocks(char* out, const char* in, std::size_t size) {
  std::size_t k = 0;
  do {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), simd::load(in + k));
    k += 16;
  } while (k < size);
}

// Decodes 64 bytes at a time, their "%" found in one word: each run before
// an escape is copied a block at a time, as decodeBlocksBehind does. Goes
// on while 64 + slack bytes are left; a run reads up to fifteen bytes past
// the 64, which must be readable (slack 16, or padding after text). out
// either lies apart from the text or sixteen or more bytes behind in, and
// must have room for sixteen bytes past the decoding. Returns where it
// stopped.
const char* decodeChunks(char*& out, const char* in, const char* end,
                         std::size_t slack) {
  // Kept apart from the caller's, which the byte stores could alias.
  char* next = out;
  while (static_cast<std::size_t>(end - in) >= 64 + slack) {
    std::uint64_t percent = 0;
    for (unsigned k = 0; k < 4; ++k) {
      percent |=
          std::uint64_t{simd::mask(simd::equals(simd::load(in + 16 * k), '%'))}
          << (16 * k);
    }
    std::size_t from = 0;
    // An escape's digits are never "%", so each bit starts one.
    for (; percent != 0; percent &= percent - 1) {
      const auto at = static_cast<std::size_t>(__builtin_ctzll(percent));
      copyBlocks(next, in + from, at - from);
      next += at - from;
      *next++ = static_cast<char>(escapedByte(std::string_view(in + at, 3), 0));
      from = at + 3;
    }
    if (from < 64) {
      copyBlocks(next, in + from, 64 - from);
      next += 64 - from;
      from = 64;
    }
    in += from;
  }
  out = next;
  return in;
}

}  // namespace
#endif

char* decodeInPlace(char* text, std::size_t size) {
  if (size == 0) return text;
  char* const end = text + size;
  // Up to the first escape nothing moves.
  auto* percent = static_cast<char*>(std::memchr(text, '%', size));
  if (percent == nullptr) return end;
  const char* in = percent;
  char* out = percent;
  while (true) {
    // in is at a "%": its byte, then the literal run after it, moved down.
    *out++ = static_cast<char>(escapedByte(std::string_view(in, 3), 0));
    in += 3;
#if defined(__SSE2__)
    if (in - out >= 16) {
      in = decodeChunks(out, in, end, 16);
      in = decodeBlocksBehind(out, in, end);
    }
    // A block of sixteen is read whole before it is written; out is behind
    // in, so a store never reaches bytes not yet read.
    unsigned found = 0;
    while (end - in >= 16) {
      const __m128i block = simd::load(in);
      found = simd::mask(simd::equals(block, '%'));
      if (found != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
      out += 16;
      in += 16;
    }
    if (found != 0) {
      const auto run = static_cast<std::size_t>(__builtin_ctz(found));
      moveShortDown(out, in, run);
      out += run;
      in += run;
      continue;
    }
#endif
    while (in < end && *in != '%') *out++ = *in++;
    if (in == end) return out;
  }
}

// Reads a block of sixteen once and decodes every escape in it: each run of
// literal bytes before an escape is copied with one store of sixteen, whose
// bytes past the run the escape's byte and what follows write over. A load
// starts at a byte of text, so reads stay within the fifteen bytes after it.
char* writeDecodedPadded(char* out, std::string_view text) {
#if defined(__SSE2__)
  std::size_t i = static_cast<std::size_t>(
      decodeChunks(out, text.data(), text.data() + text.size(), 0) -
      text.data());
  while (i < text.size()) {
    const char* block = text.data() + i;
    const std::size_t end = std::min<std::size_t>(16, text.size() - i);
    unsigned percent = simd::mask(simd::equals(simd::load(block), '%')) &
                       simd::validBits(i, text.size());
    std::size_t from = 0;
    while (percent != 0) {
      const auto at = static_cast<std::size_t>(__builtin_ctz(percent));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       simd::load(block + from));
      out += at - from;
      *out++ = static_cast<char>(escapedByte(text, i + at));
      from = at + 3;
      // An escape's digits are never "%", so no bit is skipped.
      percent = from < 16 ? percent & (~0u << from) : 0;
    }
    if (from < end) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       simd::load(block + from));
      out += end - from;
      from = end;
    }
    i += from;
  }
  return out;
#else
  return writeDecoded(out, text);
#endif
}

bool decodesTo(std::string_view text, std::string_view decoded) {
  std::size_t j = 0;
  for (std::size_t i = 0; i < text.size(); ++j) {
    if (j == decoded.size()) return false;
    char byte = text[i];
    if (byte == '%') {
      if (!isCompleteEscape(text, i)) return false;
      byte = static_cast<char>(escapedByte(text, i));
      i += 3;
    } else {
      ++i;
    }
    if (byte != decoded[j]) return false;
  }
  return j == decoded.size();
}

}  // namespace internal

void appendPercentEncoded(std::string& out, std::string_view text, Mode mode) {
  const std::size_t toEncode = countBytesToEncode(text, mode);
  if (toEncode == 0) {
    out.append(text);
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + text.size() + 2 * toEncode);
  writeEncoded(out.data() + start, text, mode);
}

std::string percentEncode(std::string_view text, Mode mode) {
  const std::size_t toEncode = countBytesToEncode(text, mode);
  if (toEncode == 0) return std::string(text);
  std::string out(text.size() + 2 * toEncode, '\0');
  writeEncoded(out.data(), text, mode);
  return out;
}

Result<std::string, URLInnerError> percentDecode(std::string_view text,
                                                 Mode mode) {
  auto escapes = internal::countEscapes(text, mode);
  if (!escapes.ok()) return std::move(escapes).error();
  if (escapes.value() == 0) return std::string(text);
  std::string out(text.size() - 2 * escapes.value(), '\0');
  internal::writeDecoded(out.data(), text);
  return out;
}

namespace internal {

CodedText encodeView(std::string_view text, Mode mode) {
  const std::size_t toEncode = countBytesToEncode(text, mode);
  if (toEncode == 0) return CodedText::borrowed(text);
  std::string out(text.size() + 2 * toEncode, '\0');
  writeEncoded(out.data(), text, mode);
  return CodedText::owned(std::move(out));
}

Result<CodedText, URLInnerError> decodeView(std::string_view text, Mode mode) {
  auto escapes = internal::countEscapes(text, mode);
  if (!escapes.ok()) return std::move(escapes).error();
  if (escapes.value() == 0) return CodedText::borrowed(text);
  std::string out(text.size() - 2 * escapes.value(), '\0');
  internal::writeDecoded(out.data(), text);
  return CodedText::owned(std::move(out));
}

}  // namespace internal

}  // namespace linkpeel::urltext
