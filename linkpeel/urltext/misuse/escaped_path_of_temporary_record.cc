// SPDX-License-Identifier: MIT
// escapedPath borrows the record's path when it needs no encoding.
// expect-error: deleted
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::escapedPath;
using linkpeel::urltext::parseURLText;
using linkpeel::urltext::URLRecord;

int main() {
#ifdef LINKPEEL_MISUSE
  CodedText path = escapedPath(*parseURLText("ftp://h/p"));
#else
  const URLRecord record = *parseURLText("ftp://h/p");
  CodedText path = escapedPath(record);
#endif
  return path.view() == "/p" ? 0 : 1;
}
