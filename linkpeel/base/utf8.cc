// SPDX-License-Identifier: MIT
#include "linkpeel/base/utf8.h"

#include <cstdint>
#include <cstring>

namespace linkpeel::base {
namespace {

// Decodes strict UTF-8 one character at a time and counts characters by the same steps. The lead
// byte picks the sequence length, the continuation bytes are checked against the end of the view
// before they are read, and range checks on the second byte reject what the bit pattern alone
// would let through. Counting skips over ASCII quickly and leaves the rest to the decoder.
bool isContinuation(std::string_view text, std::size_t at) {
  return at < text.size() &&
         (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

unsigned byteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

}  // namespace

DecodedChar decodeUTF8(std::string_view text, std::size_t pos) {
  const unsigned lead = byteAt(text, pos);
  // Only the lead is consumed on failure, so the bytes after it are tried afresh: E2 82 61 takes
  // three steps, the last a valid 'a'.
  const DecodedChar invalid{lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};
  if (lead < 0xC2) return invalid;  // a continuation byte, or overlong
  if (lead < 0xE0) {
    if (!isContinuation(text, pos + 1)) return invalid;
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    return {((lead & 0x1F) << 6) | (byteAt(text, pos + 1) & 0x3F), 2, true};
  }
  if (lead < 0xF0) {
    if (!isContinuation(text, pos + 1) || !isContinuation(text, pos + 2)) {
      return invalid;
    }
    const unsigned second = byteAt(text, pos + 1);
    if (lead == 0xE0 && second < 0xA0) return invalid;  // overlong
    if (lead == 0xED && second > 0x9F) return invalid;  // surrogate
    return {((lead & 0x0F) << 12) | ((second & 0x3F) << 6) |
                (byteAt(text, pos + 2) & 0x3F),
            3, true};
  }
  if (lead < 0xF5) {
    if (!isContinuation(text, pos + 1) || !isContinuation(text, pos + 2) ||
        !isContinuation(text, pos + 3)) {
      return invalid;
    }
    const unsigned second = byteAt(text, pos + 1);
    if (lead == 0xF0 && second < 0x90) return invalid;  // overlong
    // F4 90 80 80 would give 0x110000.
    if (lead == 0xF4 && second > 0x8F) return invalid;  // above U+10FFFF
    return {((lead & 0x07) << 18) | ((second & 0x3F) << 12) |
                ((byteAt(text, pos + 2) & 0x3F) << 6) |
                (byteAt(text, pos + 3) & 0x3F),
            4, true};
  }
  return invalid;
}

std::size_t countCodePoints(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Eight ASCII bytes at once: eight characters.
    if (text.size() - pos >= sizeof(std::uint64_t)) {
      std::uint64_t word;
      // memcpy allows any alignment, and the mask tests every byte's top bit, so byte order does
      // not matter.
      std::memcpy(&word, text.data() + pos, sizeof word);
      if ((word & 0x8080808080808080) == 0) {
        pos += sizeof word;
        count += sizeof word;
        continue;
      }
    }
    pos += byteAt(text, pos) < 0x80 ? 1 : decodeUTF8(text, pos).size;
    ++count;
  }
  return count;
}

}  // namespace linkpeel::base
