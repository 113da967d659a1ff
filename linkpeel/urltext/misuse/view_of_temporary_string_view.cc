// SPDX-License-Identifier: MIT
// A string_view of a temporary string passes the deleted overloads, but
// the CodedText that borrows it outlives the string; clang's lifetimebound
// analysis sees that.
// expect-error: (temporary|dangling)
#include <string>
#include <string_view>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::Mode;
using linkpeel::urltext::percentEncode;

int main() {
#ifdef LINKPEEL_MISUSE
  CodedText c = percentEncode(std::string_view(std::string("abc")), Mode::kPath);
#else
  const std::string text = "abc";
  CodedText c = percentEncode(std::string_view(text), Mode::kPath);
#endif
  return c.view().size() == 3 ? 0 : 1;
}
