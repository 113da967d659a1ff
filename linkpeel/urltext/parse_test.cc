// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/parse.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <string_view>

#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using namespace std::string_literals;

// Every field of a record in one line, so a mismatch shows the whole record.
std::string describe(const URLRecord& r) {
  // The labels and their order must match the Fields overload below, because tests compare the two
  // lines as plain strings.
  std::string out = "scheme=" + std::string(r.scheme()) +
                    " opaque=" + std::string(r.opaque());
  if (auto user = r.user()) {
    out += " user=" + std::string(user->userName) + "|" +
           std::string(user->password) + (user->passwordSet ? "|set" : "");
  }
  out += " host=" + std::string(r.host()) + " path=" + std::string(r.path()) +
         " rawPath=" + std::string(r.rawPath()) +
         (r.forceQuery() ? " forceQuery" : "") +
         " rawQuery=" + std::string(r.rawQuery()) +
         " fragment=" + std::string(r.fragment());
  return out;
}

// The expected parts of a record, each empty unless a row names it, so designated initialisers can
// leave out what should be absent. The host is passed to describe separately, and there is no
// place for a user.
struct Fields {
  std::string_view scheme = {}, opaque = {}, path = {}, rawQuery = {},
                   fragment = {};
  bool forceQuery = false;
};

// Builds the line that describe(URLRecord) must give. It never writes a user, so a record that
// unexpectedly has one fails the comparison even though no row mentions it.
std::string describe(const Fields& f, std::string_view host = {},
                     std::string_view rawPath = {}) {
  return "scheme=" + std::string(f.scheme) +
         " opaque=" + std::string(f.opaque) + " host=" + std::string(host) +
         " path=" + std::string(f.path) + " rawPath=" + std::string(rawPath) +
         (f.forceQuery ? " forceQuery" : "") +
         " rawQuery=" + std::string(f.rawQuery) +
         " fragment=" + std::string(f.fragment);
}

// Parses a text that is expected to be valid. A failure is recorded with the input and the error,
// and an empty record comes back, so the calling test goes on to its other rows instead of
// stopping.
URLRecord parsed(std::string_view in) {
  auto r = parseURLText(in);
  EXPECT_TRUE(r.ok()) << in << ": " << (r.ok() ? "" : r.error().text());
  return r.ok() ? std::move(r).value() : URLRecord();
}

// A scheme is lowered in case, and what follows it without a slash becomes the opaque part, after
// the query and fragment are cut off: "ftp:x?q#f" gives "x", "q" and "f". In "1a/b:c" the colon
// comes after a slash, so the whole text is a path. The query stays as written, but the fragment
// is decoded: "#a%20b" gives "a b". An empty fragment leaves no trace.
TEST(ParseURLText, SchemeOpaqueQueryAndFragment) {
  const struct {
    std::string_view in;
    Fields want;
    std::string_view host;
  } kCases[] = {
      {"FTP://192.0.2.1/", {.scheme = "ftp", .path = "/"}, "192.0.2.1"},
      {"urn:x:y", {.scheme = "urn", .opaque = "x:y"}, ""},
      {"ftp:x?q#f",
       {.scheme = "ftp", .opaque = "x", .rawQuery = "q", .fragment = "f"},
       ""},
      {"a1:", {.scheme = "a1"}, ""},
      {"S+V.X-Y:z", {.scheme = "s+v.x-y", .opaque = "z"}, ""},
      {"ftp:?q", {.scheme = "ftp", .rawQuery = "q"}, ""},
      {"s3:/p", {.scheme = "s3", .path = "/p"}, ""},
      {"1a/b:c", {.path = "1a/b:c"}, ""},
      {"host/p", {.path = "host/p"}, ""},
      {"ftp://h/p?", {.scheme = "ftp", .path = "/p", .forceQuery = true}, "h"},
      {"ftp://h/p??", {.scheme = "ftp", .path = "/p", .rawQuery = "?"}, "h"},
      {"ftp://h/?a b", {.scheme = "ftp", .path = "/", .rawQuery = "a b"}, "h"},
      {"ftp://h/?#", {.scheme = "ftp", .path = "/", .forceQuery = true}, "h"},
      {"ftp://h/p#", {.scheme = "ftp", .path = "/p"}, "h"},
      {"ftp://h/#a#b", {.scheme = "ftp", .path = "/", .fragment = "a#b"}, "h"},
      {"ftp://h/#a%20b",
       {.scheme = "ftp", .path = "/", .fragment = "a b"},
       "h"},
      {"ftp://h/#a\x01"
       "b",
       {.scheme = "ftp",
        .path = "/",
        .fragment = "a\x01"
                    "b"},
       "h"},
      {"#f", {.fragment = "f"}, ""},
      {"?q", {.rawQuery = "q"}, ""},
      {"", {}, ""},
      {"*", {.path = "*"}, ""},
      {"*#f", {.path = "*", .fragment = "f"}, ""},
  };
  for (const auto& c : kCases) {
    // No raw path is passed, so every row also expects rawPath to be empty.
    EXPECT_EQ(describe(parsed(c.in)), describe(c.want, c.host)) << c.in;
  }
}

