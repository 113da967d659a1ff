// SPDX-License-Identifier: MIT
// Records compare, hash and print by their fields.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/query.h"
#include "linkpeel/urltext/resolve.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

URLRecord parsed(std::string_view text) {
  auto r = parseURLText(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(r).value() : URLRecord();
}

TEST(RecordEquality, ComparesFieldByField) {
  EXPECT_EQ(parsed("ftp://u:p@h/a?q#f"), parsed("ftp://u:p@h/a?q#f"));
  EXPECT_EQ(parsed("FTP://h/"), parsed("ftp://h/"));     // scheme stored lower
  EXPECT_EQ(parsed("ftp://h/p#"), parsed("ftp://h/p"));  // empty fragment
  EXPECT_EQ(parsed(""), URLRecord());
  // Texts that serialise alike but hold different fields are different.
  const std::string_view kDiffer[][2] = {
      {"ftp://h/a%2Fb", "ftp://h/a/b"},  // rawPath
      {"ftp://h/%41", "ftp://h/A"},      // rawPath
      {"ftp://h/p?", "ftp://h/p"},       // forceQuery
      {"ftp://@h/", "ftp://h/"},         // user present
      {"ftp://:@h/", "ftp://@h/"},       // passwordSet
      {"ftp://h:80/", "ftp://h/"},       // host
      {"ftp:x", "ftp:/x"},               // opaque
      {"ftp://h/#a", "ftp://h/#b"},      // fragment
      {"ftp://h/?a", "ftp://h/?b"},      // rawQuery
  };
  for (const auto& pair : kDiffer) {
    EXPECT_NE(parsed(pair[0]), parsed(pair[1])) << pair[0] << " " << pair[1];
  }
}

TEST(RecordEquality, EqualRecordsHashAlikeAndServeAsKeys) {
  const std::hash<URLRecord> hash;
  EXPECT_EQ(hash(parsed("FTP://h/a")), hash(parsed("ftp://h/a")));
  // A record built from parts equals the parsed one and finds its entry.
  std::unordered_map<URLRecord, int> seen;
  seen[parsed("https://example.com/a%20b")] = 1;
  seen[parsed("HTTPS://example.com/a%20b")] = 2;  // the same fields
  seen[parsed("https://example.com/a b")] = 3;    // keeps its rawPath
  EXPECT_EQ(seen.size(), 2u);
  auto built = URLRecord::fromParts(
      {.scheme = "https", .host = "example.com", .path = "/a b"});
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(seen.at(*built), 2);
  // Fields that share their bytes differently do not collide by design.
  std::unordered_set<URLRecord> set{parsed("ab://c/"), parsed("a://bc/"),
                                    parsed("//abc/"), parsed("/abc")};
  EXPECT_EQ(set.size(), 4u);
}

TEST(RecordEquality, StreamsWriteTheText) {
  std::ostringstream out;
  out << parsed("FTP://h/a b") << '|' << parseURLText("ftp://h:x/").error()
      << '|' << parseURLText("ftp://h:x/").error().inner << '|'
      << URLRecord::fromParts({.host = "a/b"}).error() << '|'
      << parseQuery("a=%").error() << '|'
      << resolve(URLRecord(), URLRecord()).error();
  EXPECT_EQ(out.str(),
            "ftp://h/a%20b|parse ftp://h:x/: invalid port \":x\" after "
            "host|invalid port \":x\" after host|build host \"a/b\": invalid "
            "character \"/\" in host name|query pair \"a=%\": invalid URL "
            "escape \"%\"|resolve against \"\": base URL has no scheme");
}

}  // namespace
}  // namespace linkpeel::urltext
