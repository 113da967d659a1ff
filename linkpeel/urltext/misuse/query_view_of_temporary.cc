// SPDX-License-Identifier: MIT
// QueryParams owns its decoded pairs: a value taken from a temporary one
// would dangle.
// expect-error: deleted
#include <optional>
#include <string_view>

#include "linkpeel/urltext/query.h"

using linkpeel::urltext::parseQuery;

int main() {
#ifdef LINKPEEL_MISUSE
  std::optional<std::string_view> q = parseQuery("q=a+b")->get("q");
#else
  auto params = parseQuery("q=a+b");
  std::optional<std::string_view> q = params->get("q");
#endif
  return q == "a b" ? 0 : 1;
}
