// SPDX-License-Identifier: MIT
// Reads URLs from standard input, one a line, and writes each normalised,
// or "error: " and the reason, one a line. Exits 1 when any line failed.
//
//   $ printf 'HTTP://h/a b\nftp://h:x/\n' | example_normalise
//   http://h/a%20b
//   error: parse ftp://h:x/: invalid port ":x" after host
#include <iostream>
#include <string>

#include "linkpeel/urltext/urltext.h"

int main() {
  std::string line, out;
  int status = 0;
  while (std::getline(std::cin, line)) {
    const auto parsed = linkpeel::urltext::parseURLText(line);
    out.clear();
    if (parsed) {
      // Appending into one buffer reuses its memory from line to line.
      linkpeel::urltext::appendSerializedURL(out, *parsed);
    } else {
      out = "error: " + parsed.error().text();
      status = 1;
    }
    out += '\n';
    std::cout << out;
  }
  return status;
}
