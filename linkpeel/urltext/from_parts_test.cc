// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/testing/described_record.h"
#include "linkpeel/urltext/testing/generated_text.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using urltext_testing::describe;

using namespace std::string_literals;

// Turns either outcome into text, so that a table can compare strings and a refusal shows up as
// "error: " and its message. The record is read after the test of r, because a refused result
// holds none.
std::string built(const URLParts& parts) {
  auto r = URLRecord::fromParts(parts);
  if (!r) return "error: " + r.error().text();
  return serializeURL(*r);
}

TEST(FromParts, BuildsWhatParsingCouldHaveMade) {
  const struct {
    std::string_view name;
    // Fields that a row does not name keep their defaults. Designators must follow the order in
    // which URLParts declares its fields.
    URLParts parts;
    std::string_view out;
  } kCases[] = {
      {"nothing", {}, ""},
      {"host, port and path",
       {.scheme = "https", .host = "h:8080", .path = "/a b"},
       "https://h:8080/a%20b"},
      {"scheme in upper case, stored as parsing stores it",
       {.scheme = "FTP", .host = "h"},
       "ftp://h"},
      {"user, password and escapes",
       {.scheme = "ftp",
        .user = URLUserInfo{"a@b", "p:/", true},
        .host = "h",
        .path = "/"},
       "ftp://a%40b:p%3A%2F@h/"},
      {"empty user", {.user = URLUserInfo{}}, "//@"},
      {"password flag without password",
       {.scheme = "ftp", .user = URLUserInfo{"u", "", true}},
       "ftp://u:@"},
      {"opaque part with query",
       {.scheme = "urn", .opaque = "a b:c", .rawQuery = "q"},
       "urn:a b:c?q"},
      {"IPv6 literal with a zone",
       {.host = "[fe80::1%en 0\xc3\xa9]:22"},
       "//[fe80::1%25en%200\xc3\xa9]:22"},
      {"host with a percent sign and a high byte",
       {.host = "a%b\xc3\xa9"},
       "//a%25b%C3%A9"},
      {"raw path kept",
       {.host = "h", .path = "/a/b", .rawPath = "/a%2fb"},
       "//h/a%2fb"},
      {"relative path", {.path = "a/b:c"}, "a/b:c"},
      {"path of three slashes", {.path = "///p"}, "///p"},
      {"two slashes after a scheme", {.scheme = "s", .path = "//x"}, "s:////x"},
      {"lone asterisk", {.path = "*", .fragment = "f"}, "*#f"},
      {"asterisk before a query", {.path = "*", .forceQuery = true}, "*?"},
      {"query and fragment",
       {.path = "/", .rawQuery = "a=b?c", .fragment = "#x y"},
       "/?a=b?c#%23x%20y"},
  };
  for (const auto& c : kCases) EXPECT_EQ(built(c.parts), c.out) << c.name;
}

// Looks at rawPath() itself, since the serialised text can hide whether a written form was stored.
// The path "/a b" encodes to "/a%20b", so that raw path is dropped as canonical, while "/a%20%62"
// decodes to the same path but spells "b" as an escape and stays.
TEST(FromParts, StoresRawPathAsParsingWould) {
  const struct {
    std::string_view name;
    URLParts parts;
    // For "*" the neighbours decide: alone it is read with no written form, so the raw path "*" is
    // cleared; before the query "q" the same raw path is kept.
    std::string_view rawPath;
  } kCases[] = {
      {"canonical raw path dropped", {.path = "/a b", .rawPath = "/a%20b"}, ""},
      // As "http://h/a b" parses: kept, although serializeURL writes the
      // path afresh.
      {"raw path holding a space kept",
       {.path = "/a b", .rawPath = "/a b"},
       "/a b"},
      {"raw path holding a high byte kept",
       {.path = "/\xc3\xa9", .rawPath = "/\xc3\xa9"},
       "/\xc3\xa9"},
      {"other escapes kept",
       {.path = "/a b", .rawPath = "/a%20%62"},
       "/a%20%62"},
      // "*" alone parses with no written path; "%2A?q" with none either.
      {"lone asterisk alone", {.path = "*", .rawPath = "*"}, ""},
      {"lone asterisk before a query", {.path = "*", .rawQuery = "q"}, ""},
      {"written asterisk before a query",
       {.path = "*", .rawPath = "*", .rawQuery = "q"},
       "*"},
  };
  for (const auto& c : kCases) {
    auto r = URLRecord::fromParts(c.parts);
    ASSERT_TRUE(r) << c.name << ": " << r.error().text();
    EXPECT_EQ(r->rawPath(), c.rawPath) << c.name;
  }
}

