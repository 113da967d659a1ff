// SPDX-License-Identifier: MIT
// Properties of the edits over many generated records and values: a setter
// accepts exactly what fromParts accepts for the parts it would leave, and
// makes the record fromParts makes of them; a refusal changes nothing; an
// edited record's normal form parses back to a record that serialises to
// the same text; and normalising is idempotent and keeps what a URL names.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "linkpeel/base/quote.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/percent.h"
#include "linkpeel/urltext/serialize.h"
#include "linkpeel/urltext/testing/described_record.h"
#include "linkpeel/urltext/testing/generated_text.h"
#include "linkpeel/urltext/url_record.h"
#include "linkpeel/urltext/written_segments.h"

namespace linkpeel::urltext {
namespace {

using urltext_testing::describe;

// The serialisation of a record and of the record its text parses to, and
// the serialisation fromParts gives for its parts: equal for every record
// an edit leaves (the last, made without what the edit kept of how the
// path is written, shows that what it kept is right).
void expectReadsBack(const URLRecord& r, const std::string& context) {
  const std::string text = serializeURL(r);
  const auto again = parseURLText(text);
  ASSERT_TRUE(again.ok()) << context << " -> " << base::quoteText(text) << ": "
                          << again.error().text();
  ASSERT_EQ(serializeURL(*again), text) << context;
  const auto rebuilt = URLRecord::fromParts(r.parts());
  ASSERT_TRUE(rebuilt.ok()) << context << ": " << rebuilt.error().text();
  ASSERT_EQ(serializeURL(*rebuilt), text) << context;
  ASSERT_EQ(describe(*rebuilt), describe(r)) << context;
}

// One edit, and the parts fromParts is to accept or refuse in its place.
struct Edit {
  std::string name;
  std::function<Status<URLEditError>(URLRecord&)> apply;
  // The parts the edit leaves; none when it has no such counterpart.
  std::function<std::optional<URLParts>(const URLRecord&)> expected;
};

// Text with "#" and control bytes escaped, as setRawQuery writes a query.
std::string escapedQuery(std::string_view query) {
  std::string out;
  for (char c : query) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '#' || byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The host without its port text: up to the "]" of a bracketed literal,
// otherwise up to the last ":".
std::string_view withoutPort(std::string_view host) {
  if (!host.empty() && host[0] == '[')
    return host.substr(0, host.rfind(']') + 1);
  return host.substr(0, host.rfind(':'));
}

// A written path with each byte escaped that may not stand as written: all
// but what path mode leaves literal, "!'()*[]" and the "%" of escapes.
std::string validWrittenPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || !mustEncode(byte, Mode::kPath) ||
        std::string_view("!'()*[]").find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += percentEncode(std::string_view(&c, 1), Mode::kPath);
    }
  }
  return out;
}