TEST(ParseURLText, Authority) {
  const struct {
    std::string_view in;
    std::string_view user;  // name|password|set, or empty when absent
    // The host keeps its port, brackets and even a lone trailing colon, but its escapes are
    // decoded: "[fe80::1%25eth0]" is expected as "[fe80::1%eth0]". Decoded bytes need not be valid
    // UTF-8, as "%80" shows.
    std::string_view host, path;
  } kCases[] = {
      {"ftp://user@192.0.2.1:21/d", "user|", "192.0.2.1:21", "/d"},
      {"ftp://h", "", "h", ""},
      {"ftp://@h", "|", "h", ""},
      {"ftp://:@h", "||set", "h", ""},
      {"ftp://a@b@h/", "a@b|", "h", "/"},
      {"ftp://u%20x@h/", "u x|", "h", "/"},
      {"ftp://u%3A@h/", "u:|", "h", "/"},
      {"ftp://u:p:q@h/", "u|p:q|set", "h", "/"},
      {"ftp://u:p@q%40r@h/", "u|p@q@r|set", "h", "/"},
      {"ftp://u:@h/", "u||set", "h", "/"},
      {"ftp://u:a%20b@h/", "u|a b|set", "h", "/"},
      {"ssh://[2001:db8::1]:22/", "", "[2001:db8::1]:22", "/"},
      {"ssh://[fe80::1%25eth0]/", "", "[fe80::1%eth0]", "/"},
      {"ssh://[fe80::1%25a%20b]/", "", "[fe80::1%a b]", "/"},
      {"ssh://[fe80::1%25%41]/", "", "[fe80::1%A]", "/"},
      {"ssh://[fe80::1%25\xc3\xa9]/", "", "[fe80::1%\xc3\xa9]", "/"},
      {"ssh://[fe80::1%25x%25y]:7/", "", "[fe80::1%x%y]:7", "/"},
      {"ftp://a:b:21/", "", "a:b:21", "/"},
      {"ftp://h:/", "", "h:", "/"},
      {"ftp://[]/", "", "[]", "/"},
      {"ftp://a]b/", "", "a]b", "/"},
      {"ftp://a%25b/", "", "a%b", "/"},
      {"ftp://%C3%A9/", "", "\xc3\xa9", "/"},
      {"ftp://\xc3\xa9/", "", "\xc3\xa9", "/"},
      {"ftp://%80/", "", "\x80", "/"},
      {"//h/p", "", "h", "/p"},
      {"///p", "", "", "///p"},
      {"ftp:///p", "", "", "/p"},
      {"ftp://", "", "", ""},
  };
  for (const auto& c : kCases) {
    const URLRecord r = parsed(c.in);
    std::string user;
    // With no user the string stays empty, which differs from the "|" of a user part that is
    // present but blank.
    if (auto u = r.user()) {
      user = std::string(u->userName) + "|" + std::string(u->password) +
             (u->passwordSet ? "|set" : "");
    }
    EXPECT_EQ(user, c.user) << c.in;
    EXPECT_EQ(r.host(), c.host) << c.in;
    EXPECT_EQ(r.path(), c.path) << c.in;
  }
}

