// SPDX-License-Identifier: MIT
// The stream operators, apart from the code they print, so that a program
// that never prints a record to a stream (the tool) links no stream code.
#include <ostream>

#include "linkpeel/urltext/query.h"
#include "linkpeel/urltext/resolve.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_error.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {

std::ostream& operator<<(std::ostream& out, const URLRecord& record) {
  return out << serializeURL(record);
}

std::ostream& operator<<(std::ostream& out, const URLInnerError& error) {
  return out << error.text();
}

std::ostream& operator<<(std::ostream& out, const URLParseError& error) {
  return out << error.text();
}

std::ostream& operator<<(std::ostream& out, const URLPartsError& error) {
  return out << error.text();
}

std::ostream& operator<<(std::ostream& out, const URLResolveError& error) {
  return out << error.text();
}

std::ostream& operator<<(std::ostream& out, const URLQueryError& error) {
  return out << error.text();
}

}  // namespace linkpeel::urltext
