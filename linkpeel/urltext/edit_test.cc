// SPDX-License-Identifier: MIT
// The setters of URLRecord: what each makes of a record, what each
// refuses and in which words, and that a refusal changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/query.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/testing/edited_text.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

using urltext_testing::Edit;
using urltext_testing::edited;

// An edit that cannot be refused, as an Edit.
template <class F>
Edit always(F f) {
  // f's own result, if it has one, is dropped and success is reported in its place. The lambda
  // names its result type so that setters returning nothing and setters returning a status fit the
  // same table column.
  return [f](URLRecord& r) -> Status<URLEditError> {
    f(r);
    return okStatus();
  };
}

// Each row hands edited() a starting text and one edit, and compares the text that comes back. The
// setters that take decoded text escape it: setPath("/a b/c%2Fd?#") writes "%" as "%25", so "%2F"
// comes out as "%252F".
TEST(Edit, EachSetterChangesItsPart) {
  // Several rows pin down what happens to neighbouring parts. setHost replaces the port along with
  // the host, setUserName leaves the password alone, and setPort replaces what follows the last
  // colon, so "a:b:21" becomes "a:b:22". An empty argument differs by part: setPassword("") leaves
  // "u:@" and setRawQuery("") leaves "?", whereas setScheme("") and setFragment("") drop the part
  // with its delimiter.
  const struct {
    std::string_view url;
    Edit edit;
    // The URL after the edit, or "error: " and the message, as in the row that sets the path "*"
    // after a host. The same edit on an empty record succeeds, so the outcome depends on what
    // stands before the path.
    std::string_view out;
  } kCases[] = {
      {"http://h/p", [](URLRecord& r) { return r.setScheme("HTTPS"); },
       "https://h/p"},
      {"http://h/p", [](URLRecord& r) { return r.setScheme(""); }, "//h/p"},
      {"//h/p", [](URLRecord& r) { return r.setScheme("s3"); }, "s3://h/p"},
      {"http://h/p", [](URLRecord& r) { return r.setUserName("a@b c"); },
       "http://a%40b%20c@h/p"},
      {"http://u:pw@h/", [](URLRecord& r) { return r.setUserName("v"); },
       "http://v:pw@h/"},
      {"http://h/", [](URLRecord& r) { return r.setPassword("p:/"); },
       "http://:p%3A%2F@h/"},
      {"http://u@h/", [](URLRecord& r) { return r.setPassword(""); },
       "http://u:@h/"},
      {"http://u:pw@h/", always([](URLRecord& r) { r.removePassword(); }),
       "http://u@h/"},
      {"http://h/", always([](URLRecord& r) { r.removePassword(); }),
       "http://h/"},
      {"http://u:pw@h/", [](URLRecord& r) { return r.removeUser(); },
       "http://h/"},
      {"http://h:80/p", [](URLRecord& r) { return r.setHost("[::1]:8080"); },
       "http://[::1]:8080/p"},
      {"http://h/p", [](URLRecord& r) { return r.setHost("caf\xc3\xa9"); },
       "http://caf%C3%A9/p"},
      {"http://h/p", [](URLRecord& r) { return r.setHost("a%b"); },
       "http://a%25b/p"},
      {"ssh://h/", [](URLRecord& r) { return r.setHost("[fe80::1%en 0]"); },
       "ssh://[fe80::1%25en%200]/"},
      {"http://h/p", [](URLRecord& r) { return r.setHost(""); }, "http:///p"},
      {"http://h/p", [](URLRecord& r) { return r.setPort(8080); },
       "http://h:8080/p"},
      {"http://h:21/p", [](URLRecord& r) { return r.setPort(0); },
       "http://h:0/p"},
      {"http://[::1]/p", [](URLRecord& r) { return r.setPort(65535); },
       "http://[::1]:65535/p"},
      {"http://a:b:21/", [](URLRecord& r) { return r.setPort(22); },
       "http://a:b:22/"},
      {"http://h:21/p", [](URLRecord& r) { return r.removePort(); },
       "http://h/p"},
      {"http://h:/p", [](URLRecord& r) { return r.removePort(); },
       "http://h/p"},
      {"http://[::1]:21/p", [](URLRecord& r) { return r.removePort(); },
       "http://[::1]/p"},
      {"http://h/p", [](URLRecord& r) { return r.removePort(); }, "http://h/p"},
      {"http://h/p", [](URLRecord& r) { return r.setPath("/a b/c%2Fd?#"); },
       "http://h/a%20b/c%252Fd%3F%23"},
      {"http://h/p", [](URLRecord& r) { return r.setPath(""); }, "http://h"},
      {"http://h/p", [](URLRecord& r) { return r.setPath("*"); },
       "error: set path \"*\": path after a scheme, user or host must begin "
       "with \"/\""},
      {"", [](URLRecord& r) { return r.setPath("*"); }, "*"},
      {"?q", [](URLRecord& r) { return r.setPath("a/b"); }, "a/b?q"},
      // Escapes stay as they are given, in their case; what may not stand
      // as written is escaped.
      {"http://h/p",
       [](URLRecord& r) { return r.setEscapedPath("/a%2fb/%41 \xc3\xa9?#"); },
       "http://h/a%2fb/%41%20%C3%A9%3F%23"},
      {"http://h/p", [](URLRecord& r) { return r.setEscapedPath("/a%20b"); },
       "http://h/a%20b"},
      {"http://h/p", [](URLRecord& r) { return r.setEscapedPath("/[x]!"); },
       "http://h/[x]!"},
      {"http://h/p?q", always([](URLRecord& r) { r.setRawQuery("a b&c=%zz"); }),
       "http://h/p?a b&c=%zz"},
      {"http://h/p", always([](URLRecord& r) { r.setRawQuery("a#b\x01"); }),
       "http://h/p?a%23b%01"},
      {"http://h/p?q", always([](URLRecord& r) { r.setRawQuery(""); }),
       "http://h/p?"},
      {"http://h/p?q#f", always([](URLRecord& r) { r.removeQuery(); }),
       "http://h/p#f"},
      {"http://h/p?", always([](URLRecord& r) { r.removeQuery(); }),
       "http://h/p"},
      {"mailto:x", always([](URLRecord& r) { r.setRawQuery("subject=hi"); }),
       "mailto:x?subject=hi"},
      {"http://h/p#f", always([](URLRecord& r) { r.setFragment("a b#\x01"); }),
       "http://h/p#a%20b%23%01"},
      {"http://h/p#f", always([](URLRecord& r) { r.setFragment(""); }),
       "http://h/p"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(edited(c.url, c.edit), c.out) << c.url << " -> " << c.out;
  }
}

// A message opens with "set" or "remove", the part and, for a setter, its quoted value; the reason
// follows. The scheme "1a" therefore appears twice, once from the edit and once from the reason.
TEST(Edit, RefusalsNameThePartAndWhy) {
  // Many of these edits are refused for what the whole record would become, not for their value.
  // Removing the user from "//u@//x" would leave the path "//x", which reads as the host x.
  // Removing ":21" from "a:1:21" would leave "a:1", where 1 would pass for a port.
  const struct {
    std::string_view url;
    Edit edit;
    std::string_view error;
  } kCases[] = {
      {"http://h/", [](URLRecord& r) { return r.setScheme("1a"); },
       "set scheme \"1a\": invalid scheme \"1a\": a scheme is a letter, then "
       "letters, digits, \"+\", \"-\" or \".\""},
      {"http://h/", [](URLRecord& r) { return r.setScheme("http:"); },
       "set scheme \"http:\": invalid scheme \"http:\": a scheme is a letter, "
       "then letters, digits, \"+\", \"-\" or \".\""},
      {"mailto:x", [](URLRecord& r) { return r.setScheme(""); },
       "set scheme \"\": opaque part without a scheme"},
      {"a/b", [](URLRecord& r) { return r.setScheme("http"); },
       "set scheme \"http\": path after a scheme, user or host must begin with "
       "\"/\""},
      {"mailto:x", [](URLRecord& r) { return r.setUserName("u"); },
       "set userName \"u\": opaque part together with a user, host or path"},
      {"a/b", [](URLRecord& r) { return r.setPassword("p"); },
       "set password \"p\": path after a scheme, user or host must begin with "
       "\"/\""},
      {"//u@//x", [](URLRecord& r) { return r.removeUser(); },
       "remove user: path beginning with \"//\" needs a scheme, user or host"},
      {"http://h/", [](URLRecord& r) { return r.setHost("a/b"); },
       "set host \"a/b\": invalid character \"/\" in host name"},
      {"http://h/", [](URLRecord& r) { return r.setHost("h:x"); },
       "set host \"h:x\": invalid port \":x\" after host"},
      {"http://h/", [](URLRecord& r) { return r.setHost("[::1"); },
       "set host \"[::1\": missing ']' in host"},
      {"http://h/", [](URLRecord& r) { return r.setHost("a b"); },
       "set host \"a b\": invalid character \" \" in host name"},
      {"mailto:x", [](URLRecord& r) { return r.setHost("h"); },
       "set host \"h\": opaque part together with a user, host or path"},
      {"a/b", [](URLRecord& r) { return r.setHost("h"); },
       "set host \"h\": path after a scheme, user or host must begin with "
       "\"/\""},
      {"//h//x", [](URLRecord& r) { return r.setHost(""); },
       "set host \"\": path beginning with \"//\" needs a scheme, user or "
       "host"},
      {"mailto:x", [](URLRecord& r) { return r.setPort(25); },
       "set port \"25\": opaque part together with a user, host or path"},
      {"http://a:b:21/", [](URLRecord& r) { return r.removePort(); },
       "remove port: invalid character \":\" in host name"},
      {"http://a:1:21/", [](URLRecord& r) { return r.removePort(); },
       "remove port: invalid character \":\" in host name"},
      {"//:21//x", [](URLRecord& r) { return r.removePort(); },
       "remove port: path beginning with \"//\" needs a scheme, user or host"},
      {"mailto:x", [](URLRecord& r) { return r.setPath("/a"); },
       "set path \"/a\": opaque part together with a user, host or path"},
      {"", [](URLRecord& r) { return r.setPath("a:b"); },
       "set path \"a:b\": first path segment in URL cannot contain colon"},
      {"", [](URLRecord& r) { return r.setPath("//a"); },
       "set path \"//a\": path beginning with \"//\" needs a scheme, user or "
       "host"},
      {"http://h/", [](URLRecord& r) { return r.setEscapedPath("/a%zzb"); },
       "set escapedPath \"/a%zzb\": invalid URL escape \"%zz\""},
      {"http://h/", [](URLRecord& r) { return r.setEscapedPath("/a%"); },
       "set escapedPath \"/a%\": invalid URL escape \"%\""},
      {"", [](URLRecord& r) { return r.setEscapedPath("a%3Ab:c"); },
       "set escapedPath \"a%3Ab:c\": first path segment in URL cannot contain "
       "colon"},
  };
  for (const auto& c : kCases) {
    // The column leaves out the "error: " prefix, so it is added here. The std::string is needed
    // because a literal and a string_view cannot be joined with +.
    EXPECT_EQ(edited(c.url, c.edit), "error: " + std::string(c.error)) << c.url;
  }
}

// A part given as a view of the record it is set on is read before the
// record changes, even when the record's buffer moves to the heap.
TEST(Edit, TakesViewsOfTheRecordItself) {
  // Copying these 300 characters into the user name later makes the record grow by as much again
  // while the argument still points into it.
  const std::string longHost(300, 'h');
  auto url = parseURLText("http://" + longHost + ":80/a%2Fb?q#f");
  ASSERT_TRUE(url.ok());
  // hostname() leaves out ":80", so the setter is given a piece of the very field it replaces. The
  // steps build on one another, hence ASSERT_TRUE: after a refusal the later ones would work on
  // other text.
  ASSERT_TRUE(url->setHost(url->hostname()).ok());
  EXPECT_EQ(url->host(), longHost);
  ASSERT_TRUE(url->setUserName(url->host()).ok());
  // rawPath() is "/a%2Fb" here, kept because it is not the canonical encoding of the path "/a/b".
  // As a password it is plain text, so "/" becomes "%2F" and "%" becomes "%25", giving
  // "%2Fa%252Fb".
  ASSERT_TRUE(url->setPassword(url->rawPath()).ok());
  ASSERT_TRUE(url->setEscapedPath(url->rawPath()).ok());
  // path() is the decoded "/a/b", so its first two characters are "/a". The old written form
  // "/a%2Fb" has to go too, or the URL would still show it.
  ASSERT_TRUE(url->setPath(url->path().substr(0, 2)).ok());
  // The query takes the fragment "f" before the next step overwrites the fragment; swapped, the
  // query would become "http".
  url->setRawQuery(url->fragment());
  url->setFragment(url->scheme());
  EXPECT_EQ(serializeURL(*url),
            "http://" + longHost + ":%2Fa%252Fb@" + longHost + "/a?f#http");
}

TEST(Edit, QueryParamsWrittenBack) {
  auto url = parseURLText("https://h/s?q=a+b&tag=x&tag=y&flag#top");
  ASSERT_TRUE(url.ok());
  auto params = parseQuery(url->rawQuery());
  ASSERT_TRUE(params.ok());
  params->append("tag", "z&=");
  // "flag", which had no "=", comes back as "flag=". The "&" and "=" inside the new value become
  // "%26" and "%3D", so that they do not split it.
  url->setQuery(*params);
  EXPECT_EQ(serializeURL(*url),
            "https://h/s?q=a+b&tag=x&tag=y&flag=&tag=z%26%3D#top");
  // Replaces all three values of "tag" (x, y and z&=) by the single "w". erase() then returns how
  // many entries it removed, here the one "flag".
  params->set("tag", "w");
  EXPECT_EQ(params->erase("flag"), 1u);
  url->setQuery(*params);
  EXPECT_EQ(serializeURL(*url), "https://h/s?q=a+b&tag=w#top");
  // Empty parameters remove the query with its "?", unlike setRawQuery(""), which leaves a bare
  // "?".
  url->setQuery(QueryParams());
  EXPECT_EQ(serializeURL(*url), "https://h/s#top");
}

// Built up from nothing, part by part, as a program writes a URL.
TEST(Edit, BuildsAURLFromTheEmptyRecord) {
  // Each step has to leave a record that is valid by itself, since a setter also refuses a value
  // that does not fit the parts already there. A path without its leading "/" would be refused
  // once the scheme is set.
  URLRecord url;
  ASSERT_TRUE(url.setScheme("https").ok());
  ASSERT_TRUE(url.setHost("example.com").ok());
  ASSERT_TRUE(url.setPort(8443).ok());
  ASSERT_TRUE(url.setPath("/api/v1").ok());
  // This setter and the next return no status to check: what cannot stand as written is escaped,
  // as the space in "x y" becomes "%20".
  url.setRawQuery("a=1");
  url.setFragment("x y");
  EXPECT_EQ(serializeURL(url), "https://example.com:8443/api/v1?a=1#x%20y");
  // Reading the text back shows that the parts land where they were set; the port, for one, has to
  // be found again behind "example.com:".
  const auto again = parseURLText(serializeURL(url));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->path(), "/api/v1");
  EXPECT_EQ(again->portNumber().value(), std::optional<std::uint16_t>(8443));
}

}  // namespace
}  // namespace linkpeel::urltext