// rawPath is kept when encoding the decoded path again would not give back the written text.
// "/a%20b" decodes to "/a b" and encodes to the same text, so it stays empty; "/a%2Fb" decodes to
// "/a/b", which encodes without the escape, so the writing is kept. Lower-case hex digits are kept
// for the same reason, since the encoder writes upper-case ones.
TEST(ParseURLText, PathAndRawPath) {
  const struct {
    std::string_view in, path, rawPath;
  } kCases[] = {
      {"ftp://h/a%2Fb", "/a/b", "/a%2Fb"},
      {"ftp://h/a%2F%2f", "/a//", "/a%2F%2f"},
      {"ftp://h/a%20b", "/a b", ""},
      {"ftp://h/a b", "/a b", "/a b"},
      {"ftp://h/%41", "/A", "/%41"},
      {"ftp://h/a!b", "/a!b", "/a!b"},
      {"ftp://h/a%21b", "/a!b", ""},
      {"ftp://h/p+q", "/p+q", ""},
      {"ftp://h/\xc3\xa9", "/\xc3\xa9", "/\xc3\xa9"},
      {"ftp://h/%E2%82%AC", "/\xe2\x82\xac", ""},
      {"ftp://h/%e2%82%ac", "/\xe2\x82\xac", "/%e2%82%ac"},
      {"%2A", "*", ""},
      {"%2a", "*", "%2a"},
      {"*?", "*", "*"},
  };
  for (const auto& c : kCases) {
    const URLRecord r = parsed(c.in);
    EXPECT_EQ(r.path(), c.path) << c.in;
    EXPECT_EQ(r.rawPath(), c.rawPath) << c.in;
  }
  // The loop compares only the two path forms, so the empty query of "*?" is checked here.
  EXPECT_TRUE(parsed("*?").forceQuery());
}

