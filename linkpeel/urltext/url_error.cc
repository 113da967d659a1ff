// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/url_error.h"

#include "linkpeel/base/quote.h"

namespace linkpeel::urltext {

// Gives the reason alone, without saying which operation failed or on what: URLParseError::text
// and URLPartsError::text put that in front, after which this text follows ": ". Kinds that blame
// a piece of the input quote it from detail, so whoever reports one of those must fill detail.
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
      // detail brings the port's own ":" with it, so ":x" reads: invalid port ":x" after host.
      return "invalid port " + base::quoteText(detail) + " after host";
    case URLErrorKind::kBadEscape:
      return "invalid URL escape " + base::quoteText(detail);
    case URLErrorKind::kBadHostCharacter:
      return "invalid character " + base::quoteText(detail) + " in host name";
    case URLErrorKind::kBadScheme:
      return "invalid scheme " + base::quoteText(detail) +
             ": a scheme is a letter, then letters, digits, \"+\", \"-\" "
             "or \".\"";
    case URLErrorKind::kBadCharacter:
      return "invalid character " + base::quoteText(detail);
    case URLErrorKind::kOpaqueWithoutScheme:
      return "opaque part without a scheme";
    case URLErrorKind::kOpaqueWithAuthority:
      return "opaque part together with a user, host or path";
    case URLErrorKind::kOpaqueStartsWithSlash:
      return "opaque part cannot begin with \"/\"";
    case URLErrorKind::kPathWithoutSlash:
      return "path after a scheme, user or host must begin with \"/\"";
    case URLErrorKind::kPathLikeAuthority:
      return "path beginning with \"//\" needs a scheme, user or host";
    case URLErrorKind::kRawPathMismatch:
      return "raw path does not decode to the path";
    case URLErrorKind::kPasswordWithoutFlag:
      return "password given while passwordSet is false";
    case URLErrorKind::kQueryWithForceQuery:
      return "forceQuery set with a non-empty query";
    case URLErrorKind::kNoSegment:
      // detail is empty when no particular segment was asked for, as when popping from an empty
      // path; otherwise it is added unquoted, so "2" ends the message in "segment 2".
      return detail.empty() ? "the path has no segment"
                            : "the path has no segment " + detail;
  }
  // Reached only by a value that is none of the kinds above. With no default case, compilers can
  // warn when a new kind lacks its message.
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

namespace linkpeel::urltext {

std::string URLPartsError::text() const {
  std::string out(kOperation);
  out.append(" ").append(part).append(" ");
  // Quoted, unlike the URL in a parse error, so that the value's ends stay visible beside the part
  // name.
  base::appendQuoted(out, value);
  out.append(": ").append(inner.text());
  return out;
}

}  // namespace linkpeel::urltext
