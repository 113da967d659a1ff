// SPDX-License-Identifier: MIT
// operator-> on a temporary Result would hand out a pointer into it.
// expect-error: deleted
#include <string_view>

#include "linkpeel/urltext/parse.h"

using linkpeel::urltext::parseURLText;

int main() {
#ifdef LINKPEEL_MISUSE
  std::string_view host = parseURLText("ftp://h/")->host();
#else
  auto parsed = parseURLText("ftp://h/");
  std::string_view host = parsed->host();
#endif
  return host == "h" ? 0 : 1;
}
