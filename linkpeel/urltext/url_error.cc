// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/url_error.h"

#include "linkpeel/urltext/quote.h"

namespace linkpeel::urltext {

std::string URLInnerError::text() const {
  switch (kind) {
    case URLErrorKind::kControlByte:
      return "urltext: invalid control character in URL";
    case URLErrorKind::kMissingScheme:
      return "missing protocol scheme";
    case URLErrorKind::kColonInFirstSegment:
      return "first path segment in URL cannot contain colon";
    case URLErrorKind::kUserInfo:
      return "urltext: invalid userinfo";
    case URLErrorKind::kMissingBracket:
      return "missing ']' in host";
    case URLErrorKind::kBadPort:
      return "invalid port " + quoteText(detail) + " after host";
    case URLErrorKind::kBadEscape:
      return "invalid URL escape " + quoteText(detail);
    case URLErrorKind::kBadHostCharacter:
      return "invalid character " + quoteText(detail) + " in host name";
  }
  return {};
}

std::string URLParseError::text() const {
  std::string inside = inner.text();
  std::string out;
  out.reserve(kOperation.size() + 1 + url.size() + 2 + inside.size());
  out.append(kOperation).append(" ").append(url).append(": ").append(inside);
  return out;
}

}  // namespace linkpeel::urltext
