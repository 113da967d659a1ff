// SPDX-License-Identifier: MIT
// The ways a URL text can fail to parse, and URL parts fail to make a
// record, with their messages. Errors own their text: nothing in them
// points into the input.
//
//   auto parsed = parseURLText("ftp://h:x/");
//   parsed.error().text();  // parse ftp://h:x/: invalid port ":x" after host
//   parsed.error().inner.kind == URLErrorKind::kBadPort;
//   parsed.error().inner.detail == ":x";
//
// URLErrorKind and URLInnerError, the error inside the URL, come with this
// header from internal/kinds.h, where the library's internal headers reach
// them too.
#ifndef LINKPEEL_URLTEXT_URL_ERROR_H_
#define LINKPEEL_URLTEXT_URL_ERROR_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "linkpeel/base/result.h"
#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/internal/kinds.h"

namespace linkpeel::urltext {

/// Result and Status, from the base library, as this library's own names.
using base::okStatus;
using base::Result;
using base::Status;

/// The failure of parseURLText.
struct URLParseError {
  /// The URL text shown: the input before its first "#", or the whole input
  /// when the fragment was at fault.
  std::string url;
  URLInnerError inner;  ///< what went wrong inside the URL

  /// The first word of text().
  static constexpr std::string_view kOperation = "parse";

  /// "parse ", the URL text verbatim, ": " and the inner error's text.
  LINKPEEL_URLTEXT_API std::string text() const;
};

/// The failure of URLRecord::fromParts: the first part it refused.
struct URLPartsError {
  std::string_view part;  ///< a URLParts field name, such as "host"; static
  std::string value;      ///< that part as given
  URLInnerError inner;    ///< why it was refused

  /// The first word of text().
  static constexpr std::string_view kOperation = "build";

  /// "build ", the part's name, " ", its value as quoteText writes it, ": "
  /// and the inner error's text, for example:
  ///   build host "a/b": invalid character "/" in host name
  LINKPEEL_URLTEXT_API std::string text() const;
};

/// The failure of an edit of a URLRecord, such as URLRecord::setHost: the
/// record would not read back as it stands, and is left as it was.
struct URLEditError {
  /// What was asked, a static word: "set", "remove", "push", "pop",
  /// "insert", "replace" or "erase".
  std::string_view action;
  /// The part it was asked of, a static name: "scheme", "userName",
  /// "password", "user", "host", "port", "path", "escapedPath" or "segment".
  std::string_view part;
  /// The value given, when the edit takes one; a port as its digits.
  std::optional<std::string> value;
  URLInnerError inner;  ///< why it was refused

  /// The action, " ", the part, then " " and the value as quoteText writes
  /// it when there is one, ": " and the inner error's text, for example:
  ///   set host "a/b": invalid character "/" in host name
  ///   pop segment: the path has no segment
  LINKPEEL_URLTEXT_API std::string text() const;
};

/// Writes the error's text().
LINKPEEL_URLTEXT_API std::ostream& operator<<(std::ostream& out,
                                              const URLInnerError& error);
/// Writes the error's text().
LINKPEEL_URLTEXT_API std::ostream& operator<<(std::ostream& out,
                                              const URLParseError& error);
/// Writes the error's text().
LINKPEEL_URLTEXT_API std::ostream& operator<<(std::ostream& out,
                                              const URLPartsError& error);
/// Writes the error's text().
LINKPEEL_URLTEXT_API std::ostream& operator<<(std::ostream& out,
                                              const URLEditError& error);

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_URL_ERROR_H_
