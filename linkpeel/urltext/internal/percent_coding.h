// SPDX-License-Identifier: MIT
// The two passes of percent-decoding, apart, so that the parser can check a
// component first and decode it later straight into the record's buffer.
#ifndef LINKPEEL_URLTEXT_INTERNAL_PERCENT_CODING_H_
#define LINKPEEL_URLTEXT_INTERNAL_PERCENT_CODING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "linkpeel/base/result.h"
#include "linkpeel/urltext/internal/kinds.h"

namespace linkpeel::urltext::internal {

// The validation pass: the number of escapes in text, or why it cannot be
// decoded in this mode.
base::Result<std::size_t, URLInnerError> countEscapes(std::string_view text,
                                                      Mode mode);

// The decoding pass, for text that countEscapes accepted: writes the
// decoded bytes from out on and returns where they end.
char* writeDecoded(char* out, std::string_view text);

// The same, a block at a time: text must be followed by at least fifteen
// readable bytes, and out by room for sixteen bytes past the decoding.
char* writeDecodedPadded(char* out, std::string_view text);

// The same where text stands, for text that countEscapes accepted;
// returns where the decoding ends.
char* decodeInPlace(char* text, std::size_t size);

// Whether the percent-decoding of text equals decoded; false when text does
// not decode in path mode.
bool decodesTo(std::string_view text, std::string_view decoded);

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_PERCENT_CODING_H_
