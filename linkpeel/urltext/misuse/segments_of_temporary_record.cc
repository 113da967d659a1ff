// SPDX-License-Identifier: MIT
// pathSegments borrows the record whose path it walks.
// expect-error: deleted
#include <string_view>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/segments.h"

using linkpeel::urltext::parseURLText;
using linkpeel::urltext::pathSegments;
using linkpeel::urltext::URLRecord;

int main() {
  int count = 0;
#ifdef LINKPEEL_MISUSE
  for (std::string_view s : pathSegments(*parseURLText("ftp://h/a/b"))) {
#else
  const URLRecord record = *parseURLText("ftp://h/a/b");
  for (std::string_view s : pathSegments(record)) {
#endif
    count += !s.empty();
  }
  return count == 2 ? 0 : 1;
}
