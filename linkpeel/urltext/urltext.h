// SPDX-License-Identifier: MIT
// linkpeel::urltext: parse a URL into its parts, and write it back normalised.
//
//   #include "linkpeel/urltext/urltext.h"
//
//   auto parsed = linkpeel::urltext::parseURLText("HTTPS://example.com/a b");
//   if (parsed) {
//     puts(serializeURL(*parsed).c_str());  // https://example.com/a%20b
//   } else {
//     puts(parsed.error().text().c_str());
//   }
//
// The headers:
//   url_record.h  URLRecord, URLRecord::fromParts
//   field_copy.h  FieldCopy, a temporary record's field copied out
//   parse.h       parseURLText
//   serialize.h   serializeURL, appendSerializedURL, escapedPath
//   percent.h     percent coding by component (Mode), CodedText
//   resolve.h     resolve, removeDotSegments: references against a base
//   query.h       parseQuery, QueryParams, encodeQuery: form-encoded pairs
//   segments.h    pathSegments, PathSegments: the segments of a path
//   written_segments.h  writtenSegments, WrittenSegments: the segments of
//                 the written path, which the segment edits count
//   url_error.h   the errors and their messages; Result<T, E> and Status<E>
//   version.h     LINKPEEL_VERSION_MAJOR, _MINOR, _PATCH and _STRING
// From the base library under it, and named here as this library's own:
//   linkpeel/base/result.h  Result<T, E>, the value or the error of what
//                           can fail
//   linkpeel/base/quote.h   quoteText, quoting untrusted text for messages
//   linkpeel/base/utf8.h    decodeUTF8, strict UTF-8 decoding, one
//                           character at a time
// Headers under internal/ are not part of the interface.
//
// Nothing in the library throws, and nothing it returns may outlive what it
// borrows: the functions that may return views of their input say so in
// their names (percentEncodeView) or take a record, and refuse temporaries;
// a temporary record's accessors give copies.
#ifndef LINKPEEL_URLTEXT_URLTEXT_H_
#define LINKPEEL_URLTEXT_URLTEXT_H_

#if __cplusplus < 202002L
#error "linkpeel::urltext needs C++20 (-std=c++20)"
#else

#include "linkpeel/base/quote.h"
#include "linkpeel/base/result.h"
#include "linkpeel/base/utf8.h"
#include "linkpeel/urltext/field_copy.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/query.h"
#include "linkpeel/urltext/resolve.h"
#include "linkpeel/urltext/segments.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_error.h"
#include "linkpeel/urltext/url_record.h"
#include "linkpeel/urltext/version.h"
#include "linkpeel/urltext/written_segments.h"

namespace linkpeel::urltext {
using base::appendQuoted;
using base::countCodePoints;
using base::DecodedChar;
using base::decodeUTF8;
using base::isPrintable;
using base::quoteText;
}  // namespace linkpeel::urltext

#endif  // __cplusplus < 202002L

#endif  // LINKPEEL_URLTEXT_URLTEXT_H_
