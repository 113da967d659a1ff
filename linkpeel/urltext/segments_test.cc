// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/segments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {
namespace {

using Segments = std::vector<std::string_view>;

// The vector holds views rather than copies, so the record must outlive it; the caller below keeps
// its parsed url in a local.
Segments segmentsOf(const URLRecord& record) {
  Segments out;
  for (std::string_view s : pathSegments(record)) out.push_back(s);
  return out;
}

TEST(PathSegments, TheTextAfterEachSlash) {
  // Each row expects as many segments as its decoded path has slashes: "/a/b c//d/" has five, so
  // the doubled and the final slash each give an empty one.
  const struct {
    std::string_view url;
    Segments segments;
  } kCases[] = {
      {"ftp://h", {}},
      {"ftp://h/", {""}},
      {"ftp://h/a", {"a"}},
      {"ftp://h/a/b%20c//d/", {"a", "b c", "", "d", ""}},
      {"ftp://h//", {"", ""}},
      {"ftp://h/a%2Fb", {"a", "b"}},  // the decoded path
      {"a/b/c", {"b", "c"}},          // before the first "/": no segment
      {"abc", {}},
      {"urn:a/b", {}},  // opaque: no path
      {"///x", {"", "", "x"}},
  };
  for (const auto& c : kCases) {
    auto url = parseURLText(c.url);
    // A failed parse ends the test here, before url is dereferenced; a mismatch below lets the
    // remaining rows run.
    ASSERT_TRUE(url.ok()) << c.url;
    EXPECT_EQ(segmentsOf(*url), c.segments) << c.url;
  }
}

TEST(PathSegments, WalksAWrittenPathWhenAskedTo) {
  auto url = parseURLText("ftp://h/a%2Fb/c");
  ASSERT_TRUE(url.ok());
  // Stays a named local because text views it throughout the loop. The escaped slash does not
  // split: two segments here, where the decoded "/a/b/c" would give three.
  const CodedText written = escapedPath(*url);
  const std::string_view text = written.view();
  Segments out;
  for (std::string_view s : PathSegments::borrowing(text)) out.push_back(s);
  EXPECT_EQ(out, (Segments{"a%2Fb", "c"}));
}

TEST(PathSegments, IsAForwardRange) {
  auto url = parseURLText("ftp://h/x/y/z");
  ASSERT_TRUE(url.ok());
  const PathSegments segments = pathSegments(*url);
  EXPECT_EQ(std::distance(segments.begin(), segments.end()), 3);
  auto it = segments.begin();
  // Post-increment must leave was on "x" while it moves on.
  auto was = it++;
  EXPECT_EQ(*was, "x");
  EXPECT_EQ(*it, "y");
  EXPECT_NE(was, it);
  EXPECT_EQ(std::find(segments.begin(), segments.end(), "z"),
            std::next(segments.begin(), 2));
  EXPECT_EQ(std::find(segments.begin(), segments.end(), "w"), segments.end());
}

}  // namespace
}  // namespace linkpeel::urltext
