// SPDX-License-Identifier: MIT
// pathSegments and PathSegments::borrowing. The input is walked as a path
// itself and, when it parses as a URL, the record's decoded path and its
// written form (escapedPath) are walked too.
//
// Checked: the text before the first "/", then each segment after a "/",
// joins back to the path walked; no segment holds a "/"; every segment is a
// view into that path; begin() is end() exactly when the path holds no "/";
// the two increments walk alike; and the written segments, each decoded,
// join to the decoded path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "linkpeel/urltext/urltext.h"

namespace {

using linkpeel::urltext::Mode;
using linkpeel::urltext::PathSegments;

bool isViewInto(std::string_view part, std::string_view whole) {
  const auto begin = reinterpret_cast<std::uintptr_t>(whole.data());
  const auto at = reinterpret_cast<std::uintptr_t>(part.data());
  return at >= begin && at - begin <= whole.size() &&
         part.size() <= whole.size() - (at - begin);
}

void checkWalk(std::string_view input, std::string_view what,
               std::string_view path, const PathSegments& segments) {
  const std::size_t slash = path.find('/');
  FUZZ_CHECK(
      (segments.begin() == segments.end()) == (slash == std::string_view::npos),
      "a path has segments exactly when it holds a \"/\"", {"input", input},
      {"walked", what}, {"path", path});

  std::string joined(path.substr(0, slash));
  auto post = segments.begin();
  for (auto it = segments.begin(); it != segments.end(); ++it) {
    const std::string_view segment = *it;
    FUZZ_CHECK(segment.find('/') == std::string_view::npos &&
                   isViewInto(segment, path),
               "a segment is a view into the path, without a \"/\"",
               {"input", input}, {"walked", what}, {"segment", segment});
    FUZZ_CHECK(post != segments.end() && *post++ == segment,
               "both increments walk alike", {"input", input}, {"walked", what},
               {"segment", segment});
    joined.append("/").append(segment);
  }
  FUZZ_CHECK(post == segments.end(), "both increments end alike",
             {"input", input}, {"walked", what});
  FUZZ_CHECK(joined == path, "the segments join back to the path",
             {"input", input}, {"walked", what}, {"path", path},
             {"joined", joined});
}

void checkRecord(std::string_view input,
                 const linkpeel::urltext::URLRecord& url) {
  checkWalk(input, "path()", url.path(), pathSegments(url));
  const auto written = escapedPath(url);
  const std::string_view writtenPath = written.view();
  const PathSegments writtenSegments = PathSegments::borrowing(writtenPath);
  checkWalk(input, "escapedPath()", writtenPath, writtenSegments);

  const std::size_t slash = writtenPath.find('/');
  auto decodedStart = linkpeel::urltext::percentDecode(
      writtenPath.substr(0, slash), Mode::kPath);
  FUZZ_CHECK(decodedStart.ok(), "the written path decodes", {"input", input},
             {"written", writtenPath});
  std::string decoded = std::move(decodedStart).value();
  for (const std::string_view segment : writtenSegments) {
    const auto part = linkpeel::urltext::percentDecode(segment, Mode::kPath);
    FUZZ_CHECK(part.ok(), "a written segment decodes", {"input", input},
               {"segment", segment});
    decoded.append("/").append(part.value());
  }
  FUZZ_CHECK(decoded == url.path(),
             "the written segments, decoded, join to the path",
             {"input", input}, {"path", url.path()}, {"joined", decoded});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkWalk(input, "the input", input, PathSegments::borrowing(input));
  if (const auto url = linkpeel::urltext::parseURLText(input); url.ok()) {
    checkRecord(input, url.value());
  }
  return 0;
}
