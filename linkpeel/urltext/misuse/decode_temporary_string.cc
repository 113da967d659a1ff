// SPDX-License-Identifier: MIT
// percentDecodeView borrows its input when it holds no escape.
// expect-error: deleted
#include <string>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::Mode;
using linkpeel::urltext::percentDecodeView;

int main() {
#ifdef LINKPEEL_MISUSE
  auto decoded = percentDecodeView(std::string("abc"), Mode::kPath);
#else
  const std::string text = "abc";
  auto decoded = percentDecodeView(text, Mode::kPath);
#endif
  return decoded && decoded->view() == "abc" ? 0 : 1;
}
