// SPDX-License-Identifier: MIT
// percentEncodeView borrows its input when nothing needs encoding, so a
// temporary string would leave the result pointing at freed memory.
// expect-error: deleted
#include <string>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::Mode;
using linkpeel::urltext::percentEncodeView;

int main() {
#ifdef LINKPEEL_MISUSE
  CodedText c = percentEncodeView(std::string("abc"), Mode::kPath);
#else
  const std::string text = "abc";
  CodedText c = percentEncodeView(text, Mode::kPath);
#endif
  return c.view().size() == 3 ? 0 : 1;
}
