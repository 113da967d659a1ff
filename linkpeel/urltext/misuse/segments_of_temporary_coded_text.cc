// SPDX-License-Identifier: MIT
// The view() of a temporary CodedText is a copy, no view, so the segments of
// an escaped path that is encoded afresh cannot be walked before it is kept.
// expect-error: deleted
#include <string_view>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/segments.h"
#include "linkpeel/urltext/serialize.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::escapedPath;
using linkpeel::urltext::parseURLText;
using linkpeel::urltext::PathSegments;
using linkpeel::urltext::URLRecord;

int main() {
  const URLRecord url = *parseURLText("ftp://h/a b/c");
  int count = 0;
#ifdef LINKPEEL_MISUSE
  for (std::string_view s : PathSegments::borrowing(escapedPath(url).view())) {
#else
  const CodedText written = escapedPath(url);
  for (std::string_view s : PathSegments::borrowing(written.view())) {
#endif
    count += s == "a%20b";
  }
  return count == 1 ? 0 : 1;
}
