// SPDX-License-Identifier: MIT
// The text of a temporary CodedText copied into a string within the
// statement that made it: escapedPath of a named record, the decoding of a
// temporary Result.
#include <string>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/serialize.h"

using linkpeel::urltext::escapedPath;
using linkpeel::urltext::Mode;
using linkpeel::urltext::parseURLText;
using linkpeel::urltext::percentDecodeView;
using linkpeel::urltext::URLRecord;

int main() {
  const URLRecord url = *parseURLText("ftp://h/a b");
  const std::string path(escapedPath(url).view());
  const std::string same = std::string(escapedPath(url).view());
  std::string assigned;
  assigned = escapedPath(url).view();
  const std::string kept = "a%41";
  const std::string decoded(
      percentDecodeView(kept, Mode::kPath).value().view());
  return path == "/a%20b" && same == path && assigned == path && decoded == "aA"
             ? 0
             : 1;
}
