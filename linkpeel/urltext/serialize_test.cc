// SPDX-License-Identifier: MIT
#include "linkpeel/urltext/serialize.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/internal/parser_interface.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/url_record.h"

namespace linkpeel::urltext {
namespace {

std::string normalised(std::string_view in) {
  auto r = parseURLText(in);
  if (!r.ok()) return "error: " + r.error().text();
  return serializeURL(r.value());
}

struct NormalForm {
  std::string_view in, out;
};
constexpr NormalForm kNormalForms[] = {
    {"FTP://User@192.0.2.1:21/d?x=1#top", "ftp://User@192.0.2.1:21/d?x=1#top"},
    {"", ""},
    {"ftp://", "ftp:"},
    {"file://", "file:"},
    {"file:///x", "file:///x"},
    {"ftp:/p", "ftp:///p"},
    {"ftp:///p", "ftp:///p"},
    {"ftp://h", "ftp://h"},
    {"ftp://h:80", "ftp://h:80"},
    {"ftp://h/p#", "ftp://h/p"},
    {"ftp://h/p?", "ftp://h/p?"},
    {"ftp://h/?#", "ftp://h/?"},
    {"ftp://h/?a b#c", "ftp://h/?a b#c"},
    {"ftp:?q", "ftp:?q"},
    {"?q", "?q"},
    {"#f", "#f"},
    {"urn:x:y", "urn:x:y"},
    {"urn:a b", "urn:a b"},
    {"ftp:x?q#f", "ftp:x?q#f"},
    {"S+V.X-Y:z", "s+v.x-y:z"},
    {"ftp://@h", "ftp://@h"},
    {"ftp://:@h", "ftp://:@h"},
    {"ftp://a@b@h/", "ftp://a%40b@h/"},
    {"ftp://a!b@h", "ftp://a%21b@h"},
    {"ftp://u%7e@h/", "ftp://u~@h/"},
    {"ftp://u:p%3a%40%2f%3f@h/", "ftp://u:p%3A%40%2F%3F@h/"},
    {"ftp://h/a b", "ftp://h/a%20b"},
    {"ftp://h/a%20b", "ftp://h/a%20b"},
    {"ftp://h/a%2Fb", "ftp://h/a%2Fb"},
    {"ftp://h/a%2fb", "ftp://h/a%2fb"},
    {"ftp://h/a%2Fb c", "ftp://h/a/b%20c"},
    {"ftp://h/%41", "ftp://h/%41"},
    {"ftp://h/%7e", "ftp://h/%7e"},
    {"ftp://h/a!b", "ftp://h/a!b"},
    {"ftp://h/[x]", "ftp://h/[x]"},
    {"ftp://h/a%5Bx%5D", "ftp://h/a%5Bx%5D"},
    {"ftp://h/a;b,c", "ftp://h/a;b,c"},
    {"ftp://h/a%3f", "ftp://h/a%3f"},
    {"ftp://h/a%3Fb c", "ftp://h/a%3Fb%20c"},
    {"ftp://h/\xc3\xa9", "ftp://h/%C3%A9"},
    {"%2A", "*"},
    {"%2a", "%2a"},
    {"*", "*"},
    {"a%3Ab", "a%3Ab"},
    {"a%3Ab^c", "./a:b%5Ec"},
    {"./a:b", "./a:b"},
    {"/a:b", "/a:b"},
    {"1a/b:c", "1a/b:c"},
    {"//h/p", "//h/p"},
    {"///p", "///p"},
    {"ftp://%C3%A9/", "ftp://%C3%A9/"},
    {"ftp://\xc3\xa9/", "ftp://%C3%A9/"},
    {"ftp://a%25b/", "ftp://a%25b/"},
    {"ssh://[fe80::1%25eth0]:22/", "ssh://[fe80::1%25eth0]:22/"},
    {"ssh://[fe80::1%25a%20b]/", "ssh://[fe80::1%25a%20b]/"},
    {"ssh://[fe80::1%25%41]/", "ssh://[fe80::1%25A]/"},
    // A zone refuses escapes of bytes 0x80 to 0xFF: they stay as written.
    {"ssh://[fe80::1%25\xc3\xa9]/", "ssh://[fe80::1%25\xc3\xa9]/"},
    {"//[%25\x80]", "//[%25\x80]"},
    {"ssh://[%C3%A9%25\xc3\xa9%25%5D%20]:22/",
     "ssh://[%C3%A9%25\xc3\xa9%25]%20]:22/"},
    {"ftp://h/#a b", "ftp://h/#a%20b"},
    {"ftp://h/#a#b", "ftp://h/#a%23b"},
    {"ftp://h/#a%2Fb", "ftp://h/#a/b"},
    {"ftp://h/#a\x01"
     "b",
     "ftp://h/#a%01b"},
    {"ftp://h/#%27", "ftp://h/#%27"},
    // A leading "//" that is all path must not read back as an authority.
    {"/%2Fx y", "/%2Fx%20y"},
    {"/%2F\xff"
     "A",
     "/%2F%FFA"},
    {"/%2F", "/%2F"},
    {"ftp:////x", "ftp:////x"},
};

TEST(SerializeURL, WritesParsedTextNormalised) {
  for (const auto& c : kNormalForms) {
    EXPECT_EQ(normalised(c.in), c.out) << c.in;
  }
}

// A record of any fields, made without the checks of fromParts (which
// refuses most of these): the serialiser still writes what it can of them.
URLRecord unchecked(const URLParts& parts) {
  return internal::recordOfParts(parts, parts.rawPath);
}

struct UncheckedForm {
  std::string_view name;
  URLParts parts;
  std::string_view out;
};
const UncheckedForm kUncheckedForms[] = {
    {"host and path", {.host = "h", .path = "p"}, "//h/p"},
    {"path only", {.path = "a:b"}, "./a:b"},
    {"empty user", {.user = URLUserInfo{}}, "//@"},
    {"password flag without password",
     {.scheme = "ftp", .user = URLUserInfo{"u", "", true}},
     "ftp://u:@"},
    {"password without flag",
     {.user = URLUserInfo{"u", "p", false}, .host = "h"},
     "//u@h"},
    {"raw path that no longer decodes to the path",
     {.host = "h", .path = "/a b", .rawPath = "/x"},
     "//h/a%20b"},
    {"raw path with a broken escape", {.path = "/a", .rawPath = "/%zz"}, "/a"},
    {"path of two slashes", {.path = "//"}, "/%2F"},
};

TEST(SerializeURL, WritesRecordsParsingNeverMakes) {
  for (const auto& c : kUncheckedForms) {
    EXPECT_EQ(serializeURL(unchecked(c.parts)), c.out) << c.name;
  }
}

TEST(EscapedPath, KeepsValidRawPathElseEncodes) {
  const struct {
    std::string_view in, escaped;
    bool borrowed;
  } kCases[] = {
      {"ftp://h/a%2fb", "/a%2fb", true},
      {"ftp://h/a b", "/a%20b", false},
      {"ftp://h/a%2Fb c", "/a/b%20c", false},
      {"ftp://h/plain", "/plain", true},
      {"*", "*", true},
      // At the start of the text a leading "//" encoded afresh is written
      // "/%2F", as serializeURL writes it; a kept written path, "///" and a
      // path after a host stay as they are.
      {"%2F/a b", "/%2Fa%20b", false},
      {"%2F/a", "%2F/a", true},
      {"///a", "///a", true},
      {"//h//a b", "//a%20b", false},
  };
  for (const auto& c : kCases) {
    auto r = parseURLText(c.in);
    ASSERT_TRUE(r.ok()) << c.in;
    const CodedText escaped = escapedPath(r.value());
    EXPECT_EQ(escaped.view(), c.escaped) << c.in;
    EXPECT_EQ(escaped.changed(), !c.borrowed) << c.in;
  }
}

TEST(AppendSerializedURL, AppendsToWhatIsThere) {
  auto r = parseURLText("FTP://h/x");
  ASSERT_TRUE(r.ok());
  std::string out = "url: ";
  appendSerializedURL(out, r.value());
  EXPECT_EQ(out, "url: ftp://h/x");
}

// Keeps what a sink hands on, and where each piece came from.
class KeepingSink final : public URLTextSink {
 public:
  explicit KeepingSink(std::span<char> buffer) : URLTextSink(buffer) {}
  std::string text;
  std::vector<std::string_view> pieces;  // valid only as the source is

