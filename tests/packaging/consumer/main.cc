// SPDX-License-Identifier: MIT
// Prints each argument as a normalised URL, or the reason it does not parse.
// First it uses every operation of the library once and prints a line for
// each that does not give what it should, so that its output shows any
// operation the installed package lacks or gets wrong.
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "linkpeel/urltext/urltext.h"

#ifdef PACKAGE_VERSION
// At build time this compares the header's version string with the package's; the rest runs once
// from main. Two passes of checks come first, one mostly over reading and comparing URLs and one
// over editing them, and both report through a shared failure counter. The command-line arguments
// are then parsed and printed. The exit status comes from the counter alone, so an argument that
// does not parse leaves it unchanged.
static_assert(std::string_view(LINKPEEL_VERSION_STRING) == PACKAGE_VERSION,
              "version.h and the CMake package disagree");
#endif

namespace {

namespace urltext = linkpeel::urltext;

int failures = 0;

// Returns after a failure instead of aborting, so one run can report several. Callers therefore
// have to guard a result themselves before using its value.
void check(bool ok, const char* what) {
  if (ok) return;
  std::printf("check failed: %s\n", what);
  ++failures;
}

// An error type distinct from std::string, so that transform_error below has a type to change.
struct Failure {
  std::string text;
};

void checkOperations() {
  const auto base = urltext::parseURLText("http://a/b/c/d;p?q");
  const auto reference = urltext::parseURLText("../g?y#s");
  // The base path's last segment is dropped, leaving /b/c/, then ".." climbs to /b/ and "g" is
  // added. The query comes from the reference, not the base.
  const auto target = urltext::resolve(*base, *reference);
  check(target && urltext::serializeURL(*target) == "http://a/b/g?y#s",
        "resolve");
  check(urltext::removeDotSegments("/a/b/../c/./d") == "/a/c/d",
        "removeDotSegments");

  // Most later checks share this record. It holds an escaped space, a trailing slash, a repeated
  // key and a key with no "=".
  const auto url =
      urltext::parseURLText("https://h:8080/x/y%20z/?q=a+b&t=1&t=2&f");
  const auto params = urltext::parseQuery(url->rawQuery());
  check(params && params->get("q") == "a b", "QueryParams::get");
  check(
      params && params->getAll("t") == std::vector<std::string_view>{"1", "2"},
      "QueryParams::getAll");
  check(params && params->has("f") && !params->has("g"), "QueryParams::has");
  std::string names;
  if (params) {
    for (const urltext::QueryParam p : *params) names += p.name;
  }
  check(names == "qttf", "QueryParams iteration");
  // The "&" inside the value must become %26, or reading the query back would split it into two
  // pairs.
  check(urltext::encodeQuery({{"q", "a b"}, {"x", "1&2"}}) == "q=a+b&x=1%262",
        "encodeQuery");
  check(!urltext::parseQuery("a=%zz"), "parseQuery refuses a bad escape");

  std::vector<std::string_view> segments;
  for (std::string_view s : urltext::pathSegments(*url)) segments.push_back(s);
  // The trailing slash counts as a last, empty segment.
  check(segments == std::vector<std::string_view>{"x", "y z", ""},
        "pathSegments");

  const auto port = url->portNumber();
  check(port && *port == 8080, "portNumber");
  const auto portOr = url->portNumberOr(443);
  check(portOr && *portOr == 8080, "portNumberOr");
  // Parsing accepts the digits; the range is enforced only when the number is asked for.
  const auto tooLarge = urltext::parseURLText("http://h:99999/");
  check(!tooLarge->portNumber(), "portNumber past 65535");

  const auto again =
      urltext::parseURLText("HTTPS://h:8080/x/y%20z/?q=a+b&t=1&t=2&f");
  check(*url == *again, "operator==");
  // One element remains only if the two spellings of the scheme hash alike as well as compare
  // equal.
  std::unordered_set<urltext::URLRecord> set{*url, *again};
  check(set.size() == 1, "std::hash");
  std::ostringstream out;
  out << *base << ' ' << urltext::parseURLText("ftp://h:x/").error();
  check(
      out.str() ==
          "http://a/b/c/d;p?q parse ftp://h:x/: invalid port \":x\" after host",
      "operator<<");

  const auto rebuilt = urltext::URLRecord::fromParts(url->parts());
  check(rebuilt && *rebuilt == *url, "fromParts(parts())");

  // The string is built before the temporary record dies at the end of this statement.
  const std::string path(urltext::parseURLText("ftp://h/p").value().path());
  check(path == "/p", "a copy from a temporary record");
  check(urltext::percentEncode(std::string("a b"), urltext::Mode::kPath) ==
            "a%20b",
        "percentEncode");
  const std::string written = "a%2Fb";
  const auto decoded =
      urltext::percentDecodeView(written, urltext::Mode::kPath);
  check(decoded && decoded->view() == "a/b", "percentDecodeView");

  // 12 is halved to 6, then raised to 7. No step fails, so or_else must leave the value alone
  // instead of giving 0.
  const linkpeel::base::Result<int, Failure> n = 12;
  const auto chained =
      n.and_then(
           [](int v) -> linkpeel::base::Result<int, Failure> { return v / 2; })
          .transform([](int v) { return v + 1; })
          .transform_error([](Failure f) { return f.text; })
          .or_else(
              [](const std::string&)
                  -> linkpeel::base::Result<int, std::string> { return 0; });
  check(chained && *chained == 7,
        "and_then, transform, transform_error, or_else");
}

// Every edit of a record, of query pairs and of path segments, and the
// normal form.
void checkEdits() {
  // All edits up to the end build on this one record, so their order matters to each expected
  // string.
  auto url = urltext::parseURLText("http://h/docs/?q=1&r=2");
  check(url && url->setScheme("https") && url->setUserName("ann") &&
            url->setPassword("pw") && url->setPort(8443),
        "setScheme, setUserName, setPassword, setPort");
  check(urltext::serializeURL(*url) == "https://ann:pw@h:8443/docs/?q=1&r=2",
        "the edited record");
  url->removePassword();
  check(url->removeUser() && url->removePort() && url->setHost("example.com"),
        "removePassword, removeUser, removePort, setHost");
  // From /docs/, the push fills the empty last segment: docs, a/b. The insert gives v1, docs, a/b;
  // the replace puts c last; the erase drops docs. Pushing and popping d leaves v1, c.
  check(url->pushSegment("a/b") && url->insertSegment(0, "v1") &&
            url->replaceSegment(2, "c") && url->eraseSegment(1) &&
            url->pushSegment("d") && url->popSegment(),
        "the segment edits");
  const urltext::WrittenSegments segments = urltext::writtenSegments(*url);
  check(segments.size() == 2 && segments.path() == "/v1/c" &&
            *segments.begin() == "v1",
        "writtenSegments");
  auto params = urltext::parseQuery(url->rawQuery());
  // These edits touch only the parsed pairs; the record changes at setQuery. Setting q keeps its
  // place ahead of s.
  if (params) {
    params->append("s", "a b");
    params->set("q", "3");
    check(params->erase("r") == 1, "QueryParams::erase");
    url->setQuery(*params);
  }
  url->setFragment("top");
  check(urltext::serializeURL(*url) == "https://example.com/v1/c?q=3&s=a+b#top",
        "setQuery, setFragment");
  check(url->setPath("/x y") && url->setEscapedPath("/a%2fb"),
        "setPath, setEscapedPath");
  // A bare "#" would start the fragment, so it is expected back as %23.
  url->setRawQuery("a#b");
  check(urltext::serializeURL(*url) == "https://example.com/a%2fb?a%23b#top",
        "setRawQuery");
  url->removeQuery();
  // The escape's hex digits become upper case, but %2F is not decoded, since a real slash would
  // split the segment.
  url->normalize();
  check(urltext::serializeURL(*url) == "https://example.com/a%2Fb#top",
        "removeQuery, normalize");
  const auto upper = urltext::parseURLText("FTP://H/x");
  const auto lower = urltext::parseURLText("ftp://h/x");
  check(urltext::equivalent(*upper, *lower), "equivalent");

  const auto refused = url->setHost("a/b");
  std::ostringstream text;
  // If the host were wrongly accepted, the text would stay empty and the check below would fail.
  if (!refused) text << refused.error();
  check(text.str() == "set host \"a/b\": invalid character \"/\" in host name",
        "URLEditError");
}

}  // namespace

int main(int argc, char** argv) {
  checkOperations();
  checkEdits();
  for (int i = 1; i < argc; ++i) {
    auto parsed = linkpeel::urltext::parseURLText(argv[i]);
    if (parsed.ok()) {
      std::printf("%s\n",
                  linkpeel::urltext::serializeURL(parsed.value()).c_str());
    } else {
      std::printf("error: %s\n", parsed.error().text().c_str());
    }
  }
  return failures == 0 ? 0 : 1;
}
