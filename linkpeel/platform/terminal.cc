// SPDX-License-Identifier: MIT
#include "linkpeel/platform/terminal.h"

#include <algorithm>

#include "linkpeel/base/ascii.h"

namespace linkpeel::platform {
namespace {

using base::kLowerHexDigits;

bool isC0OrDelete(unsigned char byte) {
  return base::isASCIIControl(byte) && byte != '\n';
}

// U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
bool startsC1(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

void appendC0(std::string& out, unsigned char byte) {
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

}  // namespace

bool holdsTerminalControls(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isC0OrDelete(static_cast<unsigned char>(text[i])) || startsC1(text, i))
      return true;
  }
  return false;
}

void appendShowingControls(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isC0OrDelete(byte)) {
      appendC0(out, byte);
    } else if (startsC1(text, i)) {
      const auto control = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kLowerHexDigits[control >> 4];
      out += kLowerHexDigits[control & 0xf];
    } else {
      out += text[i];
    }
  }
}

int writeText(Stream stream, std::span<const std::string_view> parts) {
  const bool plain =
      std::none_of(parts.begin(), parts.end(), holdsTerminalControls);
  if (plain || !current().isTerminal(stream)) return write(stream, parts);
  std::string shown;
  for (std::string_view part : parts) appendShowingControls(shown, part);
  return write(stream, shown);
}

}  // namespace linkpeel::platform
