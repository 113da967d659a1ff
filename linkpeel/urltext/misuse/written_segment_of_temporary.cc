// SPDX-License-Identifier: MIT
// A WrittenSegments holds the path its segments are views of: a segment
// taken from a temporary one would dangle.
// expect-error: deleted
#include <string_view>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/written_segments.h"

using linkpeel::urltext::parseURLText;
using linkpeel::urltext::URLRecord;
using linkpeel::urltext::WrittenSegments;
using linkpeel::urltext::writtenSegments;

int main() {
  const URLRecord record = *parseURLText("ftp://h/a b/c");
#ifdef LINKPEEL_MISUSE
  std::string_view first = *writtenSegments(record).begin();
#else
  const WrittenSegments segments = writtenSegments(record);
  std::string_view first = *segments.begin();
#endif
  return first == "a%20b" ? 0 : 1;
}
