// SPDX-License-Identifier: MIT
// A Result that is dropped unread hides a failure.
// expect-error: nodiscard|ignoring return value
#include "linkpeel/urltext/parse.h"

using linkpeel::urltext::parseURLText;

int main() {
#ifdef LINKPEEL_MISUSE
  parseURLText("ftp://h:x/");
  return 0;
#else
  return parseURLText("ftp://h:x/").ok() ? 1 : 0;
#endif
}