// An edit with a value drawn from the tokens; what the edit's counterpart
// needs beyond views of the record and the value is kept in scratch.
Edit randomEdit(std::mt19937& rng, std::string_view value, std::string& scratch,
                std::string& decoded) {
  std::uniform_int_distribution<int> which(0, 15);
  const auto with = [](auto change) {
    return [change](const URLRecord& r) -> std::optional<URLParts> {
      URLParts p = r.parts();
      change(p);
      return p;
    };
  };
  const auto none = [](const URLRecord&) -> std::optional<URLParts> {
    return std::nullopt;
  };
  const auto done = [](auto edit) {
    return [edit](URLRecord& r) -> Status<URLEditError> {
      edit(r);
      return okStatus();
    };
  };
  const std::string_view v = value;
  switch (which(rng)) {
    case 0:
      return {"setScheme", [v](URLRecord& r) { return r.setScheme(v); },
              with([v](URLParts& p) { p.scheme = v; })};
    case 1:
      return {"setUserName", [v](URLRecord& r) { return r.setUserName(v); },
              with([v](URLParts& p) {
                if (!p.user) p.user.emplace();
                p.user->userName = v;
              })};
    case 2:
      return {"setPassword", [v](URLRecord& r) { return r.setPassword(v); },
              with([v](URLParts& p) {
                if (!p.user) p.user.emplace();
                p.user->password = v;
                p.user->passwordSet = true;
              })};
    case 3:
      return {"removeUser", [](URLRecord& r) { return r.removeUser(); },
              with([](URLParts& p) { p.user.reset(); })};
    case 4:
      return {"setHost", [v](URLRecord& r) { return r.setHost(v); },
              with([v](URLParts& p) { p.host = v; })};
    case 5: {
      const auto port = static_cast<std::uint16_t>(rng());
      return {"setPort " + std::to_string(port),
              [port](URLRecord& r) { return r.setPort(port); },
              with([port, &scratch](URLParts& p) {
                scratch = std::string(withoutPort(p.host)) + ":" +
                          std::to_string(port);
                p.host = scratch;
              })};
    }
    case 6:
      // A name left with a ":" outside brackets is refused, which fromParts
      // takes as another port.
      return {"removePort", [](URLRecord& r) { return r.removePort(); },
              [](const URLRecord& r) -> std::optional<URLParts> {
                URLParts p = r.parts();
                if (!p.host.starts_with('[') &&
                    withoutPort(p.host).find(':') != std::string_view::npos) {
                  return std::nullopt;
                }
                p.host = withoutPort(p.host);
                return p;
              }};
    case 7:
      return {"setPath", [v](URLRecord& r) { return r.setPath(v); },
              with([v](URLParts& p) {
                p.path = v;
                p.rawPath = {};
              })};
    case 8:
      return {"setEscapedPath",
              [v](URLRecord& r) { return r.setEscapedPath(v); },
              with([v, &scratch, &decoded](URLParts& p) {
                scratch = validWrittenPath(v);
                // A broken escape is refused by both.
                decoded = percentDecode(scratch, Mode::kPath).value_or("");
                p.path = decoded;
                p.rawPath = scratch;
              })};
    case 9:
      return {"setRawQuery", done([v](URLRecord& r) { r.setRawQuery(v); }),
              with([v, &scratch](URLParts& p) {
                scratch = escapedQuery(v);
                p.rawQuery = scratch;
                p.forceQuery = v.empty();
              })};
    case 10:
      return {"removeQuery", done([](URLRecord& r) { r.removeQuery(); }),
              with([](URLParts& p) {
                p.rawQuery = {};
                p.forceQuery = false;
              })};
    case 11:
      return {"setFragment", done([v](URLRecord& r) { r.setFragment(v); }),
              with([v](URLParts& p) { p.fragment = v; })};
    case 12:
      return {"pushSegment", [v](URLRecord& r) { return r.pushSegment(v); },
              none};
    case 13:
      return {"popSegment", [](URLRecord& r) { return r.popSegment(); }, none};
    case 14: {
      const std::size_t index = rng() % 4;
      return {"replaceSegment " + std::to_string(index),
              [index, v](URLRecord& r) { return r.replaceSegment(index, v); },
              none};
    }
    default: {
      const std::size_t index = rng() % 4;
      return {"insertSegment " + std::to_string(index),
              [index, v](URLRecord& r) { return r.insertSegment(index, v); },
              none};
    }
  }
}

// Applies edit to record and checks it against its counterpart; true
// when the edit was accepted.
bool checkEdit(URLRecord& record, const Edit& edit, std::string_view value) {
  const std::string context = base::quoteText(serializeURL(record)) + " " +
                              edit.name + " " + base::quoteText(value);
  const std::string before = describe(record);
  const std::string beforeText = serializeURL(record);
  const std::optional<URLParts> parts = edit.expected(record);
  const auto built =
      parts ? std::optional(URLRecord::fromParts(*parts)) : std::nullopt;
  const auto status = edit.apply(record);
  if (built) {
    EXPECT_EQ(status.ok(), built->ok())
        << context << ": "
        << (status.ok() ? built->error().text() : status.error().text());
    if (status.ok() && built->ok()) {
      EXPECT_EQ(describe(record), describe(**built)) << context;
    }
  }
  if (!status.ok()) {
    EXPECT_EQ(describe(record), before) << context;
    EXPECT_EQ(serializeURL(record), beforeText) << context;
    return false;
  }
  expectReadsBack(record, context);
  return !::testing::Test::HasFatalFailure();
}

