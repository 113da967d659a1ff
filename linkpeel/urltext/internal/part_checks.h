// SPDX-License-Identifier: MIT
// Internal to linkpeel::urltext (not installed): the checks a part of a
// record must pass so that serializeURL writes it and parseURLText reads it
// back unchanged. URLRecord::fromParts runs them on every part it is given,
// and each setter of URLRecord on the part it changes.
#ifndef LINKPEEL_URLTEXT_INTERNAL_PART_CHECKS_H_
#define LINKPEEL_URLTEXT_INTERNAL_PART_CHECKS_H_

#include <string_view>

#include "linkpeel/base/result.h"
#include "linkpeel/urltext/internal/kinds.h"

namespace linkpeel::urltext::internal {

using PartCheck = base::Status<URLInnerError>;

// A scheme: empty, or an ASCII letter followed by letters, digits, "+", "-"
// and ".", in either case.
PartCheck checkScheme(std::string_view scheme);

// Text kept as it is written before the fragment (an opaque part, a query):
// no control byte, and none of the bytes in stops, which would end it early.
PartCheck checkWrittenText(std::string_view text, std::string_view stops);

// A decoded host as URLRecord::host() gives it: its brackets and port in
// their places, and only bytes whose encoding in host mode decodes again.
PartCheck checkHost(std::string_view host);

// A written path kept beside the decoded path: no control byte, "?" or "#",
// valid escapes, decoding to path.
PartCheck checkRawPath(std::string_view rawPath, std::string_view path);

// Where the written path stands decides what it may look like: after
// "scheme:" or an authority it must begin with "/"; at the very start its
// first segment may not hold ":" and it may not begin like an authority.
// "/" and ":" are never escaped in a path, so the path and its encoding
// agree on all three.
PartCheck checkPathPlace(std::string_view written, bool afterSchemeOrAuthority);

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_PART_CHECKS_H_
