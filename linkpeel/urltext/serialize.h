// SPDX-License-Identifier: MIT
// serializeURL: a URLRecord (url_record.h) written back as text, in the
// normal form that parseURLText reads back to an equal record.
//
//   auto parsed = linkpeel::urltext::parseURLText("HTTPS://h/a b");
//   serializeURL(*parsed);  // "https://h/a%20b"
#ifndef LINKPEEL_URLTEXT_SERIALIZE_H_
#define LINKPEEL_URLTEXT_SERIALIZE_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include <string>

#include "linkpeel/urltext/internal/attributes.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

/// The normalised text of a record; empty for an empty record.
LINKPEEL_URLTEXT_API std::string serializeURL(const URLRecord& record);

/// Appends the normalised text of a record to out.
LINKPEEL_URLTEXT_API void appendSerializedURL(std::string& out,
                                              const URLRecord& record);

/// The path in the form serializeURL writes it: rawPath() when that is still
/// a valid encoding of path(), otherwise path() encoded afresh. May borrow
/// from the record (then changed() is false), so it lives no longer than the
/// record; a temporary record is refused.
LINKPEEL_URLTEXT_API CodedText
escapedPath(const URLRecord& record LINKPEEL_URLTEXT_LIFETIME_BOUND);
CodedText escapedPath(const URLRecord&& record) = delete;

}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_SERIALIZE_H_
