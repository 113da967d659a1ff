// SPDX-License-Identifier: MIT
// Any temporary string, not only std::string: a std::pmr::string converts
// to a view as well, and dies as well.
// expect-error: deleted
#include <memory_resource>
#include <string>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::Mode;
using linkpeel::urltext::percentEncode;
using linkpeel::urltext::percentEncodeView;

int main() {
  const std::string copied =
      percentEncode(std::pmr::string(40, 'a'), Mode::kPath);
#ifdef LINKPEEL_MISUSE
  CodedText c = percentEncodeView(std::pmr::string(40, 'a'), Mode::kPath);
#else
  const std::pmr::string kept(40, 'a');
  CodedText c = percentEncodeView(kept, Mode::kPath);
#endif
  return c.view() == copied ? 0 : 1;
}