// The rows also fix which fault wins when a text has several: a bad port is reported before a bad
// user part, a user name before its password, and a path before the fragment. The fragment is left
// out of the quoted text unless the fault lies in the fragment itself.
TEST(ParseURLText, FailuresNameTheTextAndTheFault) {
  const struct {
    // Owned strings, because one row holds a zero byte: its s suffix keeps the full length, where
    // a plain literal would end at the zero.
    std::string in;
    // A bad escape is quoted from its "%" for at most three bytes, so "%zzz" is reported as "%zz"
    // and "%4" as it stands. That cut can split a UTF-8 character, and the stray byte is then
    // printed as \xc3.
    std::string message;
  } kCases[] = {
      {":x", "parse :x: missing protocol scheme"},
      {"1a:b", "parse 1a:b: first path segment in URL cannot contain colon"},
      {"+a:b", "parse +a:b: first path segment in URL cannot contain colon"},
      {"-a:b/c",
       "parse -a:b/c: first path segment in URL cannot contain colon"},
      {"ftp://h/a\x01",
       "parse ftp://h/a\x01: urltext: invalid control character in URL"},
      {"ftp://h/a\x7f#x",
       "parse ftp://h/a\x7f: urltext: invalid control character in URL"},
      {"ftp://h/a\0b"s,
       "parse ftp://h/a\0b: urltext: invalid control character in URL"s},
      {"ftp://h/%zz#x", R"(parse ftp://h/%zz: invalid URL escape "%zz")"},
      {"ftp://h/%zzz", R"(parse ftp://h/%zzz: invalid URL escape "%zz")"},
      {"ftp://h/%4", R"(parse ftp://h/%4: invalid URL escape "%4")"},
      {"ftp://h/%", R"(parse ftp://h/%: invalid URL escape "%")"},
      {"ftp://h/#a%zz", R"(parse ftp://h/#a%zz: invalid URL escape "%zz")"},
      {"ftp://h/#%\x01", "parse ftp://h/#%\x01: invalid URL escape \"%\\x01\""},
      {"ftp://h/%\xc3\xa9",
       "parse ftp://h/%\xc3\xa9: invalid URL escape \"%\xc3\xa9\""},
      {"ftp://h/%z\xc3\xa9",
       "parse ftp://h/%z\xc3\xa9: invalid URL escape \"%z\\xc3\""},
      {"ftp://[::1/", "parse ftp://[::1/: missing ']' in host"},
      {"ftp://h:x/", R"(parse ftp://h:x/: invalid port ":x" after host)"},
      {"ftp://h:x/#top", R"(parse ftp://h:x/: invalid port ":x" after host)"},
      {"ftp://[::1]x/", R"(parse ftp://[::1]x/: invalid port "x" after host)"},
      {"ftp://[::1]:80:90/",
       R"(parse ftp://[::1]:80:90/: invalid port ":80:90" after host)"},
      {"ftp://[::1]%41/",
       R"(parse ftp://[::1]%41/: invalid port "%41" after host)"},
      {"ftp://h:\xd9\xa3",
       "parse ftp://h:\xd9\xa3: invalid port \":\xd9\xa3\" after host"},
      {"ftp://a b/", R"(parse ftp://a b/: invalid character " " in host name)"},
      {"ftp://a^b/", R"(parse ftp://a^b/: invalid character "^" in host name)"},
      {"ftp://a\\b/",
       R"(parse ftp://a\b/: invalid character "\\" in host name)"},
      {"ftp://a%41/", R"(parse ftp://a%41/: invalid URL escape "%41")"},
      {"ftp://%7F/", R"(parse ftp://%7F/: invalid URL escape "%7F")"},
      {"ftp://a%8G/", R"(parse ftp://a%8G/: invalid URL escape "%8G")"},
      {"ssh://[fe80::1%25%2F]/",
       R"(parse ssh://[fe80::1%25%2F]/: invalid URL escape "%2F")"},
      {"ssh://[fe80::1%25%C3%A9]/",
       R"(parse ssh://[fe80::1%25%C3%A9]/: invalid URL escape "%C3")"},
      {"ssh://[a^b%25x]/",
       R"(parse ssh://[a^b%25x]/: invalid character "^" in host name)"},
      {"ftp://a b@h/", "parse ftp://a b@h/: urltext: invalid userinfo"},
      {"ftp://\xc3\xa9@h/",
       "parse ftp://\xc3\xa9@h/: urltext: invalid userinfo"},
      {"ftp://u:a b@h/", "parse ftp://u:a b@h/: urltext: invalid userinfo"},
      {"ftp://a b@h:x/",
       R"(parse ftp://a b@h:x/: invalid port ":x" after host)"},
      {"ftp://u%zz@h/", R"(parse ftp://u%zz@h/: invalid URL escape "%zz")"},
      {"ftp://u%zz:p%yy@h/",
       R"(parse ftp://u%zz:p%yy@h/: invalid URL escape "%zz")"},
      {"ftp://u:p%yy@h/", R"(parse ftp://u:p%yy@h/: invalid URL escape "%yy")"},
      {"ftp://h/%zz#%yy", R"(parse ftp://h/%zz: invalid URL escape "%zz")"},
  };
  for (const auto& c : kCases) {
    auto r = parseURLText(c.in);
    // Stops the whole test on an unexpected success, since the next line reads an error that would
    // not be there.
    ASSERT_FALSE(r.ok()) << c.in;
    EXPECT_EQ(r.error().text(), c.message) << c.in;
  }
}

