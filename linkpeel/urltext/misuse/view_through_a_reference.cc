// SPDX-License-Identifier: MIT
// A temporary record reached through a reference passes the deleted rvalue
// accessors; clang's lifetimebound analysis still follows the view back to
// the temporary, because the accessors mark the record they borrow from.
// expect-error: will be destroyed at the end of the full-expression
#include <string_view>

#include "linkpeel/urltext/parse.h"

using linkpeel::urltext::parseURLText;
using linkpeel::urltext::URLRecord;

// A helper of the caller's that hands back what it was given.
const URLRecord& checked(
    const URLRecord& record LINKPEEL_URLTEXT_LIFETIME_BOUND) {
  return record;
}

int main() {
#ifdef LINKPEEL_MISUSE
  std::string_view host = checked(*parseURLText("ftp://h/")).host();
#else
  const URLRecord record = *parseURLText("ftp://h/");
  std::string_view host = checked(record).host();
#endif
  return host == "h" ? 0 : 1;
}
