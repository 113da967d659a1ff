// SPDX-License-Identifier: MIT
// The ways a URL text can fail to parse, and their messages.
#ifndef LINKPEEL_URLTEXT_URL_ERROR_H_
#define LINKPEEL_URLTEXT_URL_ERROR_H_

#include <string>
#include <string_view>

namespace linkpeel::urltext {

enum class URLErrorKind {
  kControlByte,          // a byte below 0x20 or 0x7F before the fragment
  kMissingScheme,        // the text starts with ":"
  kColonInFirstSegment,  // a relative path whose first segment holds ":"
  kUserInfo,             // a byte the user information may not hold
  kMissingBracket,       // "[" without a closing "]"
  kBadPort,              // detail: the port text
  kBadEscape,            // detail: the escape, at most three bytes
  kBadHostCharacter,     // detail: the one offending byte
};

// What went wrong inside the URL, without the URL itself.
struct URLInnerError {
  URLErrorKind kind;
  std::string detail;  // the offending text, for the kinds that show one

  // For example: invalid port ":x" after host
  std::string text() const;
};

// The failure of parseURLText.
struct URLParseError {
  // The URL text shown: the input before its first "#", or the whole input
  // when the fragment was at fault.
  std::string url;
  URLInnerError inner;

  static constexpr std::string_view kOperation = "parse";

  // "parse ", the URL text verbatim, ": " and the inner error's text.
  std::string text() const;
};

}  // namespace linkpeel::urltext

#endif  // LINKPEEL_URLTEXT_URL_ERROR_H_