// A scheme is scanned sixteen bytes at once, then followed a byte at a
// time: schemes that end in, at and past the first block, in texts of
// each route's lengths, and one cut by a byte no scheme may hold.
TEST(ParseURLText, SchemesPastTheFirstBlock) {
  // The sizes lie on both sides of the block boundaries. With ":x" added, 15 makes a text of 17
  // bytes, 64 one of 66 and 130 one of 132.
  for (std::size_t size : {15, 16, 17, 31, 32, 33, 64, 65, 100, 130}) {
    // The first byte must be a letter. The rest cycle through seven bytes picked by the current
    // length, starting at index 1, so size 8 gives "AC1+-.zb": both cases, a digit and each
    // permitted sign.
    std::string scheme = "A";
    while (scheme.size() < size) scheme += "bC1+-.z"[scheme.size() % 7];
    std::string lower = scheme;
    // The scheme is pure ASCII, so no negative char reaches std::tolower, which would be
    // undefined.
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    // Each size runs with the shortcut allowed and with it turned off, so both routes must pass
    // the same checks.
    for (bool shortcut : {true, false}) {
      const auto url = internal::parseURLText(scheme + "://h/p", shortcut);
      ASSERT_TRUE(url.ok()) << scheme;
      EXPECT_EQ(describe(*url), describe({.scheme = lower, .path = "/p"}, "h"))
          << scheme;
      // Serialising gives the lowered scheme, not the case it was written in.
      EXPECT_EQ(serializeURL(*url), lower + "://h/p") << scheme;
      const auto opaque = internal::parseURLText(scheme + ":x", shortcut);
      ASSERT_TRUE(opaque.ok()) << scheme;
      EXPECT_EQ(describe(*opaque), describe({.scheme = lower, .opaque = "x"}))
          << scheme;
      const auto cut = internal::parseURLText(scheme + "_:x", shortcut);
      ASSERT_FALSE(cut.ok()) << scheme;
      // The "_" ends the scan before any colon, so the text has no scheme. It is then read as a
      // path, whose first segment may not hold the colon that follows.
      EXPECT_EQ(cut.error().inner.kind, URLErrorKind::kColonInFirstSegment)
          << scheme;
    }
  }
}

// The parts stay apart for callers that don't want the finished message: the text without its
// "#top", the kind of fault, and the offending piece ":x" without the quotes text() puts round it.
TEST(ParseURLText, ErrorKeepsItsParts) {
  auto r = parseURLText("ftp://h:x/#top");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().url, "ftp://h:x/");
  EXPECT_EQ(r.error().inner.kind, URLErrorKind::kBadPort);
  EXPECT_EQ(r.error().inner.detail, ":x");
}

// The copy is taken before the move, so both records start from the full one. The copy must still
// read correctly after the original has been moved from, and the original itself is not read
// again.
TEST(ParseURLText, RecordSurvivesCopyAndMove) {
  URLRecord original = parsed("ftp://u:p@h/a%2Fb?q#f");
  URLRecord copy = original;
  URLRecord moved = std::move(original);
  for (const URLRecord* r : {&copy, &moved}) {
    EXPECT_EQ(r->user()->password, "p");
    EXPECT_EQ(r->rawPath(), "/a%2Fb");
    EXPECT_EQ(r->fragment(), "f");
  }
}

