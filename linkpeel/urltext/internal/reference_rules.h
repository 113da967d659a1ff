// SPDX-License-Identifier: MIT
// Where a reference's text is read as something other than a path. The
// parser splits text by these rules and the serialiser guards a path
// against them, so each is written once, here.
#ifndef LINKPEEL_URLTEXT_INTERNAL_REFERENCE_RULES_H_
#define LINKPEEL_URLTEXT_INTERNAL_REFERENCE_RULES_H_

#include <string_view>

namespace linkpeel::urltext::internal {

// Whether a ":" comes before any "/": at the start of a reference without a
// scheme, that first segment would read as a scheme.
constexpr bool colonInFirstSegment(std::string_view text) {
  for (char c : text) {
    if (c == ':') return true;
    if (c == '/') return false;
  }
  return false;
}

// Whether text, following "scheme:" (hasScheme) or at the start of a
// reference, begins an authority: "//", except that without a scheme
// "///" begins a path.
constexpr bool beginsAuthority(std::string_view text, bool hasScheme) {
  return text.size() >= 2 && text[0] == '/' && text[1] == '/' &&
         (hasScheme || text.size() == 2 || text[2] != '/');
}

}  // namespace linkpeel::urltext::internal

#endif  // LINKPEEL_URLTEXT_INTERNAL_REFERENCE_RULES_H_
