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
// Records are read as this library parses them:
// - The path of a record is its written form, made valid: the written path
//   the record keeps (rawPath()) or else the one serializeURL writes, with
//   each byte a written path may not hold as written (a space, a backslash, a
//   byte 0x80 to 0xFF, ...) escaped and every escape kept as written. So "%2F"
//   stays part of its segment, "%2E" is no dot, and the target's written
//   path is a valid encoding that serializeURL writes as it stands:
//   "http://h/x" | "a%2F../b c" gives "http://h/a%2F../b%20c",
//   "http://h/x" | "*/a b" gives "http://h/*/a%20b".
// - A record has an authority when it has a user or a host, so a user
//   without a host is one: "http://h/a" | "//u@/x" gives "http://u@/x". An
//   empty authority is none, as a record cannot hold one: the reference
//   "//" is the empty reference and resolves to the base without its
//   fragment ("http://a/b?q#f" | "//" gives "http://a/b?q"), and the base
//   "http://" has no authority to merge under ("http://" | "g" gives
//   "http:g"). Without one, an empty base path merges to the reference's
//   path alone: "s:?q" | "g" gives "s:g".
// - Without a scheme, a reference that begins with "///" is a path, not an
//   empty authority: "http://a/b/c/d;p?q" | "///g" gives "http://a///g",
//   where the RFC's reading gives "http:///g".
// - An opaque part ("mailto:x") is the path of a URL without an authority,
//   as written. A reference with a scheme and an opaque part is its own
//   target, nothing taken out of it: "http://h/" | "g:a/../%" gives
//   "g:a/../%". A target path that does not begin with "/" and has no
//   authority is an opaque part, as parsing reads "scheme:g"
//   ("mailto:a@x" | "b@y" gives "mailto:b@y"). One that does, made
//   from an opaque base, is made valid as well, with a "%" that begins no
//   escape written "%25": "s:a/../%/b" | "c" gives "s:///%25/c".
// - The query of a record is present when rawQuery() is not empty or
//   forceQuery() is true. An empty fragment is no fragment, as a parse
//   keeps it.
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
  /// Why: "base URL has no scheme".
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
/// section 5.2.2, strict), read as the top of resolve.h says. The result
/// owns its text; base and reference may go away once this returns. Fails
/// exactly when base has no scheme (a base must be an absolute URL), with
/// the reason "base URL has no scheme"; for every base with a scheme and
/// every reference it gives a record.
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
