// SPDX-License-Identifier: MIT
// A view made on the spot of a temporary string hides the temporary from
// an overload that refuses strings; percentDecodeView refuses any argument
// that is itself a temporary, views included.
// expect-error: deleted
#include <string>
#include <string_view>

#include "linkpeel/urltext/percent.h"

using linkpeel::urltext::Mode;
using linkpeel::urltext::percentDecode;
using linkpeel::urltext::percentDecodeView;

std::string name() { return std::string(40, 'a'); }

int main() {
  auto copied = percentDecode(std::string_view(name()), Mode::kPath);
#ifdef LINKPEEL_MISUSE
  auto decoded = percentDecodeView(std::string_view(name()), Mode::kPath);
#else
  const std::string kept = name();
  const std::string_view view = kept;
  auto decoded = percentDecodeView(view, Mode::kPath);
#endif
  return copied && decoded && decoded->view() == *copied ? 0 : 1;
}