TEST(EditProperties, SettersAgreeWithFromPartsAndReadBack) {
  std::mt19937 rng(20270101);
  int accepted = 0, refused = 0;
  for (int i = 0; i < 150000 && !HasFailure(); ++i) {
    auto parsed = parseURLText(urltext_testing::generatedURLText(rng, 10));
    if (!parsed.ok()) continue;
    URLRecord record = std::move(parsed).value();
    // A few edits in a row, so that edited records are edited again.
    for (int step = 0; step < 3; ++step) {
      const std::string value = urltext_testing::generatedURLText(rng, 4);
      std::string scratch, decoded;
      const Edit edit = randomEdit(rng, value, scratch, decoded);
      (checkEdit(record, edit, value) ? accepted : refused) += 1;
    }
  }
  // The generator must reach both sides.
  EXPECT_GT(accepted, 50000);
  EXPECT_GT(refused, 10000);
}

// Long runs of edits of one record leave bytes behind in its buffer,
// which is then written again; values are at times long, and at times
// views of the record itself.
TEST(EditProperties, LongRunsOfEditsStayRight) {
  std::mt19937 rng(77);
  for (int run = 0; run < 200 && !HasFailure(); ++run) {
    URLRecord record = parseURLText("http://u:p@h:80/a%2Fb/c?q=1#f").value();
    for (int step = 0; step < 300 && !HasFailure(); ++step) {
      std::string value =
          urltext_testing::generatedURLText(rng, rng() % 8 == 0 ? 60 : 4);
      std::string_view given = value;
      switch (rng() % 6) {
        case 0:
          given = record.host();
          break;
        case 1:
          given = record.rawPath().empty() ? record.path() : record.rawPath();
          break;
        case 2:
          given = record.rawQuery();
          break;
        default:
          break;
      }
      std::string scratch, decoded;
      const Edit edit = randomEdit(rng, given, scratch, decoded);
      checkEdit(record, edit, given);
    }
  }
}

// Each setter's part reads back as it was given, through the text.
TEST(EditProperties, ThePartSetReadsBack) {
  std::mt19937 rng(31);
  for (int i = 0; i < 50000; ++i) {
    auto parsed = parseURLText(urltext_testing::generatedURLText(rng, 8));
    if (!parsed.ok()) continue;
    URLRecord record = std::move(parsed).value();
    const std::string value = urltext_testing::generatedURLText(rng, 4);
    const std::string context =
        base::quoteText(serializeURL(record)) + " " + base::quoteText(value);
    // The record its text parses to.
    URLRecord again;
    const auto reread = [&]() -> const URLRecord& {
      again = parseURLText(serializeURL(record)).value();
      return again;
    };
    if (record.setHost(value).ok()) {
      ASSERT_EQ(reread().host(), value) << context;
    }
    if (record.setUserName(value).ok()) {
      ASSERT_EQ(reread().user()->userName, value) << context;
    }
    if (record.setPath(value).ok()) {
      ASSERT_EQ(reread().path(), value) << context;
    }
    // Every escape given is written as it was; but a lone "*", which is
    // written bare whatever its spelling.
    if (record.setEscapedPath(value).ok() && record.path() != "*") {
      const CodedText written = escapedPath(reread());
      ASSERT_EQ(written.view(), validWrittenPath(value)) << context;
    }
    const auto port = static_cast<std::uint16_t>(rng());
    if (record.setPort(port).ok()) {
      ASSERT_EQ(reread().portNumber().value(), std::optional(port)) << context;
    }
    record.setFragment(value);
    ASSERT_EQ(reread().fragment(), value) << context;
  }
}

