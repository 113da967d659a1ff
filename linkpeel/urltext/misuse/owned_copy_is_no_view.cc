// SPDX-License-Identifier: MIT
// A temporary record's field comes out as a copy that becomes a
// std::string, and never as a view, however the view is spelled.
// expect-error: no matching|no viable|conversion from
#include <string>
#include <string_view>

#include "linkpeel/urltext/parse.h"

using linkpeel::urltext::parseURLText;

int main() {
  std::string copy(parseURLText("ftp://h/p").value().path());
#ifdef LINKPEEL_MISUSE
  std::string_view view(parseURLText("ftp://h/p").value().host());
#else
  std::string_view view = copy;
#endif
  return view == "/p" ? 0 : 1;
}
