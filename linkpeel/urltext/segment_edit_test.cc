// SPDX-License-Identifier: MIT
// The written segments of a path, and the edits that count them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/segments.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/testing/edited_text.h"
#include "linkpeel/urltext/written_segments.h"

namespace linkpeel::urltext {
namespace {

using Segments = std::vector<std::string>;

// Copies: the segments are views of the WrittenSegments, which dies with
// the loop.
Segments writtenOf(const URLRecord& record) {
  Segments out;
  // The result is a vector of std::string, and a string_view converts to one only explicitly, so
  // each copy is built in place by emplace_back.
  for (std::string_view s : writtenSegments(record)) out.emplace_back(s);
  return out;
}

// The walk and the count are checked apart, because size() counts the "/" in the stored path
// instead of walking it. For "/a/b%20c//d/" both must come to 5, with the empty segments included.
TEST(WrittenSegments, DivideTheWrittenPath) {
  const struct {
    std::string_view url;
    Segments segments;
  } kCases[] = {
      {"ftp://h", {}},
      {"ftp://h/", {""}},
      {"ftp://h/a%2Fb/c", {"a%2Fb", "c"}},  // where pathSegments gives 3
      {"ftp://h/a%2fb/%41", {"a%2fb", "%41"}},
      {"ftp://h/a b/c", {"a%20b", "c"}},
      // A written path that serializeURL does not keep (it holds a space)
      // keeps its escapes here.
      {"ftp://h/a%2Fb c", {"a%2Fb%20c"}},
      {"ftp://h/a/b%20c//d/", {"a", "b%20c", "", "d", ""}},
      {"a/b/c", {"b", "c"}},  // before the first "/": no segment
      {"urn:a/b", {}},
  };
  for (const auto& c : kCases) {
    auto url = parseURLText(c.url);
    // An ASSERT leaves the whole test at the first failure, so *url below is reached only with a
    // parsed record.
    ASSERT_TRUE(url.ok()) << c.url;
    EXPECT_EQ(writtenOf(*url), c.segments) << c.url;
    EXPECT_EQ(writtenSegments(*url).size(), c.segments.size()) << c.url;
  }
}

// Without escaped "/", the written segments are the encoded segments of
// pathSegments, one for one.
TEST(WrittenSegments, AgreeWithPathSegmentsWithoutAnEscapedSlash) {
  for (std::string_view text : {"ftp://h/a b/%41//c%20d/", "/x/\xc3\xa9/",
                                "ftp://h", "rel/a/b", "ftp://h/%25/*"}) {
    auto url = parseURLText(text);
    ASSERT_TRUE(url.ok()) << text;
    Segments decoded;
    // These segments borrow from the record, so url has to be a named variable: the overload for a
    // temporary record is deleted.
    for (std::string_view s : pathSegments(*url)) decoded.emplace_back(s);
    const Segments written = writtenOf(*url);
    ASSERT_EQ(written.size(), decoded.size()) << text;
    for (std::size_t i = 0; i < written.size(); ++i) {
      // Decoding after dividing must equal dividing after decoding: "a%20b" gives "a b" and "%41"
      // gives "A". A "%2F" would break this, as "a%2Fb" is one written segment but two decoded
      // ones.
      EXPECT_EQ(percentDecode(written[i], Mode::kPath).value(), decoded[i])
          << text << " segment " << i;
    }
  }
}

using urltext_testing::Edit;
using urltext_testing::edited;

// A push onto a path ending in "/" fills the empty last segment, so "/" becomes "/v1", whereas an
// insert at the index equal to the count always adds a "/", so "/a/" with index 2 becomes "/a//x".
// Replacing segment 1 of "/a%2Fb/c" keeps the first 7 characters as they are and swaps only the
// "c".
TEST(SegmentEdits, KeepTheOtherSegmentsAsWritten) {
  const struct {
    std::string_view url;
    Edit edit;
    // The URL text after the edit, or the error text when it is refused. A refusal by
    // setEscapedPath is also told as the segment's, with the segment as the caller gave it, as in
    // the "mailto:x" case.
    std::string_view out;
  } kCases[] = {
      {"http://h/a%2Fb", [](URLRecord& r) { return r.pushSegment("c/d e"); },
       "http://h/a%2Fb/c%2Fd%20e"},
      {"http://h/a%2fb/", [](URLRecord& r) { return r.pushSegment("c"); },
       "http://h/a%2fb/c"},
      {"http://h/", [](URLRecord& r) { return r.pushSegment("v1"); },
       "http://h/v1"},
      {"http://h", [](URLRecord& r) { return r.pushSegment("v1"); },
       "http://h/v1"},
      {"http://h/a", [](URLRecord& r) { return r.pushSegment(""); },
       "http://h/a/"},
      {"http://h/a", [](URLRecord& r) { return r.pushSegment("%"); },
       "http://h/a/%25"},
      {"a/b", [](URLRecord& r) { return r.pushSegment("c"); }, "a/b/c"},
      {"", [](URLRecord& r) { return r.pushSegment("a:b"); }, "/a:b"},
      {"http://h/a%2Fb c/d", [](URLRecord& r) { return r.popSegment(); },
       "http://h/a%2Fb%20c"},
      {"http://h/a/", [](URLRecord& r) { return r.popSegment(); },
       "http://h/a"},
      {"http://h/a", [](URLRecord& r) { return r.popSegment(); }, "http://h"},
      {"http://h/a/b", [](URLRecord& r) { return r.insertSegment(0, "x/y"); },
       "http://h/x%2Fy/a/b"},
      {"http://h/a/b", [](URLRecord& r) { return r.insertSegment(1, "x"); },
       "http://h/a/x/b"},
      {"http://h/a/b", [](URLRecord& r) { return r.insertSegment(2, "x"); },
       "http://h/a/b/x"},
      {"http://h/a/", [](URLRecord& r) { return r.insertSegment(2, "x"); },
       "http://h/a//x"},
      {"http://h", [](URLRecord& r) { return r.insertSegment(0, "x"); },
       "http://h/x"},
      {"http://h/a%2Fb/c",
       [](URLRecord& r) { return r.replaceSegment(1, "d"); },
       "http://h/a%2Fb/d"},
      {"http://h/a/b/c", [](URLRecord& r) { return r.replaceSegment(0, ""); },
       "http://h//b/c"},
      {"http://h/a/b/c", [](URLRecord& r) { return r.eraseSegment(1); },
       "http://h/a/c"},
      {"http://h/a/b/c", [](URLRecord& r) { return r.eraseSegment(0); },
       "http://h/b/c"},
      {"http://h/a", [](URLRecord& r) { return r.popSegment(); }, "http://h"},
      {"http://h", [](URLRecord& r) { return r.popSegment(); },
       "error: pop segment: the path has no segment"},
      {"a", [](URLRecord& r) { return r.eraseSegment(0); },
       "error: erase segment: the path has no segment 0"},
      {"http://h/a", [](URLRecord& r) { return r.insertSegment(2, "x"); },
       "error: insert segment \"x\": the path has no segment 2"},
      {"http://h/a", [](URLRecord& r) { return r.replaceSegment(1, "x"); },
       "error: replace segment \"x\": the path has no segment 1"},
      {"mailto:x", [](URLRecord& r) { return r.pushSegment("a"); },
       "error: push segment \"a\": opaque part together with a user, host or "
       "path"},
      // Without the segment, "///x" would read back as an authority.
      {"///x", [](URLRecord& r) { return r.popSegment(); },
       "error: pop segment: path beginning with \"//\" needs a scheme, user or "
       "host"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(edited(c.url, c.edit), c.out) << c.url << " -> " << c.out;
  }
}

// What is pushed is one segment more, whatever bytes it holds, and reads
// back as given.
TEST(SegmentEdits, APushedSegmentReadsBackAsGiven) {
  std::string bytes;
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // The trailing "/" leaves an empty last segment for the first push to fill; the second push has
  // to add its own "/".
  auto url = parseURLText("http://h/a%2Fb/");
  ASSERT_TRUE(url.ok());
  ASSERT_TRUE(url->pushSegment(bytes).ok());
  ASSERT_TRUE(url->pushSegment("last").ok());
  // Going through the text shows that the escapes survive serializing and parsing, not just that
  // the edited record holds them.
  const auto again = parseURLText(serializeURL(*url));
  ASSERT_TRUE(again.ok());
  const Segments segments = writtenOf(*again);
  // The pushed bytes include "/" itself; left unencoded it would divide the segment and make this
  // 4.
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0], "a%2Fb");
  EXPECT_EQ(percentDecode(segments[1], Mode::kPath).value(), bytes);
  EXPECT_EQ(segments[2], "last");
}

}  // namespace
}  // namespace linkpeel::urltext
