// SPDX-License-Identifier: MIT
// What to write instead of -> on a temporary Result: keep the Result, or copy
// the field out of it in the statement that made it.
#include <string>
#include <string_view>

#include "linkpeel/urltext/parse.h"

using linkpeel::urltext::parseURLText;

int main() {
  auto parsed = parseURLText("ftp://h/p");
  const std::string_view host = parsed->host();
  const std::string copied(parseURLText("ftp://h/p").value().host());
  const std::string alsoCopied = (*parseURLText("ftp://h/p")).host();
  return host == "h" && copied == "h" && alsoCopied == "h" ? 0 : 1;
}