// checkParts stops at the first refusal, in the order scheme, opaque part, password, host, paths,
// query. That decides which part is named: an opaque "x" next to the host "h" is reported under
// the opaque part.
TEST(FromParts, RefusesWhatParsingNeverMakes) {
  const struct {
    std::string_view name;
    URLParts parts;
    // Holds "build", the part, its quoted value and the reason. A raw path that is kept is the one
    // judged for its place: "%2Fa" after a host is refused although it decodes to "/a", because
    // the written text does not begin with "/".
    std::string_view error;
  } kCases[] = {
      {"host holding a slash and an at sign",
       {.host = "evil.com/@good.com"},
       R"(build host "evil.com/@good.com": invalid character "/" in host name)"},
      {"host holding a query",
       {.host = "h?x"},
       R"(build host "h?x": invalid character "?" in host name)"},
      {"host holding a fragment",
       {.host = "h#x"},
       R"(build host "h#x": invalid character "#" in host name)"},
      {"host holding a space",
       {.host = "a b"},
       R"(build host "a b": invalid character " " in host name)"},
      {"host holding a control byte",
       {.host = "a\nb"},
       R"(build host "a\nb": invalid character "\n" in host name)"},
      {"space before a zone",
       {.host = "[a b%z]"},
       R"(build host "[a b%z]": invalid character " " in host name)"},
      {"slash in a zone",
       {.host = "[fe80::1%a/b]"},
       R"(build host "[fe80::1%a/b]": invalid character "/" in host name)"},
      {"port that is not a number",
       {.host = "h:x"},
       R"(build host "h:x": invalid port ":x" after host)"},
      {"text after the brackets",
       {.host = "[::1]x"},
       R"(build host "[::1]x": invalid port "x" after host)"},
      {"bracket not closed",
       {.host = "[::1"},
       R"(build host "[::1": missing ']' in host)"},
      {"scheme starting with a digit",
       {.scheme = "1a"},
       R"(build scheme "1a": invalid scheme "1a": a scheme is a letter, then letters, digits, "+", "-" or ".")"},
      {"scheme with a colon",
       {.scheme = "a:b"},
       R"(build scheme "a:b": invalid scheme "a:b": a scheme is a letter, then letters, digits, "+", "-" or ".")"},
      {"opaque part without a scheme",
       {.opaque = "x"},
       R"(build opaque "x": opaque part without a scheme)"},
      {"opaque part with a host",
       {.scheme = "s", .opaque = "x", .host = "h"},
       R"(build opaque "x": opaque part together with a user, host or path)"},
      {"opaque part that reads as a path",
       {.scheme = "s", .opaque = "/x"},
       R"(build opaque "/x": opaque part cannot begin with "/")"},
      {"opaque part holding a query",
       {.scheme = "s", .opaque = "a?b"},
       R"(build opaque "a?b": invalid character "?")"},
      {"opaque part holding a control byte",
       {.scheme = "s", .opaque = "a\x7f"},
       R"(build opaque "a\u007f": urltext: invalid control character in URL)"},
      {"password without its flag",
       {.user = URLUserInfo{"u", "p", false}, .host = "h"},
       R"(build password "p": password given while passwordSet is false)"},
      {"path without a slash after a host",
       {.host = "h", .path = "p"},
       R"(build path "p": path after a scheme, user or host must begin with "/")"},
      {"path without a slash after a scheme",
       {.scheme = "s", .path = "p"},
       R"(build path "p": path after a scheme, user or host must begin with "/")"},
      {"path without a slash after a user",
       {.user = URLUserInfo{}, .path = "p"},
       R"(build path "p": path after a scheme, user or host must begin with "/")"},
      {"colon in the first segment",
       {.path = "a:b"},
       R"(build path "a:b": first path segment in URL cannot contain colon)"},
      {"path that reads as an authority",
       {.path = "//h"},
       R"(build path "//h": path beginning with "//" needs a scheme, user or host)"},
      {"lone asterisk after a scheme",
       {.scheme = "s", .path = "*"},
       R"(build path "*": path after a scheme, user or host must begin with "/")"},
      {"raw path that does not decode to the path",
       {.host = "h", .path = "/a b", .rawPath = "/x"},
       R"(build rawPath "/x": raw path does not decode to the path)"},
      {"raw path with a broken escape",
       {.path = "/a", .rawPath = "/%zz"},
       R"(build rawPath "/%zz": invalid URL escape "%zz")"},
      {"raw path holding a query",
       {.path = "/a?", .rawPath = "/a?"},
       R"(build rawPath "/a?": invalid character "?")"},
      {"raw path in the wrong place",
       {.host = "h", .path = "/a", .rawPath = "%2Fa"},
       R"(build rawPath "%2Fa": path after a scheme, user or host must begin with "/")"},
      {"query holding a fragment",
       {.rawQuery = "a#b"},
       R"(build rawQuery "a#b": invalid character "#")"},
      {"query holding a control byte",
       {.rawQuery = "a\tb"},
       R"(build rawQuery "a\tb": urltext: invalid control character in URL)"},
      {"forced empty query that is not empty",
       {.forceQuery = true, .rawQuery = "q"},
       R"(build rawQuery "q": forceQuery set with a non-empty query)"},
  };
  for (const auto& c : kCases) {
    auto r = URLRecord::fromParts(c.parts);
    // Should fromParts accept a row, the URL it made is printed. The streamed operand is evaluated
    // when the assertion fails, which is when r does hold a record.
    ASSERT_FALSE(r) << c.name << ": " << serializeURL(*r);
    EXPECT_EQ(r.error().text(), c.error) << c.name;
  }
}

// The outer value is the whole part as given, while the inner detail narrows it to the piece at
// fault, here ":x" with its colon.
TEST(FromParts, ErrorNamesThePartAndKeepsItsValue) {
  auto r = URLRecord::fromParts({.host = "h:x"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().part, "host");
  EXPECT_EQ(r.error().value, "h:x");
  EXPECT_EQ(r.error().inner.kind, URLErrorKind::kBadPort);
  EXPECT_EQ(r.error().inner.detail, ":x");
}

// Pieces for each part, chosen to reach every check in both directions.
constexpr std::string_view kSchemes[] = {"",        "",   "ftp", "S3",
                                         "a+b.c-d", "1a", "a b", "\xc3\xa9"};
// A "/" is refused as the first character and not later, so "x" then "/" passes that check and "/"
// then "x" does not.
constexpr std::string_view kOpaque[] = {"x", ":",   "/",    "?",    "#",
                                        " ", "%zz", "\x01", "\xff", "a"};
// fromParts does not check the characters of a user name or password, so the delimiters here
// survive by being escaped when the URL is written. The fragment pieces below are in the same
// position.
constexpr std::string_view kUserInfo[] = {"u", ":", "@", "%",        " ",
                                          "/", "?", "#", "\xc3\xa9", "\x01"};
// Pieces join into whole hosts: "h", ":", "80" has a readable port, "h", ":", "h" has not. "[::1]"
// is there ready made, since drawing "[", "::1" and "]" in that order is rare.
constexpr std::string_view kHost[] = {
    "h", ":", "80", "[", "]", "%",    " ",     "::1", "\xc3\xa9",
    "/", "@", "?",  "#", "!", "\x01", "[::1]", "\\",  "fe80::1"};
// Decoded text, in which "%2F" is three plain characters. "/" is listed twice and so drawn twice
// as often as "a"; a path after a scheme, user or host has to begin with it.
constexpr std::string_view kPath[] = {"/",  "/",   "a",    ":", "*",
                                      "%",  " ",   "?",    "#", "\xff",
                                      "//", "%2F", "\x01", "~"};
// Written text: "%2F" and "%2f" differ as text but decode to the same byte, "%41" is a needless
// escape for "A", and "%zz" does not decode.
constexpr std::string_view kRawPath[] = {"/",   "a",   ":", "*",   "%2F", "%2f",
                                         "%20", "%zz", "!", "%41", " ",   "?"};
constexpr std::string_view kQuery[] = {"q", "=",    "?", "#",
                                       " ", "\x01", "/", "%"};
constexpr std::string_view kFragment[] = {"f", "#",    " ", "\x01",
                                          "%", "\xff", "?"};

// N is deduced from the array, so a piece can be added to a table with no other change. The bounds
// of both distributions are inclusive, hence N - 1 for the index.
template <std::size_t N>
std::string pieces(std::mt19937& rng, const std::string_view (&from)[N],
                   int most) {
  std::uniform_int_distribution<int> count(0, most);
  std::uniform_int_distribution<std::size_t> pick(0, N - 1);
  std::string out;
  for (int n = count(rng); n > 0; --n) out += from[pick(rng)];
  return out;
}

// Owns the texts a URLParts points into.
struct GeneratedParts {
  std::string scheme, opaque, userName, password, host, path, rawPath, query,
      fragment;
  URLParts parts;
};

// The draws come from one engine in a fixed order, so adding, removing or moving one changes the
// records that follow for the same seed.
GeneratedParts generate(std::mt19937& rng) {
  std::bernoulli_distribution often(0.5), sometimes(0.2);
  GeneratedParts g;
  // No scheme comes out in 5 of 8 cases: the count is 0 half the time, and 2 of the 8 pieces are
  // empty, so 1/2 + 1/2 * 2/8.
  g.scheme = pieces(rng, kSchemes, 1);
  if (sometimes(rng)) g.opaque = pieces(rng, kOpaque, 3);
  const bool hasUser = sometimes(rng);
  if (hasUser) {
    g.userName = pieces(rng, kUserInfo, 2);
    g.password = pieces(rng, kUserInfo, 2);
  }
  if (often(rng)) g.host = pieces(rng, kHost, 4);
  g.path = pieces(rng, kPath, 4);
  if (sometimes(rng)) {
    // A raw path that often is an encoding of the path, sometimes not.
    g.rawPath = often(rng) ? pieces(rng, kRawPath, 4) : g.path;
    // Half the time the path is recomputed from the raw path, so that the two agree: "%2F" then
    // "a" gives the path "/a". When decoding fails, as for "%zz", the path stays empty and
    // fromParts has to refuse the pair.
    if (often(rng)) {
      g.path.clear();
      auto decoded = percentDecode(g.rawPath, Mode::kPath);
      if (decoded) g.path = *decoded;
    }
  }
  if (often(rng)) g.query = pieces(rng, kQuery, 3);
  if (often(rng)) g.fragment = pieces(rng, kFragment, 3);
  // Filled once the strings have their final text, since the parts point into them. forceQuery is
  // drawn for an empty query alone, and passwordSet below is true for a non-empty password, so
  // neither pair clashes here; the refusal table has a row for each.
  g.parts = {.scheme = g.scheme,
             .opaque = g.opaque,
             .host = g.host,
             .path = g.path,
             .rawPath = g.rawPath,
             .forceQuery = g.query.empty() && sometimes(rng),
             .rawQuery = g.query,
             .fragment = g.fragment};
  if (hasUser) {
    g.parts.user =
        URLUserInfo{g.userName, g.password, !g.password.empty() || often(rng)};
  }
  return g;
}

// The path as the record describes its written form: rawPath, or the
// canonical encoding of path when there is none.
std::string describedPath(const URLRecord& r) {
  if (!r.rawPath().empty()) return std::string(r.rawPath());
  return percentEncode(r.path(), Mode::kPath);
}

// What fromParts accepts serialises to text in normal form, and parses back
// to an equal record wherever serializeURL writes the path as the record
// describes it (not so for a written path it encodes afresh, "/a b", or a
// lone "*" it writes unencoded).
TEST(FromParts, WhatItAcceptsParsesBackToAnEqualRecord) {
  // The fixed seed repeats the same records on each run with one standard library; the
  // distributions, unlike the engine, may differ between libraries.
  std::mt19937 rng(20261220);
  int accepted = 0;
  constexpr int kRuns = 200000;
  for (int i = 0; i < kRuns; ++i) {
    const GeneratedParts g = generate(rng);
    auto built = URLRecord::fromParts(g.parts);
    if (!built) continue;
    ++accepted;
    const std::string text = serializeURL(*built);
    auto parsed = parseURLText(text);
    ASSERT_TRUE(parsed) << describe(*built) << " -> " << base::quoteText(text)
                        << ": " << parsed.error().text();
    ASSERT_EQ(serializeURL(*parsed), text) << describe(*built);
    // Kept in a named variable because view() on a temporary CodedText gives a FieldCopy instead
    // of a view.
    const CodedText written = escapedPath(*built);
    // With the raw path "/a b" the text holds "/a%20b", which parses back with no raw path, so the
    // fields differ though the URL is the same. Such records are held to the text comparison above
    // and skip this one.
    if (written.view() == describedPath(*built)) {
      ASSERT_EQ(describe(*parsed), describe(*built)) << base::quoteText(text);
    }
  }
  // The generator must reach both sides of every check, not just refusals.
  EXPECT_GT(accepted, kRuns / 10);
  // With 200000 runs the count must lie strictly between 20000 and 180000.
  EXPECT_LT(accepted, kRuns * 9 / 10);
}

// Every record that parsing makes is one fromParts accepts as it is.
TEST(FromParts, AcceptsTheFieldsOfParsedRecords) {
  const std::string_view kTexts[] = {
      "FTP://u:p%40@[fe80::1%25en0]:21/a%2Fb?q#f", "urn:a:b?c", "*", "*?",
      "%2a", "//@", "ftp:////x", "ssh://[%C3%A9%25\xc3\xa9%25%5D%20]:22/",
      "/%2Fx", "a/b:c", "?q", "ftp://h:/", "%2A?q", "ftp://h/a b",
      // Refused once because the decoded path was checked where the
      // written one decides: "{:" holds a colon that "{%3A" does not, and
      // "//^Z0000000" looks like an authority that "/%2F^Z0000000" is not.
      "{%3A", "/%2F^Z0000000"};
  for (std::string_view text : kTexts) {
    auto parsed = parseURLText(text);
    ASSERT_TRUE(parsed) << text;
    const URLRecord& r = *parsed;
    auto rebuilt = URLRecord::fromParts(r.parts());
    ASSERT_TRUE(rebuilt) << text << ": " << rebuilt.error().text();
    // describe() makes a difference readable, == compares normal forms, and parts() compares the
    // fields as stored, so a raw path lost in rebuilding is noticed even where the URL stays the
    // same.
    EXPECT_EQ(describe(*rebuilt), describe(r)) << text;
    EXPECT_EQ(*rebuilt, r) << text;
    EXPECT_TRUE(rebuilt->parts() == r.parts()) << text;
  }
}

// The same over generated texts: parse, take the parts, rebuild, compare.
// LINKPEEL_PROPERTY_RUNS sets how many texts (a longer local run: 5000000).
TEST(FromParts, RebuildsEveryParsedRecord) {
  long runs = 200000;
  if (const char* env = std::getenv("LINKPEEL_PROPERTY_RUNS")) {
    // Text that does not start with a number gives 0; the loop then does nothing and the last
    // check fails, as 0 is not greater than 0.
    runs = std::strtol(env, nullptr, 10);
  }
  std::mt19937 rng(3600000);
  long parsedCount = 0;
  for (long i = 0; i < runs; ++i) {
    const std::string text = urltext_testing::generatedURLText(rng);
    auto parsed = parseURLText(text);
    if (!parsed) continue;
    ++parsedCount;
    const URLRecord& r = *parsed;
    auto rebuilt = URLRecord::fromParts(r.parts());
    ASSERT_TRUE(rebuilt) << base::quoteText(text) << ": "
                         << rebuilt.error().text();
    // Field by field, which == (the normal form) would not see.
    ASSERT_TRUE(rebuilt->parts() == r.parts()) << base::quoteText(text) << "\n"
                                               << describe(*rebuilt) << "\n"
                                               << describe(r);
  }
  RecordProperty("parsed", static_cast<int>(parsedCount));
  // The bound scales with the runs: of 200000 texts, more than 10000 must parse.
  EXPECT_GT(parsedCount, runs / 20);  // the generator reaches the successes
}

}  // namespace
}  // namespace linkpeel::urltext
