// SPDX-License-Identifier: MIT
// The ways a URL text can fail to parse, and URL parts fail to make a
// record, with their messages. Errors own their text: nothing in them
// points into the input.
//
//   auto parsed = parseURLText("ftp://h:x/");
//   parsed.error().text();  // parse ftp://h:x/: invalid port ":x" after host
//   parsed.error().inner.kind == URLErrorKind::kBadPort;
//   parsed.error().inner.detail == ":x";
#ifndef LINKPEEL_URLTEXT_URL_ERROR_H_
#define LINKPEEL_URLTEXT_URL_ERROR_H_

#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/attributes.h"

namespace linkpeel::urltext {

enum class URLErrorKind {
  // Found by parseURLText (and by URLRecord::fromParts in the parts it
  // checks the same way).
  kControlByte,          // a byte below 0x20 or 0x7F before the fragment
  kMissingScheme,        // the text starts with ":"
  kColonInFirstSegment,  // a relative path whose first segment holds ":"
  kUserInfo,             // a byte the user information may not hold
  kMissingBracket,       // "[" without a closing "]"
  kBadPort,              // detail: the port text
  kBadEscape,            // detail: the escape, at most three bytes
  kBadHostCharacter,     // detail: the one offending byte

  // Found only by URLRecord::fromParts: parts that no parsed text gives.
  kBadScheme,             // detail: the scheme
  kBadCharacter,          // detail: the one offending byte
  kOpaqueWithoutScheme,   // an opaque part needs a scheme before it
  kOpaqueWithAuthority,   // an opaque part with a user, host or path
  kOpaqueStartsWithSlash, // it would read back as a path
  kPathWithoutSlash,      // after a scheme or authority, a path starts "/"
  kPathLikeAuthority,     // "//" at the start would read back as a host
  kRawPathMismatch,       // the raw path does not decode to the path
  kPasswordWithoutFlag,   // a password, but passwordSet is false
  kQueryWithForceQuery,   // forceQuery is for an empty query only
};

// What went wrong inside the URL, without the URL itself.
struct URLInnerError {
  URLErrorKind kind;
  std::string detail;  // the offending text, for the kinds that show one

  // For example: invalid port ":x" after host
  LINKPEEL_URLTEXT_API std::string text() const;
};

// The failure of parseURLText.
struct URLParseError {
  // The URL text shown: the input before its first "#", or the whole input
  // when the fragment was at fault.
  std::string url;
  URLInnerError inner;

  static constexpr std::string_view kOperation = "parse";

  // "parse ", the URL text verbatim, ": " and the inner error's text.
  LINKPEEL_URLTEXT_API std::string text() const;
};

// The failure of URLRecord::fromParts: the first part it refused.
struct URLPartsError {
  std::string_view part;  // a URLParts field name, such as "host"; static
  std::string value;      // that part as given
  URLInnerError inner;

  static constexpr std::string_view kOperation = "build";

  // "build ", the part's name, " ", its value as quoteText writes it, ": "
  // and the inner error's text, for example:
  //   build host "a/b": invalid character "/" in host name
  LINKPEEL_URLTEXT_API std::string text() const;
};

}  // namespace linkpeel::urltext

#endif  // LINKPEEL_URLTEXT_URL_ERROR_H_
