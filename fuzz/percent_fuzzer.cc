// SPDX-License-Identifier: MIT
// percentEncodeView and percentDecodeView on arbitrary bytes, in every mode
// (percentEncode and percentDecode do the same work and copy the result).
// Checked: decoding what was encoded gives the bytes back; an unchanged
// result is the input itself; encoded text escapes exactly the bytes the mode
// must encode, with upper-case hex digits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/modes.h"
#include "linkpeel/urltext/percent.h"

namespace {

using linkpeel::urltext::Mode;
using linkpeel::urltext::mustEncode;

using linkpeel::fuzz::kModes;

// Whether the escape percentEncode writes for byte (or the byte itself, when
// it needs none) passes percentDecode in this mode. Only hosts and zones
// refuse some: a host takes "%25" and escapes of bytes 0x80 to 0xFF, since an
// escaped ASCII byte would hide a character a host may not hold; a zone takes
// "%25", "%20" and escapes of bytes a host holds as written, and
// percentEncode never escapes those. So host and zone text round-trips
// exactly when it holds none of the refused bytes.
bool escapeDecodes(unsigned char byte, Mode mode) {
  if (!mustEncode(byte, mode) || byte == '%') return true;
  if (mode == Mode::kHost) return byte >= 0x80;
  if (mode == Mode::kZone) return byte == ' ';
  return true;
}

bool isUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Every byte of encoded is literal in this mode or starts an upper-case
// escape, and each escape stands for a byte the mode must encode.
bool isEncodedForm(std::string_view encoded, Mode mode) {
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(encoded[i]);
    if (byte != '%') {
      if (mustEncode(byte, mode)) return false;
      continue;
    }
    if (encoded.size() - i < 3 || !isUpperHex(encoded[i + 1]) ||
        !isUpperHex(encoded[i + 2])) {
      return false;
    }
    i += 2;
  }
  return true;
}

void checkRoundTrip(std::string_view input, Mode mode, std::string_view name) {
  const auto encoded = linkpeel::urltext::percentEncodeView(input, mode);
  FUZZ_CHECK(encoded.changed() == (encoded.view() != input),
             "an encoding is owned exactly when it differs", {"mode", name},
             {"input", input}, {"encoded", encoded.view()});
  FUZZ_CHECK(isEncodedForm(encoded.view(), mode),
             "encoded text escapes exactly what the mode must encode",
             {"mode", name}, {"input", input}, {"encoded", encoded.view()});

  bool expectDecodes = true;
  for (const char c : input) {
    expectDecodes =
        expectDecodes && escapeDecodes(static_cast<unsigned char>(c), mode);
  }
  const std::string_view encodedText = encoded.view();
  const auto decoded = linkpeel::urltext::percentDecodeView(encodedText, mode);
  FUZZ_CHECK(decoded.ok() == expectDecodes,
             expectDecodes ? "encoded text decodes"
                           : "encoded text with a refused escape fails",
             {"mode", name}, {"input", input}, {"encoded", encoded.view()});
  if (!decoded.ok()) return;
  FUZZ_CHECK(decoded.value().view() == input,
             "decoding the encoding gives the input back", {"mode", name},
             {"input", input}, {"encoded", encoded.view()},
             {"decoded", decoded.value().view()});
}

// Arbitrary text, escapes broken or not: whatever decodes is no longer than
// the input, and unchanged only when it is the input.
void checkDecode(std::string_view input, Mode mode, std::string_view name) {
  const auto decoded = linkpeel::urltext::percentDecodeView(input, mode);
  if (!decoded.ok()) return;
  const std::string_view text = decoded.value().view();
  FUZZ_CHECK(text.size() <= input.size() &&
                 (input.size() - text.size()) % 2 == 0 &&
                 decoded.value().changed() == (text != input),
             "decoding removes whole escapes", {"mode", name}, {"input", input},
             {"decoded", text});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const auto& m : kModes) {
    checkRoundTrip(input, m.mode, m.name);
    checkDecode(input, m.mode, m.name);
  }
  return 0;
}
