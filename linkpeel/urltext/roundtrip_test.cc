// SPDX-License-Identifier: MIT
// Properties over many generated inputs: whatever parses serialises to text
// that parses again and serialises to itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "linkpeel/base/quote.h"
#include "linkpeel/base/utf8.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/testing/generated_text.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

TEST(RoundTrip, SerialisedTextParsesToTheSameText) {
  std::mt19937 rng(20261220);
  int parsedCount = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::string in = urltext_testing::generatedURLText(rng);
    auto first = parseURLText(in);
    if (!first.ok()) continue;
    ++parsedCount;
    const std::string once = serializeURL(first.value());
    auto second = parseURLText(once);
    ASSERT_TRUE(second.ok())
        << base::quoteText(in) << " -> " << base::quoteText(once) << ": "
        << second.error().text();
    ASSERT_EQ(serializeURL(second.value()), once) << base::quoteText(in);
  }
  EXPECT_GT(parsedCount, 10000);  // the generator must reach the success paths
}

// The promises of == and std::hash: a record equals the record its normal
// form parses to and the one its parts build, records are equal exactly
// when their normal forms are, and equal records hash alike.
TEST(RoundTrip, RecordsAreTheirNormalForm) {
  std::mt19937 rng(1202);
  const std::hash<URLRecord> hash;
  URLRecord previous;
  std::string previousText;
  int equalToPrevious = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string in = urltext_testing::generatedURLText(rng);
    auto r = parseURLText(in);
    if (!r.ok()) continue;
    const std::string text = serializeURL(*r);
    auto again = parseURLText(text);
    ASSERT_TRUE(again.ok()) << base::quoteText(in);
    ASSERT_TRUE(*again == *r) << base::quoteText(in);
    ASSERT_EQ(hash(*again), hash(*r)) << base::quoteText(in);
    auto rebuilt = URLRecord::fromParts(r->parts());
    ASSERT_TRUE(rebuilt.ok()) << base::quoteText(in);
    ASSERT_TRUE(*rebuilt == *r) << base::quoteText(in);
    ASSERT_EQ(hash(*rebuilt), hash(*r)) << base::quoteText(in);
    const bool equal = *r == previous;
    ASSERT_EQ(equal, text == previousText) << base::quoteText(in);
    if (equal) {
      ++equalToPrevious;
      ASSERT_EQ(hash(*r), hash(previous)) << base::quoteText(in);
    }
    previous = std::move(r).value();
    previousText = text;
  }
  EXPECT_GT(equalToPrevious, 100);  // equal pairs are reached, not only others
}

TEST(RoundTrip, ParsedRecordsKeepTheirPromises) {
  std::mt19937 rng(7);
  for (int i = 0; i < 100000; ++i) {
    const std::string in = urltext_testing::generatedURLText(rng);
    auto r = parseURLText(in);
    if (!r.ok()) continue;
    const URLRecord& url = r.value();
    for (char c : url.scheme()) ASSERT_FALSE(c >= 'A' && c <= 'Z') << in;
    if (!url.opaque().empty()) {
      ASSERT_FALSE(url.user().has_value()) << in;
      ASSERT_TRUE(url.host().empty() && url.path().empty()) << in;
    }
    if (!url.rawPath().empty()) {
      auto decoded = percentDecode(url.rawPath(), Mode::kPath);
      ASSERT_TRUE(decoded.ok()) << in;
      ASSERT_EQ(decoded.value(), url.path()) << in;
    }
  }
}

TEST(RoundTrip, QuotedTextIsValidPrintableUTF8) {
  std::mt19937 rng(99);
  // Both ranges include their ends. The bytes are drawn as int because the standard distribution
  // does not take char types.
  std::uniform_int_distribution<int> byte(0, 255), size(0, 16);
  for (int i = 0; i < 50000; ++i) {
    std::string in;
    for (int n = size(rng); n > 0; --n) in += static_cast<char>(byte(rng));
    const std::string quoted = base::quoteText(in);
    // Checked first because front() and back() need a non-empty string, and because a lone quote
    // mark would satisfy both.
    ASSERT_GE(quoted.size(), 2u);
    ASSERT_EQ(quoted.front(), '"');
    ASSERT_EQ(quoted.back(), '"');
    // Steps by whole characters, not bytes, so a sequence cut short or a stray continuation byte
    // fails the validity check.
    for (std::size_t pos = 0; pos < quoted.size();) {
      const base::DecodedChar c = base::decodeUTF8(quoted, pos);
      ASSERT_TRUE(c.valid) << base::quoteText(in);
      ASSERT_TRUE(c.codePoint >= 0x20 && c.codePoint != 0x7F)
          << base::quoteText(in);
      pos += c.size;
    }
  }
}

// Large inputs made of one grammar character, alone, after "ftp://" and
// after "ftp://h/": each gives a record that survives a round trip, or
// exactly the error expected (none: it parses), the whole input quoted.
TEST(HostileInput, LargeRunsOfOneGrammarCharacter) {
  constexpr std::size_t kSize = 128 * 1024;
  const struct {
    std::string_view unit;
    std::string_view inner[3];  // alone, after ftp://, after ftp://h/
  } kRuns[] = {
      {"%",
       {R"(invalid URL escape "%%%")", R"(invalid URL escape "%%%")",
        R"(invalid URL escape "%%%")"}},
      {"@", {"", "", ""}},
      {":", {"missing protocol scheme", "", ""}},
      {"[", {"", "missing ']' in host", ""}},
      {"]", {"", "", ""}},
      {"%25", {"", "", ""}},
      {"?", {"", "", ""}},
      {"#", {"", "", ""}},
      {"/", {"", "", ""}},
      {"\xc3\xa9", {"", "", ""}},
      {"\xff", {"", "", ""}},
      {"%41", {"", R"(invalid URL escape "%41")", ""}},
      {"a@", {"", "", ""}},
      {"[%25", {"", "missing ']' in host", ""}},
  };
  // Whole units are added until kSize is reached, so no escape is cut at the end: "%25" stops at
  // 131073 bytes, one past 131072.
  for (const auto& run : kRuns) {
    std::string in;
    while (in.size() < kSize) in += run.unit;
    // Same order as the columns of inner, which the loop below indexes with i.
    const std::string texts[] = {in, "ftp://" + in, "ftp://h/" + in};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      const std::string& text = texts[i];
      auto r = parseURLText(text);
      if (run.inner[i].empty()) {
        // Failure messages name the unit and form rather than print 128 KiB of text.
        ASSERT_TRUE(r.ok()) << run.unit << " form " << i;
        const std::string out = serializeURL(r.value());
        auto again = parseURLText(out);
        ASSERT_TRUE(again.ok()) << run.unit;
        EXPECT_EQ(serializeURL(again.value()), out) << run.unit;
      } else {
        ASSERT_FALSE(r.ok()) << run.unit << " form " << i;
        EXPECT_EQ(r.error().text(),
                  "parse " + text + ": " + std::string(run.inner[i]))
            << run.unit << " form " << i;
      }
    }
  }
}

TEST(HostileInput, EmbeddedNulBytes) {
  // The length is given because a plain C string would end at the NUL; the 12 counts it and the
  // "b" after it.
  const std::string withNul("ftp://h/#a\0b", 12);
  auto r = parseURLText(withNul);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().fragment(), std::string_view("a\0b", 3));
  EXPECT_EQ(serializeURL(r.value()), "ftp://h/#a%00b");
}

}  // namespace
}  // namespace linkpeel::urltext
