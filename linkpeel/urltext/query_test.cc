// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/query.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/parse.h"

namespace linkpeel::urltext {
namespace {

using base::quoteText;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Checks that query text splits and decodes into ordered name and value pairs, that a broken
// escape gives an error quoting its pair, and that pairs encode back to text. Tables of literal
// cases come first; then random pairs go through encodeQuery and parseQuery and must return
// unchanged. This helper copies what a QueryParams iterates over into owned strings, so one ==
// compares order, duplicates and bytes.
Pairs pairsOf(const QueryParams& params) {
  Pairs out;
  for (const QueryParam p : params) {
    out.emplace_back(std::string(p.name), std::string(p.value));
  }
  return out;
}

// Splitting comes before decoding, at the first "=" of each piece between "&"s: "a%3Db=c%26d"
// stays one pair, "a=b" with "c&d". Empty pieces make no pair, but a lone "=" does.
TEST(ParseQuery, SplitsAndDecodesPairs) {
  const struct {
    std::string_view query;
    Pairs pairs;
  } kCases[] = {
      {"", {}},
      {"a=1", {{"a", "1"}}},
      {"a=1&b=2&a=3", {{"a", "1"}, {"b", "2"}, {"a", "3"}}},
      {"q=a+b%2Bc", {{"q", "a b+c"}}},
      {"a%3Db=c%26d", {{"a=b", "c&d"}}},
      {"x==y", {{"x", "=y"}}},
      {"flag", {{"flag", ""}}},
      {"flag=", {{"flag", ""}}},
      {"=v", {{"", "v"}}},
      {"=", {{"", ""}}},
      {"&&a=1&&", {{"a", "1"}}},
      {"%C3%A9=%e2%82%ac", {{"\xc3\xa9", "\xe2\x82\xac"}}},
      // Never validated: bytes a query may hold as written stay.
      {"a b=\xff?/", {{"a b", "\xff?/"}}},
      {"a=%00", {{"a", std::string(1, '\0')}}},
  };
  for (const auto& c : kCases) {
    auto params = parseQuery(c.query);
    ASSERT_TRUE(params.ok()) << c.query;
    EXPECT_EQ(pairsOf(*params), c.pairs) << c.query;
    EXPECT_EQ(params->size(), c.pairs.size()) << c.query;
  }
}

TEST(ParseQuery, ABrokenEscapeNamesItsPair) {
  const struct {
    // The quoted escape runs up to three bytes from its "%", even across the "=": "%=1" is
    // reported whole. In the raw strings \x1b is four characters; in the query it is one byte.
    std::string_view query, text;
  } kCases[] = {
      {"a=1&b=%zz&c=%", R"(query pair "b=%zz": invalid URL escape "%zz")"},
      {"a=%4", R"(query pair "a=%4": invalid URL escape "%4")"},
      {"%=1", R"(query pair "%=1": invalid URL escape "%=1")"},
      {"x=%\x1b]0;", R"(query pair "x=%\x1b]0;": invalid URL escape "%\x1b]")"},
  };
  for (const auto& c : kCases) {
    auto params = parseQuery(c.query);
    ASSERT_FALSE(params.ok()) << c.query;
    EXPECT_EQ(params.error().text(), c.text) << c.query;
    EXPECT_EQ(params.error().inner.kind, URLErrorKind::kBadEscape);
  }
}

TEST(ParseQuery, GetGetAllHas) {
  auto url = parseURLText("https://h/s?q=a+b&tag=x&tag=y&flag&empty=");
  ASSERT_TRUE(url.ok());
  auto params = parseQuery(url->rawQuery());
  ASSERT_TRUE(params.ok());
  EXPECT_EQ(params->get("q"), "a b");
  EXPECT_EQ(params->get("tag"), "x");
  EXPECT_EQ(params->getAll("tag"), (std::vector<std::string_view>{"x", "y"}));
  // A name without a value is present with an empty one; an absent name gives nullopt instead.
  EXPECT_EQ(params->get("flag"), "");
  EXPECT_EQ(params->get("missing"), std::nullopt);
  EXPECT_TRUE(params->getAll("missing").empty());
  EXPECT_TRUE(params->has("flag"));
  EXPECT_TRUE(params->has("empty"));
  EXPECT_FALSE(params->has("Q"));  // names match byte for byte
}

TEST(EncodeQuery, WritesTheFormEncoding) {
  EXPECT_EQ(encodeQuery({}), "");
  EXPECT_EQ(encodeQuery({{"q", "a b"}, {"x", "1&2"}}), "q=a+b&x=1%262");
  EXPECT_EQ(encodeQuery({{"a=b", "+%#?/"}}), "a%3Db=%2B%25%23%3F%2F");
  EXPECT_EQ(encodeQuery({{"*-._~", "\xc3\xa9"}}), "*-._%7E=%C3%A9");
  // An empty pair still needs its "=", since parsing drops an empty piece.
  EXPECT_EQ(encodeQuery({{"", ""}, {"", ""}}), "=&=");
  auto params = parseQuery("b=2&a=1+1");
  ASSERT_TRUE(params.ok());
  EXPECT_EQ(encodeQuery(*params), "b=2&a=1+1");
}

// What encodeQuery writes is a query a record keeps as it is, and parses
// back to the same pairs in the same order.
TEST(EncodeQuery, ParsesBackToThePairs) {
  // "%41" must come back as three characters, not as "A". The NUL piece states its length because
  // a string_view made from the bare literal would be empty.
  constexpr std::string_view kPieces[] = {
      "a",   "=", "&", "+",        " ",    "%",
      "%41", "#", "?", "\xc3\xa9", "\xff", std::string_view("\0", 1),
      "\x1b"};
  std::mt19937 rng(1866);
  std::uniform_int_distribution<std::size_t> pairCount(0, 4);
  std::uniform_int_distribution<std::size_t> pieceCount(0, 4);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  auto text = [&] {
    std::string out;
    for (std::size_t n = pieceCount(rng); n > 0; --n) out += kPieces[pick(rng)];
    return out;
  };
  for (int i = 0; i < 20000; ++i) {
    Pairs pairs;
    for (std::size_t n = pairCount(rng); n > 0; --n) {
      // The two calls may run in either order, so which text becomes the name can differ between
      // compilers; the round trip must hold either way.
      pairs.emplace_back(text(), text());
    }
    std::vector<QueryParam> views;
    for (const auto& [name, value] : pairs) views.push_back({name, value});
    const std::string query = encodeQuery(views);
    auto params = parseQuery(query);
    ASSERT_TRUE(params.ok()) << quoteText(query);
    ASSERT_EQ(pairsOf(*params), pairs) << quoteText(query);

    auto url = parseURLText("http://h/?" + query);
    ASSERT_TRUE(url.ok()) << quoteText(query);
    // A "#" left unescaped would end the query here and start the fragment.
    EXPECT_EQ(url->rawQuery(), query);
  }
}

}  // namespace
}  // namespace linkpeel::urltext
