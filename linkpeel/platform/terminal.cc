// SPDX-License-Identifier: MIT
#include "linkpeel/platform/terminal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "linkpeel/base/ascii.h"
#include "linkpeel/base/default_ignorable.h"
#include "linkpeel/base/utf8.h"

namespace linkpeel::platform {
namespace {

using base::kLowerHexDigits;

unsigned byteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

bool isC0OrDelete(unsigned byte) {
  return base::isASCIIControl(static_cast<unsigned char>(byte)) && byte != '\n';
}

// Alone, 0x80 to 0x9F are the 8-bit C1 controls of a terminal that is not
// in UTF-8 mode: 0x9B starts a control sequence as ESC [ does.
bool isEightBitControl(unsigned byte) { return byte - 0x80 < 0x20; }

// The characters shown as escapes on every terminal: the C1 controls, and
// the characters that are drawn as nothing (the default-ignorable ones, the
// bidirectional formatting characters among them), with which a URL can
// display as another one.
bool isHiddenCharacter(char32_t c) {
  return c <= 0x9f || base::isDefaultIgnorable(c);
}

// Whether a byte of a character after its first is 0x80 to 0x9F; the first
// byte of one of two or more bytes is 0xC2 or above.
bool holdsEightBitControl(std::string_view character) {
  for (std::size_t i = 1; i < character.size(); ++i)
    if (isEightBitControl(byteAt(character, i))) return true;
  return false;
}

// One step through a text: a byte or a whole character, and how a terminal
// is shown it.
struct Step {
  enum class Shown {
    kAsItIs,
    kByteEscape,       // \r, \x1b, and \x9b for a byte that is no UTF-8
    kCodePointEscape,  // \u009b, \u200b, \U000e0041
  };
  Shown shown;
  std::size_t size;
  char32_t value;  // the byte, or the character
};

Step stepAt(std::string_view text, std::size_t at, Charset charset) {
  const unsigned lead = byteAt(text, at);
  if (lead < 0x80) {
    const bool control = isC0OrDelete(lead);
    return {control ? Step::Shown::kByteEscape : Step::Shown::kAsItIs, 1, lead};
  }
  // Overlong forms, surrogates, values above U+10FFFF and cut-off sequences
  // are no characters, and each of their bytes stands alone.
  const base::DecodedChar decoded = base::decodeUTF8(text, at);
  if (!decoded.valid)
    return {isEightBitControl(lead) ? Step::Shown::kByteEscape
                                    : Step::Shown::kAsItIs,
            1, lead};
  if (isHiddenCharacter(decoded.codePoint))
    return {Step::Shown::kCodePointEscape, decoded.size, decoded.codePoint};
  // A terminal outside UTF-8 takes each byte of the character for one of
  // its own: the lead byte goes as it is, and the next steps show the
  // others, as they show bytes that are no UTF-8.
  if (charset == Charset::kEightBit &&
      holdsEightBitControl(text.substr(at, decoded.size)))
    return {Step::Shown::kAsItIs, 1, lead};
  return {Step::Shown::kAsItIs, decoded.size, decoded.codePoint};
}

void appendByteEscape(std::string& out, unsigned byte) {
  switch (byte) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out += "\\x";
      out += kLowerHexDigits[byte >> 4];
      out += kLowerHexDigits[byte & 0xf];
  }
}

// As quoteText writes a character: four digits, or eight above U+FFFF.
void appendCodePointEscape(std::string& out, char32_t c) {
  const bool wide = c > 0xffff;
  out += wide ? "\\U" : "\\u";
  for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4)
    out += kLowerHexDigits[c >> shift & 0xf];
}

// Whether none of the eight bytes is at or above 0x80, below space (the line
// feed too, which the steps below let through) or DEL.
bool allPrintableASCII(std::uint64_t word) {
  constexpr std::uint64_t kEach = 0x0101010101010101;
  const std::uint64_t notDelete = word ^ (kEach * 0x7f);
  const std::uint64_t belowSpace = (word - kEach * 0x20) & ~word;
  const std::uint64_t isDelete = (notDelete - kEach) & ~notDelete;
  return ((word | belowSpace | isDelete) & (kEach * 0x80)) == 0;
}

}  // namespace

bool holdsTerminalControls(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Printable ASCII, the bulk of any text, eight bytes at once; eight
    // that are not are stepped through one by one.
    std::size_t end = text.size();
    if (text.size() - i >= sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (allPrintableASCII(word)) {
        i += sizeof word;
        continue;
      }
      end = i + sizeof word;
    }
    while (i < end) {
      const unsigned byte = byteAt(text, i);
      // Printable ASCII (space to ~) and line feeds.
      if (byte - 0x20 < 0x5f || byte == '\n') {
        ++i;
        continue;
      }
      if (byte < 0x80) return true;
      const Step step = stepAt(text, i, Charset::kEightBit);
      if (step.shown != Step::Shown::kAsItIs) return true;
      i += step.size;
    }
  }
  return false;
}

void appendShowingControls(std::string& out, std::string_view text,
                           Charset charset) {
  // What goes as it is is appended a run at a time, up to the next escape.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned byte = byteAt(text, i);
    if (byte - 0x20 < 0x5f || byte == '\n') {
      ++i;
      continue;
    }
    const Step step = stepAt(text, i, charset);
    if (step.shown != Step::Shown::kAsItIs) {
      out.append(text.substr(run, i - run));
      if (step.shown == Step::Shown::kByteEscape)
        appendByteEscape(out, step.value);
      else
        appendCodePointEscape(out, step.value);
      run = i + step.size;
    }
    i += step.size;
  }
  out.append(text.substr(run));
}

int writeText(Stream stream, std::span<const std::string_view> parts) {
  const bool plain =
      std::none_of(parts.begin(), parts.end(), holdsTerminalControls);
  if (plain || !current().isTerminal(stream)) return write(stream, parts);
  const Charset charset = localeCharset();
  std::string shown;
  for (std::string_view part : parts)
    appendShowingControls(shown, part, charset);
  return write(stream, shown);
}

}  // namespace linkpeel::platform
