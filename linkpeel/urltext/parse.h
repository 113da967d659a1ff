// SPDX-License-Identifier: MIT
// parseURLText: a URL text read into a URLRecord (url_record.h), or the
// reason it is not one.
//
//   auto parsed = linkpeel::urltext::parseURLText("FTP://h/a%2Fb");
//   if (!parsed) return fail(parsed.error().text());
//   parsed->scheme();  // "ftp"
#ifndef LINKPEEL_URLTEXT_PARSE_H_
#define LINKPEEL_URLTEXT_PARSE_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <string_view>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/url_error.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

/// Parses one URL reference. The text is taken as it is (nothing is trimmed)
/// and may hold any bytes; fails only with a URLParseError. The record owns
/// copies of everything it holds: text may go away once this returns.
LINKPEEL_URLTEXT_API Result<URLRecord, URLParseError> parseURLText(
    std::string_view text);

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_PARSE_H_
