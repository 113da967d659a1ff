// SPDX-License-Identifier: MIT
// PathSegments::borrowing takes a view made on the spot, whose text the
// caller keeps, but not a temporary that owns its text: its segments would
// dangle once the statement ends.
// expect-error: deleted
#include <string>
#include <string_view>

#include "linkpeel/urltext/segments.h"

using linkpeel::urltext::PathSegments;

std::string name() { return std::string(40, 'a') + "/b"; }

int main() {
  int count = 0;
#ifdef LINKPEEL_MISUSE
  for (std::string_view s : PathSegments::borrowing(name())) {
#else
  const std::string kept = name();
  for (std::string_view s : PathSegments::borrowing(std::string_view(kept))) {
#endif
    count += !s.empty();
  }
  return count == 1 ? 0 : 1;
}