TEST(NormalizeProperties, IdempotentEquivalentAndReadsBack) {
  std::mt19937 rng(5);
  int normalised = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::string text = urltext_testing::generatedURLText(rng, 12);
    auto parsed = parseURLText(text);
    if (!parsed.ok()) continue;
    ++normalised;
    URLRecord once = parsed.value();
    once.normalize();
    const std::string context = base::quoteText(text);
    expectReadsBack(once, context);
    if (HasFatalFailure()) return;
    URLRecord twice = once;
    twice.normalize();
    ASSERT_EQ(serializeURL(twice), serializeURL(once)) << context;
    ASSERT_TRUE(equivalent(*parsed, once)) << context;
    // The normal form of the normal form's text is that text.
    URLRecord reread = parseURLText(serializeURL(once)).value();
    reread.normalize();
    ASSERT_EQ(serializeURL(reread), serializeURL(once)) << context;
  }
  EXPECT_GT(normalised, 20000);
}

// Spellings of one URL that differ only where the normal form looks:
// equivalent. A change of a letter in the path: not.
TEST(NormalizeProperties, SpellingsOfOneURLAreEquivalent) {
  std::mt19937 rng(11);
  const std::string_view kSchemes[] = {"http", "HTTPS", "ftp", "ws", "s3"};
  const std::string_view kHosts[] = {"example.com", "EXAMPLE.com", "[::A]",
                                     "h"};
  const std::string_view kSegments[] = {"a", "%7E", "~",   "%2F", "%2f",
                                        ".", "..",  "b c", "%41", "A"};
  std::uniform_int_distribution<std::size_t> segments(0, 4);
  for (int i = 0; i < 20000; ++i) {
    const std::string scheme(kSchemes[rng() % std::size(kSchemes)]);
    std::string host(kHosts[rng() % std::size(kHosts)]);
    std::string path;
    for (std::size_t n = segments(rng); n > 0; --n) {
      path += "/";
      path += kSegments[rng() % std::size(kSegments)];
    }
    const std::string text = scheme + "://" + host + path;
    const auto url = parseURLText(text);
    ASSERT_TRUE(url.ok()) << text;
    // Another spelling: the host in other letter cases, escapes in lower
    // case, an unreserved byte escaped, a "." segment, the default port.
    std::string other = scheme + "://";
    for (char c : host)
      other += (rng() % 2) ? static_cast<char>(std::toupper(c)) : c;
    URLRecord lower = *url;
    lower.normalize();
    const std::string lowerScheme(lower.scheme());
    if (lowerScheme == "http" || lowerScheme == "ws") other += ":80";
    if (lowerScheme == "https") other += ":443";
    const WrittenSegments segments = writtenSegments(lower);
    std::string written(segments.path());
    if (const std::size_t a = written.find('a'); a != std::string::npos) {
      written.replace(a, 1, "%61");
    }
    for (std::size_t at = 0; at < written.size(); ++at) {
      if (written[at] == '%') {
        written[at + 1] = static_cast<char>(std::tolower(written[at + 1]));
        written[at + 2] = static_cast<char>(std::tolower(written[at + 2]));
        at += 2;
      }
    }
    if (!written.empty() && written[0] == '/') written.insert(0, "/.");
    other += written;
    const auto spelled = parseURLText(other);
    ASSERT_TRUE(spelled.ok()) << other;
    ASSERT_TRUE(equivalent(*url, *spelled)) << text << " and " << other;
    URLRecord changed = *spelled;
    if (changed.pushSegment("x").ok()) {
      ASSERT_FALSE(equivalent(*url, changed)) << text << " and " << other;
    }
  }
}

}  // namespace
}  // namespace linkpeel::urltext