 private:
  void takeText(std::string_view piece) override {
    EXPECT_FALSE(piece.empty());
    text.append(piece);
    pieces.push_back(piece);
  }
};

// The text appendSerializedURL hands a sink through a buffer of this size,
// with what it leaves buffered, or a note of what went wrong.
std::string throughSink(const URLRecord& record, std::size_t size) {
  std::vector<char> buffer(size);
  KeepingSink sink(buffer);
  appendSerializedURL(sink, record);
  for (std::string_view piece : sink.pieces) {
    // A piece not from the buffer is handed on directly, only when long.
    const bool fromBuffer = size != 0 && piece.data() >= buffer.data() &&
                            piece.data() < buffer.data() + size;
    if (!fromBuffer && piece.size() < size) return "a short piece directly";
  }
  std::string text = sink.text + std::string(sink.buffered());
  sink.flush();
  if (!sink.buffered().empty() || sink.text != text) return "lost at flush";
  return text;
}

// Long texts of every kind the walk takes: escapes to keep, to write
// afresh, a long user, host zone, query and fragment, and the whole text.
std::vector<std::string> longURLs() {
  std::string path, user, fragment, query;
  for (int i = 0; i < 3000; ++i) {
    path += "/seg" + std::to_string(i) + "n%C3%A9e b";
    user += "u:";
    query += "k=" + std::to_string(i) + "&";
    fragment += "fr ag\xc3\xa9";
  }
  return {
      "https://" + user + "@example.com:8080" + path + "?" + query + "#" +
          fragment,
      "https://h" + path + "%2f",              // the written path kept
      "https://h/" + std::string(70000, 'a'),  // kept whole
      "ftp://[fe80::1%25en\xc3\xa9" + std::string(5000, 'x') + "]" + path,
      "urn:" + query,
      path.substr(1),
  };
}

TEST(AppendSerializedURL, GivesASinkTheTextThroughAnyBuffer) {
  std::vector<URLRecord> records;
  std::vector<std::string> names;
  for (const auto& c : kNormalForms) {
    auto r = parseURLText(c.in);
    if (!r.ok()) continue;
    records.push_back(std::move(r).value());
    names.emplace_back(c.in);
  }
  for (const auto& c : kUncheckedForms) {
    records.push_back(unchecked(c.parts));
    names.emplace_back(c.name);
  }
  for (const std::string& url : longURLs()) {
    auto r = parseURLText(url);
    ASSERT_TRUE(r.ok()) << url.substr(0, 40);
    records.push_back(std::move(r).value());
    names.push_back(url.substr(0, 40));
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string expected = serializeURL(records[i]);
    for (std::size_t size : {0, 1, 2, 3, 4, 7, 16, 100, 4096, 16384}) {
      EXPECT_EQ(throughSink(records[i], size), expected)
          << names[i] << ", buffer of " << size;
    }
  }
}

// Parsed only to be written back, long texts give what their records
// give, or the error they fail with and nothing: paths kept as written and
// paths written afresh, and a fault at the end of one.
TEST(AppendSerializedURLText, WritesWhatTheRecordWrites) {
  std::vector<std::string> urls = longURLs();
  std::string escapes = "https://h/", mixed = "https://u:p@h:8080/";
  for (int i = 0; i < 20000; ++i) escapes += "a%41/";
  for (int i = 0; i < 4000; ++i) {
    mixed += "seg" + std::to_string(i) + "/n%C3%A9e-" + std::to_string(i) + "/";
  }
  for (const std::string& base : {escapes, mixed + "?q=1#f"}) {
    urls.push_back(base);
    urls.push_back(base + "%2");     // an escape cut off by the end
    urls.push_back(base + "%2A\"");  // a byte to write afresh
    urls.push_back("http://h/%c3" + base.substr(9));  // lower case
  }
  for (const std::string& url : urls) {
    const auto parsed = parseURLText(url);
    for (std::size_t size : {1, 16, 4096}) {
      std::vector<char> buffer(size);
      KeepingSink sink(buffer);
      const auto written = appendSerializedURLText(sink, url);
      sink.flush();
      ASSERT_EQ(written.ok(), parsed.ok()) << url.substr(0, 40);
      if (parsed.ok()) {
        EXPECT_EQ(sink.text, serializeURL(*parsed))
            << url.substr(0, 40) << ", buffer of " << size;
      } else {
        EXPECT_EQ(written.error().text(), parsed.error().text());
        EXPECT_EQ(sink.text, "");
      }
    }
  }
}

TEST(URLTextSink, BuffersShortTextAndHandsOnLongTextDirectly) {
  char buffer[8];
  KeepingSink sink(buffer);
  sink.append("abc");
  EXPECT_EQ(sink.buffered(), "abc");
  EXPECT_TRUE(sink.pieces.empty());
  const std::string_view longer = "0123456789";
  sink.append(longer);  // after what was buffered, not copied
  ASSERT_EQ(sink.pieces.size(), 2u);
  EXPECT_EQ(sink.pieces[0], "abc");
  EXPECT_EQ(sink.pieces[1].data(), longer.data());
  sink.append("xy");
  sink.append("zzzzzzz");  // fills the buffer, and starts it again
  sink.append('!');
  EXPECT_EQ(sink.text, "abc0123456789xyzzzzzz");
  EXPECT_EQ(sink.buffered(), "z!");
  sink.flush();
  sink.flush();  // nothing left: no empty piece
  EXPECT_EQ(sink.text, "abc0123456789xyzzzzzzz!");
  EXPECT_EQ(sink.pieces.size(), 4u);
}

// "At least as long as the whole buffer": a piece of exactly its size that
// does not fit in the room left goes on directly too.
TEST(URLTextSink, HandsOnAPieceAsLongAsTheBufferDirectly) {
  for (std::string_view before : {"", "a", "abcdefg"}) {
    for (std::size_t size : {7, 8, 9}) {
      char buffer[8];
      KeepingSink sink(buffer);
      sink.append(before);
      const std::string piece(size, 'x');
      sink.append(piece);
      sink.flush();
      EXPECT_EQ(sink.text, std::string(before) + piece);
      bool direct = false;
      for (std::string_view taken : sink.pieces) {
        direct = direct || taken.data() == piece.data();
      }
      const bool fits = size <= sizeof buffer - before.size();
      EXPECT_EQ(direct, !fits && size >= sizeof buffer)
          << size << " bytes after \"" << before << "\"";
    }
  }
}

}  // namespace
}  // namespace linkpeel::urltext
