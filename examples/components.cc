// SPDX-License-Identifier: MIT
// Parses each argument as a URL and prints its components, one a line.
//
//   $ example_components 'https://ann:pw@[::1]:8080/a%20b?q=1#top'
//   scheme:   https
//   user:     ann
//   password: pw
//   host:     [::1]:8080
//   hostname: ::1
//   port:     8080
//   path:     /a b
//   query:    q=1
//   fragment: top
#include <cstdio>
#include <string_view>

#include "linkpeel/urltext/urltext.h"

namespace {

void print(const char* label, std::string_view value) {
  std::printf("%-9s %.*s\n", label, static_cast<int>(value.size()),
              value.data());
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const auto parsed = linkpeel::urltext::parseURLText(argv[i]);
    if (!parsed) {
      std::printf("error: %s\n", parsed.error().text().c_str());
      status = 1;
      continue;
    }
    // Views into the record: valid while `parsed` lives.
    const linkpeel::urltext::URLRecord& url = *parsed;
    print("scheme:", url.scheme());
    if (const auto user = url.user()) {
      print("user:", user->userName);
      if (user->passwordSet) print("password:", user->password);
    }
    if (!url.opaque().empty()) print("opaque:", url.opaque());
    if (!url.host().empty()) {
      print("host:", url.host());
      print("hostname:", url.hostname());
      print("port:", url.port());
    }
    print("path:", url.path());
    if (!url.rawQuery().empty() || url.forceQuery()) {
      print("query:", url.rawQuery());
    }
    if (!url.fragment().empty()) print("fragment:", url.fragment());
  }
  return status;
}
