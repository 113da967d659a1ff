// SPDX-License-Identifier: MIT
// linkpeel::urltext: parse a URL into its parts, and write it back normalised.
//
//   #include "linkpeel/urltext/urltext.h"
//
//   auto parsed = linkpeel::urltext::parseURLText("HTTPS://example.com/a b");
//   if (parsed.ok()) puts(serializeURL(parsed.value()).c_str());
//   else puts(parsed.error().text().c_str());
//
// See url_record.h (records, parsing, serialising), percent.h (percent
// coding by component) and quote.h (quoting text for messages).
#ifndef LINKPEEL_URLTEXT_URLTEXT_H_
#define LINKPEEL_URLTEXT_URLTEXT_H_

#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/quote.h"
#include "linkpeel/urltext/result.h"
#include "linkpeel/urltext/url_error.h"
#include "linkpeel/urltext/url_record.h"
#include "linkpeel/urltext/utf8.h"

#endif  // LINKPEEL_URLTEXT_URLTEXT_H_
