// SPDX-License-Identifier: MIT
// percentEncode borrows its input when nothing needs encoding, so a
// temporary string would leave the result pointing at freed memory.
// expect-error: deleted
#include <string>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::Mode;
using linkpeel::urltext::percentEncode;

int main() {
#ifdef LINKPEEL_MISUSE
  CodedText c = percentEncode(std::string("abc"), Mode::kPath);
#else
  const std::string text = "abc";
  CodedText c = percentEncode(text, Mode::kPath);
#endif
  return c.view().size() == 3 ? 0 : 1;
}
