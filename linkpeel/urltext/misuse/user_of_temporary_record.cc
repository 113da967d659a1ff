// SPDX-License-Identifier: MIT
// The user information's views point into the record as well.
// expect-error: deleted
#include <string_view>

#include "linkpeel/urltext/parse.h"

using linkpeel::urltext::parseURLText;
using linkpeel::urltext::URLRecord;

int main() {
#ifdef LINKPEEL_MISUSE
  auto user = (*parseURLText("ftp://u@h/")).user();
#else
  const URLRecord record = *parseURLText("ftp://u@h/");
  auto user = record.user();
#endif
  return user && user->userName == "u" ? 0 : 1;
}
