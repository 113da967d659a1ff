// SPDX-License-Identifier: MIT
// A text the parser finds already in normal form is serialised by copying
// it. That shortcut must write exactly what writing the record's fields out
// one by one writes; a record rebuilt from the same fields (which never
// takes the shortcut) gives the reference, for URLs assembled from pieces
// that sit on either side of every rule of the shortcut.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

std::string fieldByField(const URLRecord& record) {
  URLParts parts;
  parts.scheme = record.scheme();
  parts.opaque = record.opaque();
  parts.user = record.user();
  parts.host = record.host();
  parts.path = record.path();
  parts.rawPath = record.rawPath();
  parts.forceQuery = record.forceQuery();
  parts.rawQuery = record.rawQuery();
  parts.fragment = record.fragment();
  const auto rebuilt = URLRecord::fromParts(parts);
  if (!rebuilt.ok()) return "fromParts refused: " + rebuilt.error().text();
  return serializeURL(*rebuilt);
}

// Keeps what it is given, through a buffer of a few bytes.
class StringSink final : public URLTextSink {
 public:
  StringSink() : URLTextSink(buffer_) {}
  std::string text;

 private:
  void takeText(std::string_view piece) override { text.append(piece); }
  char buffer_[5];
};

// The text parsed only to be written back, or the error it fails with.
std::string writtenBack(std::string_view text) {
  StringSink sink;
  // In an allocation of its own size, so that a read past its end is a
  // fault the sanitizers see.
  const std::vector<char> exact(text.begin(), text.end());
  const auto written = appendSerializedURLText(
      sink, std::string_view(exact.data(), exact.size()));
  sink.flush();
  if (!written.ok()) {
    return "error " + written.error().text() + " after \"" + sink.text + "\"";
  }
  return sink.text;
}

void expectSameSerialization(std::string_view text) {
  auto parsed = parseURLText(text);
  EXPECT_EQ(writtenBack(text),
            parsed.ok() ? serializeURL(parsed.value())
                        : "error " + parsed.error().text() + " after \"\"")
      << "text: " << text;
  if (!parsed.ok()) return;
  const std::string expected = fieldByField(parsed.value());
  EXPECT_EQ(serializeURL(parsed.value()), expected) << "text: " << text;
  std::string appended = "prefix";
  appendSerializedURL(appended, parsed.value());
  EXPECT_EQ(appended, "prefix" + expected) << "text: " << text;
  // A copy keeps what the record says and how it is written.
  const URLRecord copy = parsed.value();
  EXPECT_EQ(serializeURL(copy), expected) << "text: " << text;
}

TEST(NormalFormTest, ShortcutWritesWhatTheFieldsWrite) {
  const std::vector<std::string_view> cases = {
      "https://example.com/a/b?q=1#f",
      "HTTPS://Example.COM/a",
      "http://h",
      "http://",
      "http:///",
      "http://?q",
      "http://#f",
      "http://h/#",
      "http://h/?",
      "http://h/?#",
      "http://@h/",
      "http://u:@h/",
      "http://u:p:q@h/",
      "http://a@b@h/",
      "http://u%41@h/",
      "http://h:80/",
      "http://h:/",
      "http://[::1]:80/p",
      "http://h\xc3\xa9/",
      "http://h/\xc3\xa9",
      "http://h/a b",
      "http://h/a\"b",
      "http://h/%41",
      "http://h/p#a b",
      "http://h/p#a\"b",
      "http://h/p#\xff",
      "mailto:ann@example.com",
      "foo:",
      "foo:?",
      "foo:/p",
      "foo://h//p",
      "//h/p",
      "/p",
      "p",
      "*",
      "a:b",
      // Paths a parse for writing back keeps as written, and the ones it
      // does not: "%2A" alone decodes to the "*" written bare.
      "%2A",
      "/%2A",
      "%2a",
      "%2A/",
      "//h/%2A",
      "/%C3%A9/%c3%a9",
      "/a%41%2f%7E",
      "/a%41[]!'()*",
      "/a%41\"",
      "/a%41{",
      "/\xc3\xa9%41",
      "/a%4",
      "/a%4g%41",
      "/%41%",
  };
  for (std::string_view text : cases) expectSameSerialization(text);
}

