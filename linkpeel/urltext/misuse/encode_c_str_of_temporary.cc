// SPDX-License-Identifier: MIT
// The pointer of a temporary string is as temporary as the string: a view
// made from it would dangle once the statement ends. percentEncode, which
// copies, takes it; percentEncodeView refuses it.
// expect-error: deleted
#include <string>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::Mode;
using linkpeel::urltext::percentEncode;
using linkpeel::urltext::percentEncodeView;

std::string name() { return "abc"; }

int main() {
  const std::string copied = percentEncode(name().c_str(), Mode::kPath);
#ifdef LINKPEEL_MISUSE
  CodedText c = percentEncodeView(name().c_str(), Mode::kPath);
#else
  const std::string kept = name();
  CodedText c = percentEncodeView(kept, Mode::kPath);
#endif
  return c.view() == copied ? 0 : 1;
}
