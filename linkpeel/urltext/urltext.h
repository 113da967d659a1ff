// SPDX-License-Identifier: MIT
// linkpeel::urltext: parse a URL into its parts, and write it back normalised.
//
//   #include "linkpeel/urltext/urltext.h"
//
//   auto parsed = linkpeel::urltext::parseURLText("HTTPS://example.com/a b");
//   if (parsed) puts(serializeURL(*parsed).c_str());  // https://example.com/a%20b
//   else puts(parsed.error().text().c_str());
//
// The headers:
//   url_record.h  URLRecord, parseURLText, serializeURL, URLRecord::fromParts
//   percent.h     percent coding by component (Mode), CodedText
//   result.h      Result<T, E>, the value or the error of what can fail
//   url_error.h   the errors and their messages
//   quote.h       quoting untrusted text for messages
//   utf8.h        strict UTF-8 decoding, one character at a time
//   version.h     LINKPEEL_VERSION_MAJOR, _MINOR, _PATCH and _STRING
// Headers under internal/ are not part of the interface.
//
// Nothing in the library throws, and nothing it returns may outlive what it
// borrows: functions that return views of their input refuse temporaries,
// and a record's accessors cannot be called on a temporary record.
#ifndef LINKPEEL_URLTEXT_URLTEXT_H_
#define LINKPEEL_URLTEXT_URLTEXT_H_

#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/quote.h"
#include "linkpeel/urltext/result.h"
#include "linkpeel/urltext/url_error.h"
#include "linkpeel/urltext/url_record.h"
#include "linkpeel/urltext/utf8.h"
#include "linkpeel/urltext/version.h"

#endif  // LINKPEEL_URLTEXT_URLTEXT_H_