TEST(NormalFormTest, AssembledFromPieces) {
  const std::vector<std::string> schemes = {"", "http:", "HtTp:", "a+b.c-d:"};
  const std::vector<std::string> starts = {"", "/", "//", "///"};
  const std::vector<std::string> users = {
      "", "@", "u@", "u:p@", "u:@", "u:p:q@", "a@b@", "u!$@", "u%41@"};
  const std::vector<std::string> hosts = {
      "",      "h",       "Example.COM", "h:80",         "h:",
      "[::1]", "[::1]:8", "h\xc3\xa9",   "h!$&'()*+,;=", "h~_-."};
  const std::vector<std::string> paths = {
      "",      "/",    "/a/b",  "/a:b",      "a:b",  "//x",      "/a b",
      "/a\"b", "/%41", "/\xff", "/a!'()*[]", "/a{}", "/~$&+,;=@"};
  const std::vector<std::string> queries = {"",     "?",     "?q=1",
                                            "?a b", "?\xff", "?#"};
  const std::vector<std::string> fragments = {"",    "#",     "#f",   "#a b",
                                              "#\"", "#\xff", "#%41", "#?/"};
  std::mt19937 random(14);
  auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<std::size_t>(
        0, from.size() - 1)(random)];
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text = pick(schemes) + pick(starts);
    if (round % 3 != 0) text += pick(users) + pick(hosts);
    text += pick(paths) + pick(queries) + pick(fragments);
    expectSameSerialization(text);
    if (HasFailure()) return;
  }
}

// Texts of every length from empty to well past 64 bytes, where the
// short, four-block copy of a text hands over to the long one, first in
// normal form as they stand, then with each byte that matters at every
// offset: a byte of the copy that is lost or left as garbage at one length
// shows as a serialisation that differs from the text.
TEST(NormalFormTest, EveryLengthWithEachSpecialByteAtEveryOffset) {
  constexpr std::size_t kLongest = 140;
  // Literal in every component, so that each text below is in normal form.
  constexpr std::string_view kFill = "abcxyz0189-._~";
  const std::string_view kPrefixes[] = {"", "/", "ftp://h/", "//u@h:1/"};
  constexpr char kSpecials[] = {'#',  '?',    '%',    ' ',    '"',    '\\',
                                '/',  ':',    '@',    '[',    ']',    'A',
                                '\0', '\x1f', '\x7f', '\x80', '\xc3', '\xff'};
  for (std::size_t size = 0; size <= kLongest; ++size) {
    for (std::string_view prefix : kPrefixes) {
      if (prefix.size() > size) continue;
      std::string text(prefix);
      while (text.size() < size) text += kFill[text.size() % kFill.size()];
      const auto parsed = parseURLText(text);
      ASSERT_TRUE(parsed.ok()) << text;
      EXPECT_EQ(serializeURL(*parsed), text) << size << " bytes: " << text;
      for (char special : kSpecials) {
        for (std::size_t at = 0; at < size; ++at) {
          std::string changed = text;
          changed[at] = special;
          expectSameSerialization(changed);
        }
      }
    }
    if (HasFailure()) return;  // one length's faults say enough
  }
}

// Texts of a page or more are parsed where they stand to be written back,
// with nothing past their end to read: texts that end in each part, with each
// byte that matters among their last bytes, where a block scan that reads on,
// or a step that takes the end for a boundary, shows.
TEST(NormalFormTest, LongTextsEndingInEachPart) {
  const std::string_view kStarts[] = {"http://",
                                      "http://u:",
                                      "http://[::1",
                                      "http://h:",
                                      "http://h/",
                                      "http://h/p?",
                                      "http://h/p#",
                                      "foo:",
                                      "//",
                                      "",
                                      "http://u@h/%",
                                      "ftp://[fe80::1%25",
                                      "http://h/a%41/b",
                                      "HTTP://H/%C3/"};
  constexpr std::string_view kFill = "abcxyz0189-._~";
  constexpr char kSpecials[] = {'#', '?', '%', ' ', '"',    '/',    ':', '@',
                                '[', ']', 'A', '0', '\x1f', '\xc3', '*'};
  for (std::string_view start : kStarts) {
    for (std::size_t size : {129, 4095, 4096, 4097, 4111, 4112, 4113, 4160}) {
      std::string text(start);
      while (text.size() < size) text += kFill[text.size() % kFill.size()];
      expectSameSerialization(text);
      for (char special : kSpecials) {
        for (std::size_t back = 1; back <= 20; ++back) {
          std::string changed = text;
          changed[size - back] = special;
          expectSameSerialization(changed);
          if (back <= 3) {
            changed[size - back - 3] = '%';
            expectSameSerialization(changed);
          }
        }
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace linkpeel::urltext
