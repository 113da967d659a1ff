// SPDX-License-Identifier: MIT
#include <ostream>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/url_error.h"

namespace linkpeel::urltext {

std::string URLEditError::text() const {
  std::string out(action);
  out.append(" ").append(part);
  // An empty value is still given, so it is quoted; a removal holds none and reads "remove port: "
  // and then the inner error's text.
  if (value) {
    out += ' ';
    base::appendQuoted(out, *value);
  }
  out.append(": ").append(inner.text());
  return out;
}

std::ostream& operator<<(std::ostream& out, const URLEditError& error) {
  return out << error.text();
}

}  // namespace linkpeel::urltext
