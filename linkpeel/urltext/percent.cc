// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/percent.h"

#include <algorithm>
#include <cstring>

#include "linkpeel/urltext/internal/byte_class.h"
#include "linkpeel/urltext/internal/escape.h"
#include "linkpeel/urltext/internal/percent_coding.h"
#include "linkpeel/urltext/internal/scan.h"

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

char* decodeInPlace(char* text, std::size_t size) {
  if (size == 0) return text;
  const char* in = text;
  const char* const end = text + size;
  char* out = text;
  while (const void* found =
             std::memchr(in, '%', static_cast<std::size_t>(end - in))) {
    const auto* percent = static_cast<const char*>(found);
    const auto run = static_cast<std::size_t>(percent - in);
    std::memmove(out, in, run);  // out never passes in
    out += run;
    *out++ = static_cast<char>(escapedByte(std::string_view(percent, 3), 0));
    in = percent + 3;
  }
  std::memmove(out, in, static_cast<std::size_t>(end - in));
  return out + (end - in);
}

// Copies whole blocks up to the next "%" (the bytes after it are written
// over), so the cost is per block and per escape rather than per run.
char* writeDecodedPadded(char* out, std::string_view text) {
#if defined(__SSE2__)
  std::size_t i = 0;
  while (i < text.size()) {
    const __m128i block = simd::load(text.data() + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
    const unsigned percent =
        simd::mask(simd::equals(block, '%')) & simd::validBits(i, text.size());
    if (percent == 0) {
      const std::size_t copied = std::min<std::size_t>(16, text.size() - i);
      out += copied;
      i += copied;
      continue;
    }
    const auto literal = static_cast<std::size_t>(__builtin_ctz(percent));
    out += literal;
    i += literal;
    *out++ = static_cast<char>(escapedByte(text, i));
    i += 3;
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
