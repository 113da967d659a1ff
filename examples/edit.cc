// SPDX-License-Identifier: MIT
// Edits a URL part by part and writes it back: the first argument is the
// URL, each further one an edit, done in order. Writes "error: " and the
// reason, and exits 1, at the first edit refused.
//
//   $ example_edit 'http://h/docs/?q=1' scheme=https port=8443
//       push='a/b c' param=page=2 fragment=top      (one command line)
//   https://h:8443/docs/a%2Fb%20c?q=1&page=2#top
//
// The edits: scheme=, user=, password=, host= (with its port), port=,
// path= (decoded), escaped-path= (as written), query= (as written),
// fragment=, push= (a segment), pop, param=NAME=VALUE (sets the pair),
// append=NAME=VALUE, erase=NAME, and normalize.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "linkpeel/urltext/urltext.h"

namespace urltext = linkpeel::urltext;
using Status = urltext::Status<urltext::URLEditError>;

namespace {

// An edit that cannot be refused, as one that can.
Status done() { return linkpeel::base::okStatus(); }

// A pair edit: the query read as pairs, changed by change, written back.
template <class Change>
Status editPairs(urltext::URLRecord& url, Change change) {
  auto params = urltext::parseQuery(url.rawQuery());
  if (!params) {
    std::cout << "error: " << params.error() << '\n';
    std::exit(1);
  }
  change(*params);
  url.setQuery(*params);
  return done();
}

// The name before the first "=" of text, and the value after it.
std::pair<std::string_view, std::string_view> split(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {text, {}};
  return {text.substr(0, equals), text.substr(equals + 1)};
}

Status apply(urltext::URLRecord& url, std::string_view edit) {
  const std::string_view name = split(edit).first;
  const std::string_view value = split(edit).second;
  if (name == "scheme") return url.setScheme(value);
  if (name == "user") return url.setUserName(value);
  if (name == "password") return url.setPassword(value);
  if (name == "host") return url.setHost(value);
  if (name == "port") {
    std::uint16_t port = 0;
    const auto read =
        std::from_chars(value.data(), value.data() + value.size(), port);
    if (read.ec != std::errc() || read.ptr != value.data() + value.size()) {
      std::cout << "error: not a port: " << value << '\n';
      std::exit(1);
    }
    return url.setPort(port);
  }
  if (name == "path") return url.setPath(value);
  if (name == "escaped-path") return url.setEscapedPath(value);
  if (name == "query") {
    url.setRawQuery(value);
    return done();
  }
  if (name == "fragment") {
    url.setFragment(value);
    return done();
  }
  if (name == "push") return url.pushSegment(value);
  if (name == "pop") return url.popSegment();
  if (name == "param") {
    return editPairs(url, [&](urltext::QueryParams& p) {
      p.set(split(value).first, split(value).second);
    });
  }
  if (name == "append") {
    return editPairs(url, [&](urltext::QueryParams& p) {
      p.append(split(value).first, split(value).second);
    });
  }
  if (name == "erase") {
    return editPairs(url, [&](urltext::QueryParams& p) { p.erase(value); });
  }
  if (name == "normalize") {
    url.normalize();
    return done();
  }
  std::cout << "error: no such edit: " << edit << '\n';
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cout << "usage: example_edit URL [EDIT...]\n";
    return 1;
  }
  auto parsed = urltext::parseURLText(argv[1]);
  if (!parsed) {
    std::cout << "error: " << parsed.error() << '\n';
    return 1;
  }
  urltext::URLRecord url = std::move(parsed).value();
  for (int i = 2; i < argc; ++i) {
    if (const Status edited = apply(url, argv[i]); !edited) {
      std::cout << "error: " << edited.error() << '\n';
      return 1;
    }
  }
  std::cout << url << '\n';
  return 0;
}
