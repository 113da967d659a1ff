// SPDX-License-Identifier: MIT
// Prints each argument as a normalised URL, or the reason it does not parse.
#include <cstdio>
#include <string_view>

#include "linkpeel/urltext/urltext.h"

#ifdef PACKAGE_VERSION
static_assert(std::string_view(LINKPEEL_VERSION_STRING) == PACKAGE_VERSION,
              "version.h and the CMake package disagree");
#endif

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    auto parsed = linkpeel::urltext::parseURLText(argv[i]);
    if (parsed.ok()) {
      std::printf("%s\n",
                  linkpeel::urltext::serializeURL(parsed.value()).c_str());
    } else {
      std::printf("error: %s\n", parsed.error().text().c_str());
    }
  }
  return 0;
}
