// SPDX-License-Identifier: MIT
// The segments of a written path, walked through the view of a named
// CodedText, as segments.h recommends.
#include <string_view>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/segments.h"
#include "linkpeel/urltext/serialize.h"

using linkpeel::urltext::CodedText;
using linkpeel::urltext::escapedPath;
using linkpeel::urltext::parseURLText;
using linkpeel::urltext::PathSegments;
using linkpeel::urltext::URLRecord;

int main() {
  const URLRecord url = *parseURLText("ftp://h/a%2Fb/c d");
  const CodedText esc = escapedPath(url);
  int count = 0;
  for (std::string_view segment : PathSegments::borrowing(esc.view())) {
    count += segment == "a%2Fb" || segment == "c%20d";
  }
  const PathSegments kept = PathSegments::borrowing(esc.view());
  return count == 2 && kept.begin() != kept.end() ? 0 : 1;
}
