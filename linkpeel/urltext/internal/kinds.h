// SPDX-License-Identifier: MIT
// Not part of the interface: the bottom of linkpeel::urltext, which every
// other header of the library may include, and which includes none of them.
// Installed because the public headers include it; use Mode and the error
// kinds through percent.h and url_error.h.
//
// Mode names the component percent coding works on; URLErrorKind and
// URLInnerError say what went wrong inside a URL, without the URL itself.
#ifndef LINKPEEL_URLTEXT_INTERNAL_KINDS_H_
#define LINKPEEL_URLTEXT_INTERNAL_KINDS_H_

#include <string>

#include "linkpeel/urltext/internal/attributes.h"

namespace linkpeel::urltext {

/// The component a byte belongs to decides whether it must be escaped.
/// kHost and kZone (the zone identifier of a bracketed IPv6 literal) share one
/// byte class but validate escapes differently when decoding.
enum class Mode {
  kPath,      ///< the path
  kHost,      ///< the host, outside a zone identifier
  kZone,      ///< the zone identifier of a bracketed IPv6 literal
  kUserInfo,  ///< the user name and the password
  kFragment,  ///< the fragment
};

/// What went wrong, in the parser's order of checks; each kind has its
/// message in URLInnerError::text().
enum class URLErrorKind {
  // Found by parseURLText (and by URLRecord::fromParts in the parts it
  // checks the same way).
  kControlByte,          ///< a byte below 0x20 or 0x7F before the fragment
  kMissingScheme,        ///< the text starts with ":"
  kColonInFirstSegment,  ///< a relative path whose first segment holds ":"
  kUserInfo,             ///< a byte the user information may not hold
  kMissingBracket,       ///< "[" without a closing "]"
  kBadPort,              ///< detail: the port text
  kBadEscape,            ///< detail: the escape, at most three bytes
  kBadHostCharacter,     ///< detail: the one offending byte

  // Found only by URLRecord::fromParts: parts that no parsed text gives.
  kBadScheme,              ///< detail: the scheme
  kBadCharacter,           ///< detail: the one offending byte
  kOpaqueWithoutScheme,    ///< an opaque part needs a scheme before it
  kOpaqueWithAuthority,    ///< an opaque part with a user, host or path
  kOpaqueStartsWithSlash,  ///< it would read back as a path
  kPathWithoutSlash,       ///< after a scheme or authority, a path starts "/"
  kPathLikeAuthority,      ///< "//" at the start would read back as a host
  kRawPathMismatch,        ///< the raw path does not decode to the path
  kPasswordWithoutFlag,    ///< a password, but passwordSet is false
  kQueryWithForceQuery,    ///< forceQuery is for an empty query only

  // Found only by the edits of URLRecord.
  kNoSegment,  ///< detail: the segment's index; empty for the last one
};

/// What went wrong inside the URL, without the URL itself.
struct URLInnerError {
  URLErrorKind kind;   ///< which check failed
  std::string detail;  ///< the offending text, for the kinds that show one

  /// For example: invalid port ":x" after host
  LINKPEEL_URLTEXT_API std::string text() const;
};

}  // namespace linkpeel::urltext

#endif  // LINKPEEL_URLTEXT_INTERNAL_KINDS_H_
