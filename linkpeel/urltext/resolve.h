// SPDX-License-Identifier: MIT
// Reference resolution: the URL that a reference, such as a link in a page,
// names when it is read against the base URL it appeared under, by the
// algorithm of RFC 3986 section 5.2 (strict: a reference with a scheme is
// taken whole), with the removal of dot segments of section 5.2.4.
//
//   auto base = parseURLText("http://a/b/c/d;p?q");
//   auto ref = parseURLText("../g?y#s");
//   auto target = resolve(*base, *ref);
//   serializeURL(*target);  // "http://a/b/g?y#s"
//
//   removeDotSegments("/a/b/../c/./d");  // "/a/c/d"
//
// Records are read as this library parses them: the path of each record is
// taken in its written form (escapedPath), so that "%2F" stays part of a
// segment and the written form of the resolved path survives; an opaque
// part ("mailto:x") is the path of a URL without an authority; the query of
// a record is present when rawQuery() is not empty or forceQuery() is true;
// a record has an authority when it has a user or a host. An empty
// fragment is no fragment, as a parse keeps it.
#ifndef LINKPEEL_URLTEXT_RESOLVE_H_
#define LINKPEEL_URLTEXT_RESOLVE_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <iosfwd>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/url_error.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

/// The failure of resolve: the base could not serve as one.
struct URLResolveError {
  /// serializeURL of the base.
  std::string base;
  /// Why: "base URL has no scheme", or the refusal of the resolved parts.
  std::string reason;

  /// The first word of text().
  static constexpr std::string_view kOperation = "resolve";

  /// "resolve against ", the base as quoteText writes it, ": " and the
  /// reason, for example: resolve against "a/b": base URL has no scheme
  LINKPEEL_URLTEXT_API std::string text() const;
};

/// Writes the error's text().
LINKPEEL_URLTEXT_API std::ostream& operator<<(std::ostream& out,
                                              const URLResolveError& error);

/// The record that reference names when read against base (RFC 3986
/// section 5.2.2, strict). The result owns its text; base and reference may
/// go away once this returns. Fails only when base has no scheme: a base
/// must be an absolute URL.
///
///   resolve(*parseURLText("http://a/b/c/d;p?q"), *parseURLText("g;x"))
///       // http://a/b/c/g;x
///   resolve(*parseURLText("ftp://h/a%2Fb/c"), *parseURLText("d"))
///       // ftp://h/a%2Fb/d: the escaped "/" stays inside its segment
LINKPEEL_URLTEXT_API Result<URLRecord, URLResolveError> resolve(
    const URLRecord& base, const URLRecord& reference);

/// The path with its "." and ".." segments removed by RFC 3986 section
/// 5.2.4: "/a/b/../c/./d" gives "/a/c/d", "../g" gives "g", "/.." gives
/// "/". Works on the bytes as given (a written path: "%2E" is not a dot).
LINKPEEL_URLTEXT_API std::string removeDotSegments(std::string_view path);

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_RESOLVE_H_
