// SPDX-License-Identifier: MIT
// Records compare and hash by their normal form, and print it.
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

URLRecord built(const URLParts& parts) {
  auto r = URLRecord::fromParts(parts);
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? std::move(r).value() : URLRecord();
}

TEST(RecordEquality, EqualExactlyWhenTheNormalFormsAre) {
  const struct {
    std::string_view a, b;
    bool equal;
  } kPairs[] = {
      {"ftp://u:p@h/a?q#f", "ftp://u:p@h/a?q#f", true},
      {"FTP://h/", "ftp://h/", true},     // the scheme is stored lower
      {"ftp://h/p#", "ftp://h/p", true},  // an empty fragment is none
      {"http://h/a b", "http://h/a%20b", true},
      {"ftp://h/a%2Fb c", "ftp://h/a/b%20c", true},  // a written path not kept
      {"ftp://", "ftp:", true},                      // an empty authority
      {"ftp://u%7e@h/", "ftp://u~@h/", true},
      {"ftp://h/#a%2Fb", "ftp://h/#a/b", true},
      {"%2A", "*", true},
      {"ftp://h/a%2Fb", "ftp://h/a/b", false},  // the kept written path
      {"ftp://h/%41", "ftp://h/A", false},
      {"ftp://h/a%2fb", "ftp://h/a%2Fb", false},
      {"ftp://h/p?", "ftp://h/p", false},  // forceQuery
      {"ftp://@h/", "ftp://h/", false},    // a user
      {"ftp://:@h/", "ftp://@h/", false},  // passwordSet
      {"ftp://h:80/", "ftp://h/", false},
      {"ftp:x", "ftp:/x", false},
      {"ftp://h/?a", "ftp://h/?b", false},
  };
  for (const auto& c : kPairs) {
    const URLRecord a = parsed(c.a), b = parsed(c.b);
    EXPECT_EQ(a == b, c.equal) << c.a << " " << c.b;
    EXPECT_EQ(b == a, c.equal) << c.b << " " << c.a;
    EXPECT_EQ(a != b, !c.equal) << c.a << " " << c.b;
  }
  EXPECT_EQ(parsed(""), URLRecord());
}

// After abseil's VerifyTypeImplementsAbslHashCorrectly: records that differ
// in exactly one field, for every field, and records written differently
// with one normal form. Every pair is compared: equal records hash alike,
// unequal ones differently, which this fixed table shows rather than
// leaves to chance.
TEST(RecordEquality, EveryFieldCountsAndEqualRecordsHashAlike) {
  const URLUserInfo user{"u", "", true};
  const URLParts hierarchical{
      .scheme = "ftp", .user = user, .host = "h", .path = "/a/b"};
  const URLParts opaque{.scheme = "urn", .opaque = "a:b"};
  const std::string longPath = "/" + std::string(300, 'a');
  const std::string longerPath = longPath + "b";
  std::vector<URLParts> variants(12, hierarchical);
  variants[0].scheme = "sftp";
  variants[1].user = std::nullopt;
  variants[2].user->userName = "v";
  variants[3].user->password = "p";
  variants[4].user->passwordSet = false;
  variants[5].host = "k";
  variants[6].path = "/a/c";
  variants[7].rawPath = "/a%2Fb";
  variants[8].forceQuery = true;
  variants[9].rawQuery = "q";
  variants[10].fragment = "f";
  variants[11].path = longPath;
  URLParts opaqueVariant = opaque;
  opaqueVariant.opaque = "a:c";
  URLParts longVariant = variants[11];
  longVariant.path = longerPath;  // differs past the stack buffer

  std::vector<URLRecord> records{built(hierarchical), built(opaque),
                                 built(opaqueVariant), built(longVariant)};
  for (const URLParts& parts : variants) records.push_back(built(parts));
  // The same normal forms reached another way: parsed in other spellings,
  // and built with fields that serialise alike.
  for (std::string_view text :
       {"FTP://u:@h/a/b", "urn:a:b#", "ftp://u:@h/%61/b", "ftp://u:@h/a/b#f",
        "ftp://u:@h/a%2Fb", "ftp://u:@h/a%2fb", "ftp://u:@h/a/b%20c",
        "ftp://u:@h/a%2Fb c"}) {
    records.push_back(parsed(text));
  }
  records.push_back(built({.scheme = "ftp",
                           .user = user,
                           .host = "h",
                           .path = "/a/b",
                           .rawPath = "/a/b"}));
  records.push_back(parsed("ftp://u:@h/a/b"));  // kept whole by the parse

  const std::hash<URLRecord> hash;
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t j = 0; j < records.size(); ++j) {
      const URLRecord& a = records[i];
      const URLRecord& b = records[j];
      const bool sameText = serializeURL(a) == serializeURL(b);
      ASSERT_EQ(a == b, sameText) << serializeURL(a) << " " << serializeURL(b);
      if (sameText) {
        EXPECT_EQ(hash(a), hash(b)) << serializeURL(a);
      } else {
        EXPECT_NE(hash(a), hash(b))
            << serializeURL(a) << " " << serializeURL(b);
      }
    }
  }
}

TEST(RecordEquality, RecordsServeAsKeys) {
  std::unordered_map<URLRecord, int> seen;
  seen[parsed("https://example.com/a%20b")] = 1;
  seen[parsed("HTTPS://example.com/a%20b")] = 2;  // the same normal form
  seen[parsed("https://example.com/a b")] = 3;    // and again
  seen[parsed("https://example.com/a%2Fb")] = 4;
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.at(built(
                {.scheme = "https", .host = "example.com", .path = "/a b"})),
            3);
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
