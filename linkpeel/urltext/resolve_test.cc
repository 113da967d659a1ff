// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/resolve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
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
      // Without an authority an empty base path gives no "/" to merge
      // after; a user without a host is an authority all the same.
      {"s:?q", "g", "s:g"},
      {"http://h/a", "//u@/x", "http://u@/x"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(resolved(c.base, c.reference), c.target)
        << c.base << " + " << c.reference;
  }
}

// A written path that holds a byte it may not hold as written (a space, a
// "\\", a byte 0x80 to 0xFF) is resolved as written, with such bytes
// escaped and every escape kept: "%2F" is not "/" and "%2E" is not ".".
TEST(Resolve, WrittenPathsKeepTheirEscapes) {
  const struct {
    std::string_view base, reference, target;
  } kCases[] = {
      {"http://h/x", "a%2F../b c", "http://h/a%2F../b%20c"},
      {"http://h/a%2Fb c/d", "..", "http://h/"},
      {"http://h/x/y", "%2E%2E/b c", "http://h/x/%2E%2E/b%20c"},
      {"http://h/x", "*/a b", "http://h/*/a%20b"},
      {"http://h/a%2fb\\c/d", "e", "http://h/a%2fb%5Cc/e"},
      {"http://h/a b/%41/c", "", "http://h/a%20b/%41/c"},
      {"http://h/x", "\xc3\xa9/%2F", "http://h/%C3%A9/%2F"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(resolved(c.base, c.reference), c.target)
        << c.base << " + " << c.reference;
  }
}

// How this library's reading of a text meets the RFC's algorithm, where
// the two differ, and when resolve fails: only for a base without a scheme.
TEST(Resolve, ReadingsOfRecords) {
  const struct {
    std::string_view base, reference, target;
  } kCases[] = {
      // A reference with a scheme and an opaque part is its own target: no
      // dot segments are taken out of it, and nothing in it is decoded.
      {"http://h/", "g:a/../%", "g:a/../%"},
      {"http://h/", "G:a b?q#f", "g:a b?q#f"},
      // Without a scheme, "///" begins a path, not an empty authority.
      {"http://a/b/c/d;p?q", "///g", "http://a///g"},
      // An empty authority is none: "//" is the empty reference, and
      // "http://" has no authority to merge under.
      {"http://a/b?q#f", "//", "http://a/b?q"},
      {"http://", "g", "http:g"},
      // An opaque base is a path without an authority; written as it stands
      // while the target stays opaque, and made a valid path when dot
      // segments leave it one.
      {"mailto:a@x", "b@y", "mailto:b@y"},
      {"s:a b/c", "d", "s:a b/d"},
      {"s:a/../%/b", "c", "s:///%25/c"},
      {"s:a/../%/b c", "d", "s:///%25/d"},
      {"s:a/../%zz b/c", "..", "s:///"},
      {"s:a/../%zz b/c", ".", "s:///%25zz%20b/"},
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

// The path of a record made valid, as resolution reads it: its opaque part
// or kept written path with each byte a kept written path may not hold
// escaped, and a "%" that begins no escape written "%25"; otherwise the
// path as serializeURL writes it.
std::string validWrittenPath(const URLRecord& r) {
  const std::string_view text = r.opaque().empty() ? r.rawPath() : r.opaque();
  if (text.empty()) {
    const CodedText written = escapedPath(r);
    return std::string(written.view());
  }
  const auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
           (c >= 'A' && c <= 'F');
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool keep =
        byte == '%'
            ? i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])
            : !mustEncode(byte, Mode::kPath) ||
                  std::string_view("!'()*[]").find(text[i]) !=
                      std::string_view::npos;
    if (keep) {
      out += text[i];
    } else {
      out += percentEncode(std::string_view(&text[i], 1), Mode::kPath);
    }
  }
  return out;
}

std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    out.push_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) return out;
    start = slash + 1;
  }
}

