// SPDX-License-Identifier: MIT
// What a record promises beyond parsing: the empty record, copies and moves,
// and the host divided into its name and port.
#include "linkpeel/urltext/url_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::urltext {
namespace {

// Checks what a parsed record holds: its accessors against literal values, its state after copies
// and moves, and its port read as a number. The copy and move tests use texts that serializeURL
// writes back unchanged, so one comparison covers the whole record. This helper turns text into a
// record; on a failed parse it records a failure and returns an empty record, so the test can go
// on. The error is read only in that case, since googletest evaluates a streamed message just when
// its check fails.
URLRecord parsed(std::string_view text) {
  auto r = parseURLText(text);
  EXPECT_TRUE(r.ok()) << text << ": " << r.error().text();
  return std::move(r).value_or(URLRecord());
}

// Besides the accessors, this runs serializeURL and escapedPath, which put the fields together and
// so would show a leftover that one accessor hides. The name tells apart the calls made in one
// test.
void expectEmpty(const URLRecord& r, std::string_view name) {
  EXPECT_EQ(r.scheme(), "") << name;
  EXPECT_EQ(r.opaque(), "") << name;
  EXPECT_FALSE(r.user().has_value()) << name;
  EXPECT_EQ(r.host(), "") << name;
  EXPECT_EQ(r.hostname(), "") << name;
  EXPECT_EQ(r.port(), "") << name;
  EXPECT_EQ(r.path(), "") << name;
  EXPECT_EQ(r.rawPath(), "") << name;
  EXPECT_FALSE(r.forceQuery()) << name;
  EXPECT_EQ(r.rawQuery(), "") << name;
  EXPECT_EQ(r.fragment(), "") << name;
  EXPECT_EQ(serializeURL(r), "") << name;
  const CodedText path = escapedPath(r);
  EXPECT_EQ(path.view(), "") << name;
}

// Every field set, a long one on the heap, so that a move that left a span
// behind would read past the emptied buffer (ASan reports that).
constexpr std::string_view kFull = "ftp://u:p@[::1]:21/a%2Fb?q=1#f";

TEST(URLRecord, DefaultIsTheEmptyRecord) {
  expectEmpty(URLRecord(), "default");
}

TEST(URLRecord, MovedFromIsTheEmptyRecordAndStaysUsable) {
  // 1008 bytes against the 30 of kFull, so the loop moves a short text with all fields and a long
  // one with few.
  const std::string longPath = "ftp://h/" + std::string(1000, 'x');
  for (std::string_view text : {kFull, std::string_view(longPath)}) {
    URLRecord source = parsed(text);
    URLRecord target = std::move(source);
    // Reading source after the move is intended: the standard library leaves its own moved-from
    // strings unspecified, but a record promises to be empty.
    expectEmpty(source, "moved from, constructed");
    EXPECT_EQ(serializeURL(target), text);

    URLRecord assigned;
    // Assignment into an existing record is checked apart from the construction above, as the two
    // are separate operations.
    assigned = std::move(target);
    expectEmpty(target, "moved from, assigned");
    EXPECT_EQ(serializeURL(assigned), text);

    // A moved-from record takes new contents like any other.
    target = parsed("s3://b/k");
    EXPECT_EQ(target.host(), "b");
    // The text returns to the record it first left, so a moved-from record is also the target of a
    // move from a named one.
    source = std::move(assigned);
    EXPECT_EQ(serializeURL(source), text);
  }
}

TEST(URLRecord, CopiesAreIndependent) {
  URLRecord original = parsed(kFull);
  URLRecord copy = original;
  // Overwriting the original would show through in the copy if the two shared a buffer or views
  // into it.
  original = parsed("s3://b/k");
  EXPECT_EQ(serializeURL(copy), kFull);
  EXPECT_EQ(copy.user()->password, "p");
  // The reference avoids writing copy = copy, which clang warns about, while still assigning the
  // record to itself.
  URLRecord& self = copy;
  copy = self;
  EXPECT_EQ(serializeURL(copy), kFull);
}

TEST(URLRecord, HostnameAndPort) {
  // host keeps the brackets and the colon, hostname drops both, and port keeps its digits as
  // written, so "021" stays "021". An empty port does not tell "h" from "h:"; host does. With a
  // leading "[", the last "]" ends the name, as in "[fe80::1%a]b]:2".
  const struct {
    std::string_view in, host, hostname, port;
  } kCases[] = {
      {"ftp://h", "h", "h", ""},
      {"ftp://h:21/", "h:21", "h", "21"},
      {"ftp://h:/", "h:", "h", ""},
      {"ftp://:80/", ":80", "", "80"},
      {"ftp://192.0.2.1:021/", "192.0.2.1:021", "192.0.2.1", "021"},
      {"ftp://a:b:21/", "a:b:21", "a:b", "21"},  // only the last ":" counts
      {"ftp://u:p@h:99999/", "h:99999", "h", "99999"},  // no range check
      {"ftp://[::1]:8080/", "[::1]:8080", "::1", "8080"},
      {"ftp://[::1]/", "[::1]", "::1", ""},
      {"ftp://[::1]:/", "[::1]:", "::1", ""},
      {"ftp://[2001:db8::1]:22", "[2001:db8::1]:22", "2001:db8::1", "22"},
      {"ssh://[fe80::1%25en0]/", "[fe80::1%en0]", "fe80::1%en0", ""},
      {"ssh://[fe80::1%25en0]:22/", "[fe80::1%en0]:22", "fe80::1%en0", "22"},
      {"ssh://[fe80::1%25a]b]:2/", "[fe80::1%a]b]:2", "fe80::1%a]b", "2"},
      {"ftp://[]/", "[]", "", ""},
      {"ftp://a]b:7/", "a]b:7", "a]b", "7"},
      {"ftp://%C3%A9:1/", "\xc3\xa9:1", "\xc3\xa9", "1"},
      {"ftp:///p", "", "", ""},
      {"urn:a:b", "", "", ""},  // an opaque part has no host
  };
  for (const auto& c : kCases) {
    const URLRecord r = parsed(c.in);
    EXPECT_EQ(r.host(), c.host) << c.in;
    EXPECT_EQ(r.hostname(), c.hostname) << c.in;
    EXPECT_EQ(r.port(), c.port) << c.in;
  }
}

TEST(URLRecord, PortNumber) {
  // No port and port 0 are different results: "h" and "h:" give nullopt, "h:0" gives 0. Leading
  // zeros do not count towards the range, so a long run of them before 65535 still fits.
  const struct {
    std::string_view in;
    std::optional<std::uint16_t> number;
  } kNumbers[] = {
      {"ftp://h/", std::nullopt},    {"ftp://h:/", std::nullopt},
      {"urn:a:1", std::nullopt},     {"ftp://h:0/", 0},
      {"ftp://h:21/", 21},           {"ftp://h:0080/", 80},
      {"ftp://[::1]:65535/", 65535}, {"ftp://h:000000000000065535/", 65535},
  };
  for (const auto& c : kNumbers) {
    const URLRecord r = parsed(c.in);
    const auto n = r.portNumber();
    // ASSERT rather than EXPECT, because taking the value of a Result that holds an error ends the
    // program.
    ASSERT_TRUE(n.ok()) << c.in << ": " << n.error().text();
    EXPECT_EQ(*n, c.number) << c.in;
    // With a fallback for no port, which a port of its own overrides.
    const auto orDefault = r.portNumberOr(443);
    ASSERT_TRUE(orDefault.ok()) << c.in;
    // The fallback depends on the port being absent, not on its value: "h:0" must give 0, while
    // "h:" gives 443.
    EXPECT_EQ(*orDefault, c.number.value_or(443)) << c.in;
  }
  // These texts parse; the range is checked when the number is asked for. 65536 is the first value
  // too large for 16 bits, and the long row of nines would overflow 64 bits too.
  const struct {
    std::string_view in, text;
  } kTooLarge[] = {
      {"ftp://h:65536/", R"(invalid port ":65536" after host)"},
      {"ftp://u@h:99999/", R"(invalid port ":99999" after host)"},
      {"ftp://[::1]:99999999999999999999999/",
       R"(invalid port ":99999999999999999999999" after host)"},
  };
  for (const auto& c : kTooLarge) {
    const URLRecord r = parsed(c.in);
    const auto n = r.portNumber();
    ASSERT_FALSE(n.ok()) << c.in;
    EXPECT_EQ(n.error().kind, URLErrorKind::kBadPort) << c.in;
    EXPECT_EQ(n.error().text(), c.text) << c.in;
    // The fallback does not hide a port that is out of range: the error is the same as without
    // one.
    const auto orDefault = r.portNumberOr(443);
    ASSERT_FALSE(orDefault.ok()) << c.in;
    EXPECT_EQ(orDefault.error().text(), c.text) << c.in;
  }
}

// A failed parse names its error when its value is taken anyway, in every
// build type: never undefined behaviour.
using URLRecordDeathTest = ::testing::Test;

TEST_F(URLRecordDeathTest, ValueOfAFailedParseEndsTheProgramNamingTheError) {
  const auto parsed = parseURLText("ftp://h:x/");
  // The pattern is a regular expression matched against what the dying child process writes to
  // stderr. The error text is itself quoted in the message, so its inner quotes arrive with a
  // backslash, which the pattern must escape once more.
  EXPECT_DEATH((void)parsed.value(),
               "linkpeel::urltext: value\\(\\) on a Result holding an "
               "error: \"parse ftp://h:x/: invalid port \\\\\":x\\\\\" "
               "after host\"");
  // Access through the arrow must end with the same message as value().
  EXPECT_DEATH((void)parsed->path(),
               "value\\(\\) on a Result holding an error");
}

}  // namespace
}  // namespace linkpeel::urltext
