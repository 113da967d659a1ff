// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/resolve.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {
namespace {

using base::quoteText;

struct Case {
  std::string_view reference, target;
};

// RFC 3986 section 5.4, against its base http://a/b/c/d;p?q.
constexpr std::string_view kRFCBase = "http://a/b/c/d;p?q";

constexpr Case kNormal[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
};

constexpr Case kAbnormal[] = {
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},  // strict: a scheme takes the reference whole
};

std::string resolved(std::string_view base, std::string_view reference) {
  auto b = parseURLText(base);
  auto r = parseURLText(reference);
  if (!b.ok()) return "base: " + b.error().text();
  if (!r.ok()) return "reference: " + r.error().text();
  auto t = resolve(*b, *r);
  if (!t.ok()) return "error: " + t.error().text();
  return serializeURL(*t);
}

TEST(Resolve, NormalExamplesOfRFC3986) {
  for (const Case& c : kNormal) {
    EXPECT_EQ(resolved(kRFCBase, c.reference), c.target) << c.reference;
  }
}

TEST(Resolve, AbnormalExamplesOfRFC3986) {
  for (const Case& c : kAbnormal) {
    EXPECT_EQ(resolved(kRFCBase, c.reference), c.target) << c.reference;
  }
}

// What records add to the RFC's text: opaque parts, written paths, a query
// that is present but empty, zone identifiers, decoded fields.
TEST(Resolve, WhatRecordsAdd) {
  const struct {
    std::string_view base, reference, target;
  } kCases[] = {
      // An escaped "/" is part of its segment, and its written form stays.
      {"ftp://h/a%2Fb/c", "d", "ftp://h/a%2Fb/d"},
      {"ftp://h/a%2Fb/c", "..", "ftp://h/"},
      {"ftp://h/x/a%2fb", "", "ftp://h/x/a%2fb"},
      {"ftp://h/x/y", "a%2Fb/../c", "ftp://h/x/c"},
      // "%2E" is not a dot.
      {"ftp://h/x/y", "%2E%2E/g", "ftp://h/x/%2E%2E/g"},
      // An opaque base: its opaque part is a path without a "/".
      {"mailto:ann@example.com", "bob@example.com", "mailto:bob@example.com"},
      {"mailto:ann@example.com", "?subject=hi",
       "mailto:ann@example.com?subject=hi"},
      {"mailto:ann@example.com", "#f", "mailto:ann@example.com#f"},
      {"urn:a:b", "/c", "urn:///c"},
      // A base with an authority and no path.
      {"http://h", "g", "http://h/g"},
      {"http://h", "..", "http://h/"},
      {"http://h?q", "", "http://h?q"},
      // A present but empty query replaces the base's; none keeps it.
      {"http://h/p?q", "?", "http://h/p?"},
      {"http://h/p?", "", "http://h/p?"},
      {"http://h/p?", "g", "http://h/g"},
      {"http://h/p?q#f", "", "http://h/p?q"},
      // Zone identifiers and ports come with the authority.
      {"http://[fe80::1%25eth0]:8080/a/b", "c",
       "http://[fe80::1%25eth0]:8080/a/c"},
      {"http://h/a", "//[fe80::1%25en0]/x", "http://[fe80::1%25en0]/x"},
      {"http://u:p@h/a", "b", "http://u:p@h/b"},
      {"http://u:p@h/a", "//k/b", "http://k/b"},
      // Decoded fields are encoded afresh.
      {"http://h/a b/c", "d e", "http://h/a%20b/d%20e"},
      {"http://h/", "#a b", "http://h/#a%20b"},
      // Dot segments can leave "//" at the start, which needs the
      // authority's "//" before it to read back as a path.
      {"ftp:/a/b", "..//x", "ftp:////x"},
      {"s:/a", "*", "s:///*"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(resolved(c.base, c.reference), c.target)
        << c.base << " + " << c.reference;
  }
}

TEST(Resolve, ABaseNeedsAScheme) {
  EXPECT_EQ(resolved("a/b", "c"),
            R"(error: resolve against "a/b": base URL has no scheme)");
  EXPECT_EQ(resolved("", "http://h/"),
            R"(error: resolve against "": base URL has no scheme)");
}

TEST(Resolve, RemoveDotSegments) {
  const Case kCases[] = {
      {"", ""},
      {"/", "/"},
      {".", ""},
      {"..", ""},
      {"/.", "/"},
      {"/..", "/"},
      {"/a/b/../c/./d", "/a/c/d"},
      {"../g", "g"},
      {"./g", "g"},
      {"mid/content=5/../6", "mid/6"},
      {"/a/b/c/./../../g", "/a/g"},
      {"/a/./b/", "/a/b/"},
      {"/a//../b", "/a/b"},
      {"a/..", "/"},
      {"/../../..", "/"},
      {"...", "..."},
      {"/.../x", "/.../x"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(removeDotSegments(c.reference), c.target) << c.reference;
  }
}

// Whatever resolves against a base with a scheme is in normal form: its
// text parses back to a record with the same text.
TEST(Resolve, TargetsAreParsedRecords) {
  constexpr std::string_view kPieces[] = {
      "http:", "s:", "//h", "//u@h", "/", "a", "..", ".",   "?q",
      "?",     "#f", "%2F", "%2E",   ";", "=", "*",  "b c", "//"};
  std::mt19937 rng(3986);
  std::uniform_int_distribution<std::size_t> count(0, 6);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  auto generate = [&] {
    std::string out;
    for (std::size_t n = count(rng); n > 0; --n) out += kPieces[pick(rng)];
    return out;
  };
  int resolvedCount = 0;
  for (int i = 0; i < 50000; ++i) {
    // Most bases have a scheme, as they must to serve.
    const std::string baseText = (i % 8 ? "http:" : "") + generate();
    const std::string referenceText = generate();
    auto base = parseURLText(baseText);
    auto reference = parseURLText(referenceText);
    if (!base.ok() || !reference.ok()) continue;
    auto target = resolve(*base, *reference);
    if (base->scheme().empty()) {
      ASSERT_FALSE(target.ok()) << baseText;
      continue;
    }
    ASSERT_TRUE(target.ok())
        << quoteText(baseText) << " + " << quoteText(referenceText) << ": "
        << target.error().text();
    ++resolvedCount;
    const std::string text = serializeURL(*target);
    auto again = parseURLText(text);
    ASSERT_TRUE(again.ok()) << text;
    EXPECT_EQ(serializeURL(*again), text)
        << quoteText(baseText) << " + " << quoteText(referenceText);
  }
  EXPECT_GT(resolvedCount, 20000);
}

}  // namespace
}  // namespace linkpeel::urltext
