// SPDX-License-Identifier: MIT
// The normal form of RFC 3986 sections 6.2.2 and 6.2.3, and equivalence.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

std::string normalized(std::string_view text) {
  auto url = parseURLText(text);
  if (!url) return "unparsed: " + url.error().text();
  url->normalize();
  return serializeURL(*url);
}

TEST(Normalize, EachRule) {
  const struct {
    std::string_view in, out;
  } kCases[] = {
      // Case: the scheme always is lower case; the host, but for a zone.
      {"HTTP://Ann@Example.COM/A", "http://Ann@example.com/A"},
      {"ssh://[FE80::1%25EN0]:22/", "ssh://[fe80::1%25EN0]:22/"},
      {"ssh://[FE80::AB]:22/", "ssh://[fe80::ab]:22/"},
      {"ftp://%C3%89X/", "ftp://%C3%89x/"},
      // Escapes: upper case, and those of unreserved bytes decoded, in the
      // path, the query and an opaque part.
      {"http://h/%7e%2d%2E%5f%41%7A%30/%2f%c3%a9",
       "http://h/~-._Az0/%2F%C3%A9"},
      {"http://h/?%7e=%2b", "http://h/?~=%2B"},
      // Beside a "%" that begins no escape, a decoded letter could make
      // one: "%%41f" would become "%Af".
      {"http://h/?%%41f&%7e%2b", "http://h/?%%41f&%7E%2B"},
      {"mailto:%61%2c?%62", "mailto:a%2C?b"},
      {"http://h/#%7e%2f", "http://h/#~/"},
      // Dot segments, also where an escape spells the dot.
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/a/%2E%2E/b", "http://h/b"},
      {"http://h/..", "http://h/"},
      {"http://h/a%2F../b", "http://h/a%2F../b"},  // one segment, no dots
      {"/a/../b", "/b"},
      {"a/../b", "a/../b"},  // a relative path keeps them
      {"../a", "../a"},
      {"/..//x", "/%2Fx"},  // would read back as an authority
      {"ftp:/..//x", "ftp:////x"},
      // Ports: the default one of the scheme and an empty one go.
      {"http://h:80/", "http://h/"},
      {"http://h:0080/", "http://h/"},
      {"https://h:443/", "https://h/"},
      {"ws://h:80/", "ws://h/"},
      {"wss://h:443/", "wss://h/"},
      {"ftp://h:21/", "ftp://h/"},
      {"http://[::1]:80/", "http://[::1]/"},
      {"http://h:/", "http://h/"},
      {"ssh://h:/", "ssh://h/"},
      {"http://h:443/", "http://h:443/"},
      {"https://h:80/", "https://h:80/"},
      {"gopher://h:70/", "gopher://h:70/"},
      {"http://:80/", "http://:80/"},        // no name to keep without it
      {"http://a:1:80/", "http://a:1:80/"},  // "a:1" would read as port 1
      {"http://[::1]:/", "http://[::1]/"},
      // An empty http(s) path with an authority.
      {"http://h", "http://h/"},
      {"https://h?q", "https://h/?q"},
      {"https://u@", "https://u@/"},
      {"ftp://h", "ftp://h"},
      {"http:", "http:"},
      // A written path that serializeURL would not keep keeps its escapes.
      {"http://h/a%2Fb c", "http://h/a%2Fb%20c"},
      {"*", "*"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(normalized(c.in), c.out) << c.in;
    // Normal form is a fixed point.
    EXPECT_EQ(normalized(c.out), c.out) << c.in;
  }
}

TEST(Normalize, EquivalentIsNotEqual) {
  const struct {
    std::string_view a, b;
    bool equivalent;
  } kCases[] = {
      {"ftp://H/x", "ftp://h/x", true},
      {"http://h", "http://h:80/", true},
      {"HTTP://h/%7Euser/./a", "http://h/~user/a", true},
      {"http://h/a%2fb", "http://h/a%2Fb", true},
      {"http://h/a%2Fb", "http://h/a/b", false},
      {"http://h/A", "http://h/a", false},
      {"http://U@h/", "http://u@h/", false},
      {"http://h/?a=1", "http://h/?a=%31", true},
      {"http://h/#a", "http://h/#b", false},
      {"ssh://[fe80::1%25en0]/", "ssh://[fe80::1%25EN0]/", false},
      // normalize keeps the "%2F" of a written path that serializeURL
      // does not write as it stands.
      {"http://h/a%2Fb c", "http://h/a/b%20c", false},
  };
  for (const auto& c : kCases) {
    const auto a = parseURLText(c.a);
    const auto b = parseURLText(c.b);
    ASSERT_TRUE(a.ok() && b.ok()) << c.a << " " << c.b;
    EXPECT_EQ(equivalent(*a, *b), c.equivalent) << c.a << " " << c.b;
    EXPECT_EQ(equivalent(*b, *a), c.equivalent) << c.b << " " << c.a;
  }
  // Equivalent, but not the same record.
  EXPECT_FALSE(*parseURLText("ftp://H/x") == *parseURLText("ftp://h/x"));
  // The same record, but not equivalent.
  EXPECT_TRUE(*parseURLText("http://h/a%2Fb c") ==
              *parseURLText("http://h/a/b%20c"));
}

}  // namespace
}  // namespace linkpeel::urltext