// Short texts of the common shape take a shortcut through the parser; it
// must give what the steps give, for texts of that shape and for texts one
// piece away from it. Each text is put together from pieces, most of them
// plain, some of them what the shortcut must leave to the steps.
TEST(ParseURLText, ShortcutForTheCommonShapeAgreesWithTheSteps) {
  // Each piece's plain choices (letters, digits, "-._~$&+,;=/:?") first,
  // then how many of them there are.
  struct Pieces {
    std::vector<std::string_view> choices;
    // The plain choices must form the front of the list, because a plain text draws an index below
    // this count. Adding a plain choice means placing it there and raising the number.
    std::size_t plain;
  };
  // The rows follow the order of a URL: scheme, slashes, user, host, port, path, query, fragment.
  // Repeated entries make a choice likelier, so half of all texts get "//". Plain does not mean
  // valid: ":8a" counts as plain and is a bad port.
  const std::vector<Pieces> pieces = {
      {{"https:", "HTTP:", "ftp:", "a+b-c.d:", "1a:", "s:", "",
        "averyveryverylongscheme:"},
       8},
      {{"//", "//", "/", ""}, 4},
      {{"", "", "", "u@", "u:p@"}, 3},
      {{"www.example.com", "h", "", "H.Example.COM", "h-._~",
        "h$&+,;=", "[::1]", "h\xc3\xa9", "a b", "h^", "h{x}", "h%41", "h!'()*"},
       6},
      {{"", "", ":8080", ":", ":8a", "::1", ":80:"}, 7},
      {{"/a/b.html", "/", "", "/~user/x_y-z.q", "/a:b;d=e&f+g,h$", "//x",
        "/a b", "/a%2Fb", "/\xff", "/a'b", "/<x>", "/a[1]", "/a@b"},
       6},
      {{"", "", "?", "?q=1&r=2", "??", "?a b", "?%zz", "?a#b"}, 5},
      {{"", "", "#", "#top", "#a%41", "#\x01"}, 2},
  };
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(20261221);
  int shortTexts = 0, longerTexts = 0;
  for (int i = 0; i < 40000; ++i) {
    // Every other text of plain pieces only, most of which the shortcut
    // takes; the others mostly one piece away.
    const bool plainOnly = i % 2 == 0;
    std::string text, rest;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const Pieces& piece = pieces[k];
      // The first six pieces, up to the path, go into text and the query and fragment into rest,
      // so that filler can be put between them. A row added before the path must raise the 6
      // below.
      const std::size_t from = plainOnly ? piece.plain : piece.choices.size();
      (k < 6 ? text : rest) += piece.choices[random() % from];
    }
    // The path (or what stands before the query) filled up to lengths
    // about the limits of the shortcut's scans (16, 64 and 128 bytes), some
    // texts with a control byte.
    const std::size_t size = random() % 4 == 0 ? 0 : 10 + random() % 130;
    if (text.size() + rest.size() < size) {
      text.append(size - text.size() - rest.size(), 'x');
    }
    text += rest;
    if (random() % 50 == 0) text[random() % text.size()] = '\x7f';
    // These count by length alone, whether or not the text parses. Texts under 16 or over 128
    // bytes are compared too, but not counted.
    shortTexts += text.size() >= 16 && text.size() <= 64;
    longerTexts += text.size() > 64 && text.size() <= 128;

    const auto fast = internal::parseURLText(text, true);
    const auto steps = internal::parseURLText(text, false);
    ASSERT_EQ(fast.ok(), steps.ok()) << text;
    if (!fast.ok()) {
      // For a text both routes reject, the messages must agree too, so the shortcut may not change
      // which fault is reported.
      EXPECT_EQ(fast.error().text(), steps.error().text()) << text;
      continue;
    }
    EXPECT_EQ(describe(*fast), describe(*steps)) << text;
    // These two are compared as well because describe doesn't show them, so a difference there
    // would otherwise pass unseen.
    EXPECT_EQ(internal::RecordAccess::pathWriting(*fast),
              internal::RecordAccess::pathWriting(*steps))
        << text;
    EXPECT_EQ(internal::RecordAccess::serialized(*fast),
              internal::RecordAccess::serialized(*steps))
        << text;
    EXPECT_EQ(serializeURL(*fast), serializeURL(*steps)) << text;
  }
  // Guards the generator: if a change to the pieces or the filler left few texts in either length
  // range, the comparisons above would still pass while testing little.
  EXPECT_GT(shortTexts, 10000);
  EXPECT_GT(longerTexts, 10000);
}

}  // namespace
}  // namespace linkpeel::urltext
