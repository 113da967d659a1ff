// SPDX-License-Identifier: MIT
#include "linkpeel/base/quote.h"

#include <algorithm>

#include "linkpeel/base/ascii.h"
#include "linkpeel/base/internal/printable.h"
#include "linkpeel/base/utf8.h"

namespace linkpeel::base {
namespace {

// Writes the highest digit first and keeps leading zeros: 0x1f with two digits gives '1' at shift
// 4, then 'f' at shift 0. Bits above the requested digits are dropped, so the caller must ask for
// enough.
void appendHex(std::string& out, char32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kLowerHexDigits[(value >> shift) & 15];
  }
}

// The letter of a control character's short escape, or 0 when it has none.
char shortEscape(char32_t c) {
  switch (c) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    default:
      return 0;
  }
}

void appendEscaped(std::string& out, char32_t c) {
  if (const char letter = shortEscape(c)) {
    out += '\\';
    out += letter;
  } else if (c < 0x20) {
    out += "\\x";
    appendHex(out, c, 2);
  } else if (c < 0x10000) {
    out += "\\u";
    appendHex(out, c, 4);
  } else {
    out += "\\U";
    appendHex(out, c, 8);
  }
}

// Printable ASCII other than the quote and the backslash.
bool isPlainASCII(char c) {
  return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
}

}  // namespace

bool isPrintable(char32_t c) {
  if (c < 0x80) return !isASCIIControl(static_cast<unsigned char>(c));
  const auto* begin = internal::kPrintableRanges;
  const auto* end = begin + internal::kPrintableRangeCount;
  // Finds the first range that starts after c, so only the one before it can hold c. With ranges
  // 10-20 and 30-40, 25 finds the second, and the first ends at 20, so the answer is false. This
  // needs the table sorted and disjoint.
  const auto* after = std::upper_bound(
      begin, end, c, [](char32_t value, const internal::CodePointRange& range) {
        return value < range.first;
      });
  return after != begin && c <= (after - 1)->last;
}

// Appends to what out already holds; bytes must not point into out, whose memory may move as it
// grows.
void appendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  for (std::size_t pos = 0; pos < bytes.size();) {
    // A run of printable ASCII that needs no backslash, most of any text,
    // goes in one piece.
    std::size_t end = pos;
    while (end < bytes.size() && isPlainASCII(bytes[end])) ++end;
    if (end > pos) {
      out.append(bytes.data() + pos, end - pos);
      pos = end;
      continue;
    }
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    if (byte < 0x80 && !isASCIIControl(byte)) {
      if (byte == '"' || byte == '\\') out += '\\';
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const DecodedChar c = decodeUTF8(bytes, pos);
    if (!c.valid) {
      out += "\\x";
      appendHex(out, byte, 2);
    } else if (isPrintable(c.codePoint)) {
      out.append(bytes, pos, c.size);
    } else {
      appendEscaped(out, c.codePoint);
    }
    pos += c.size;
  }
  out += '"';
}

std::string quoteText(std::string_view bytes) {
  std::string out;
  // Enough for text without escapes and its two quotation marks; escapes make the string grow
  // further.
  out.reserve(bytes.size() + 2);
  appendQuoted(out, bytes);
  return out;
}

}  // namespace linkpeel::base