// Over generated pairs: resolve fails exactly when the base has no scheme;
// the target is in normal form (its text parses back to a record with the
// same text) and the one fromParts makes of its parts; an opaque
// reference with a scheme is its own target; and
// every segment of the target's written path is a segment of the base's or
// the reference's written path made valid, as it was written: no escape is
// decoded or encoded afresh, so "%2F" stays inside its segment. A kept
// written path is what serializeURL writes.
TEST(Resolve, TargetsAreParsedRecordsOfWrittenSegments) {
  constexpr std::string_view kPieces[] = {
      "http:", "s:",       "//h", "//u@h", "/",   "a",   "..",
      ".",     "?q",       "?",   "#f",    "%2F", "%2E", ";",
      "=",     "*",        "b c", "//",    "%25", "%41", "%zz",
      "\\",    "\xc3\xa9", "g:",  "//u@",  "%",   "!",   "%2e%2E"};
  std::mt19937 rng(3986);
  std::uniform_int_distribution<std::size_t> count(0, 6);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  auto generate = [&] {
    std::string out;
    for (std::size_t n = count(rng); n > 0; --n) out += kPieces[pick(rng)];
    return out;
  };
  int resolvedCount = 0, pathCount = 0;
  for (int i = 0; i < 100000; ++i) {
    // Most bases have a scheme, as they must to serve.
    const std::string baseText = (i % 8 ? "http:" : "") + generate();
    const std::string referenceText = generate();
    auto base = parseURLText(baseText);
    auto reference = parseURLText(referenceText);
    if (!base.ok() || !reference.ok()) continue;
    const std::string pair =
        quoteText(baseText) + " + " + quoteText(referenceText);
    auto target = resolve(*base, *reference);
    if (base->scheme().empty()) {
      ASSERT_FALSE(target.ok()) << pair;
      continue;
    }
    ASSERT_TRUE(target.ok()) << pair << ": " << target.error().text();
    ++resolvedCount;
    const std::string text = serializeURL(*target);
    auto again = parseURLText(text);
    ASSERT_TRUE(again.ok()) << text;
    ASSERT_EQ(serializeURL(*again), text) << pair;
    // The record is the one fromParts makes of its parts, and serialises as
    // that one does.
    auto rebuilt = URLRecord::fromParts(target->parts());
    ASSERT_TRUE(rebuilt.ok()) << pair << ": " << rebuilt.error().text();
    ASSERT_TRUE(rebuilt->parts() == target->parts()) << pair;
    ASSERT_EQ(serializeURL(*rebuilt), text) << pair;
    if (!reference->scheme().empty() && !reference->opaque().empty()) {
      ASSERT_EQ(text, serializeURL(*reference)) << pair;
      continue;
    }
    if (!target->opaque().empty()) continue;
    ++pathCount;
    const CodedText written = escapedPath(*target);
    if (!target->rawPath().empty()) {
      ASSERT_EQ(written.view(), target->rawPath()) << pair;
    }
    const std::string baseWritten = validWrittenPath(*base);
    const std::string referenceWritten = validWrittenPath(*reference);
    std::vector<std::string_view> known = segmentsOf(baseWritten);
    for (std::string_view s : segmentsOf(referenceWritten)) known.push_back(s);
    for (std::string_view segment : segmentsOf(written.view())) {
      ASSERT_TRUE(segment.empty() ||
                  std::find(known.begin(), known.end(), segment) != known.end())
          << pair << ": " << quoteText(segment) << " in "
          << quoteText(written.view());
    }
  }
  EXPECT_GT(resolvedCount, 20000);
  EXPECT_GT(pathCount, 10000);
}

// Dot segments are removed as the RFC's own steps remove them, one rule
// after another on what is left of the input (section 5.2.4, word for
// word), for generated paths.
std::string removeDotSegmentsStepByStep(std::string in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.erase(0, 3);
    } else if (in.starts_with("./")) {
      in.erase(0, 2);
    } else if (in.starts_with("/./")) {
      in.replace(0, 3, "/");
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in.replace(0, in == "/.." ? 3 : 4, "/");
      const std::size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      const std::size_t next = in.find('/', 1);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

TEST(Resolve, RemoveDotSegmentsFollowsTheRFCsSteps) {
  constexpr std::string_view kPieces[] = {"/",   ".",  "..", "a",
                                          "%2E", "b.", "//"};
  std::mt19937 rng(524);
  std::uniform_int_distribution<std::size_t> count(0, 10);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  for (int i = 0; i < 100000; ++i) {
    std::string path;
    for (std::size_t n = count(rng); n > 0; --n) path += kPieces[pick(rng)];
    ASSERT_EQ(removeDotSegments(path), removeDotSegmentsStepByStep(path))
        << path;
  }
}

}  // namespace
}  // namespace linkpeel::urltext
