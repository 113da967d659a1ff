// SPDX-License-Identifier: MIT
// Percent-decodes each argument as one path segment and prints the bytes it
// stands for, or the reason it does not decode. A decoded "/" is printed as
// it is: it is data here, not a separator.
//
//   $ example_decode_segment 'a%2Fb' 'caf%C3%A9' '%zz'
//   a/b
//   caf\xc3\xa9 (printed as its UTF-8 bytes)
//   error: invalid URL escape "%zz"
#include <cstdio>
#include <string_view>

#include "linkpeel/urltext/urltext.h"

int main(int argc, char** argv) {
  using linkpeel::urltext::Mode;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view segment = argv[i];
    // Borrows segment when there is nothing to decode; segment outlives it.
    const auto decoded =
        linkpeel::urltext::percentDecodeView(segment, Mode::kPath);
    if (!decoded) {
      std::printf("error: %s\n", decoded.error().text().c_str());
      status = 1;
      continue;
    }
    const std::string_view bytes = decoded->view();
    std::printf("%.*s\n", static_cast<int>(bytes.size()), bytes.data());
  }
  return status;
}
