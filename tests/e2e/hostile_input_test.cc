// SPDX-License-Identifier: MIT
// End-to-end tests of hostile input: URLs near the kernel's limit for one
// argument, made of one grammar character, and every byte in every part of a
// URL. These rows are computed, so they stay in C++.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "harness.h"

namespace linkpeel::e2e {
namespace {

// Hostile input. Arguments and environment strings are limited by the kernel
// to MAX_ARG_STRLEN (131072) bytes each, the NUL included; these URLs stay a
// little below that, also with LINKPEEL_URL= in front.

const Expected kNothing = nothing();

// These texts serve two uses: handed to parseFailure() they build exact expectations, and
// knownInner() accepts them as whole messages. A change of wording in the parser has to be
// followed here, or both kinds of check fail.
constexpr const char* kControlByte =
    "urltext: invalid control character in URL";
constexpr const char* kUserinfo = "urltext: invalid userinfo";
constexpr const char* kColonFirst =
    "first path segment in URL cannot contain colon";
constexpr const char* kNoScheme = "missing protocol scheme";
constexpr const char* kNoBracket = "missing ']' in host";

// 131000 bytes for the URL. With the 13 bytes of LINKPEEL_URL= and the NUL that makes 131014,
// which leaves 58 bytes below the limit; a longer variable name in front has to fit into those.
constexpr size_t kLongURL = 131072 - 72;

// One URL of the form prefix, unit repeated n times, suffix. The test picks n so that the URL
// nearly reaches kLongURL, and hands both the URL and n to expect, since an expected output often
// depends on the count.
struct LongCase {
  // Becomes part of the gtest name through caseName, so it has to be unique in the table and hold
  // only letters, digits and underscores.
  std::string name;
  std::string command;  // empty: the root action
  // The unit must not be empty: the test divides by its size.
  std::string prefix, unit, suffix;
  // The outcome for the whole URL and the number of units in it.
  Expected (*expect)(const std::string& url, size_t n);
};

// gtest finds this by argument-dependent lookup when it prints the parameter. Escaping keeps bytes
// such as 0xFF or a tab readable in the test listing.
void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.name << ": " << escaped(c.prefix) << " + " << escaped(c.unit)
      << " * n + " << escaped(c.suffix);
}

// For URLs that come back unchanged; the count is taken only to match the type of
// LongCase::expect.
Expected sameText(const std::string& url, size_t) { return printed(url); }

// The fields are name, command, prefix, unit, suffix and expect. The lambdas capture nothing,
// which is what lets them convert to the plain function pointer in LongCase.
const LongCase kLongCases[] = {
    {"percent_alone", "", "", "%", "",
     [](const std::string& url, size_t) {
       // The message quotes only the first bad escape, a percent sign and the two bytes after it,
       // however long the run is.
       return parseFailure(url, R"(invalid URL escape "%%%")");
     }},
    {"percent_host", "", "ftp://", "%", "",
     [](const std::string& url, size_t) {
       return parseFailure(url, R"(invalid URL escape "%%%")");
     }},
    {"percent_query_not_validated", "", "ftp://h/?", "%", "", sameText},
    {"at_sign_alone", "", "", "@", "", sameText},
    {"at_sign_userinfo", "", "ftp://", "@", "",
     [](const std::string&, size_t n) {
       // The last @ ends the userinfo, so the n - 1 before it belong to the user name and come
       // back as %40. Here n is 131000 - 6 = 130994, so the output is about three times as long as
       // the input.
       return printed("ftp://" + repeated("%40", n - 1) + "@");
     }},
    {"at_sign_userinfo_user", "user", "ftp://", "@", "",
     [](const std::string&, size_t n) {
       // The user command prints the decoded name, so the same n - 1 signs appear as they are.
       return printed(repeated("@", n - 1));
     }},
    {"colon_alone", "", "", ":", "",
     [](const std::string& url, size_t) {
       return parseFailure(url, kNoScheme);
     }},
    {"colon_path", "", "ftp://h/", ":", "", sameText},
    {"colon_host_and_port", "", "ftp://", ":", "", sameText},
    {"left_bracket_alone", "", "", "[", "", sameText},
    {"left_bracket_host", "", "ftp://", "[", "",
     [](const std::string& url, size_t) {
       // An opening bracket at the start of the host calls for a closing one, while the same
       // character alone, in the row above, is an ordinary path.
       return parseFailure(url, kNoBracket);
     }},
    {"right_bracket_alone", "", "", "]", "", sameText},
    {"right_bracket_host", "", "ftp://", "]", "", sameText},
    {"escaped_percent_path", "", "", "%25", "", sameText},
    {"escaped_percent_path_decoded", "path", "", "%25", "",
     [](const std::string&, size_t n) { return printed(repeated("%", n)); }},
    {"escaped_percent_host", "", "ftp://", "%25", "", sameText},
    {"escaped_percent_zone", "", "ftp://[", "%25", "]", sameText},
    {"escaped_percent_fragment", "", "ftp://h/#", "%25", "", sameText},
    {"slash_alone", "", "", "/", "", sameText},
    {"slash_after_host", "", "ftp://h", "/", "", sameText},
    {"slash_after_scheme", "", "ftp:", "/", "", sameText},
    {"question_mark_alone", "", "", "?", "", sameText},
    {"question_mark_after_path", "", "ftp://h/", "?", "", sameText},
    {"number_sign_alone", "", "", "#", "",
     [](const std::string&, size_t n) {
       // The first # starts the fragment; the n - 1 after it are its content and are escaped.
       return printed("#" + repeated("%23", n - 1));
     }},
    {"e_acute_alone", "", "", "\xc3\xa9", "",
     [](const std::string&, size_t n) {
       // The unit is two bytes long, so n is 65500, and each unit grows to the six characters
       // %C3%A9.
       return printed(repeated("%C3%A9", n));
     }},
    {"e_acute_host", "", "ftp://", "\xc3\xa9", "",
     [](const std::string&, size_t n) {
       return printed("ftp://" + repeated("%C3%A9", n));
     }},
    {"e_acute_userinfo", "", "ftp://", "\xc3\xa9", "@h",
     [](const std::string& url, size_t) {
       // The suffix @h turns the run into userinfo, where these bytes are refused; without it, in
       // the row above, they are a host and get escaped.
       return parseFailure(url, kUserinfo);
     }},
    {"invalid_byte_alone", "", "", "\xff", "",
     [](const std::string&, size_t n) { return printed(repeated("%FF", n)); }},
    {"invalid_byte_path_decoded", "path", "ftp://h/", "\xff", "",
     [](const std::string&, size_t n) {
       // The path command prints decoded bytes, so the output is deliberately not valid UTF-8.
       return printed("/" + repeated("\xff", n));
     }},
    {"invalid_byte_in_record", "", ":", "\xff", "",
     [](const std::string& url, size_t) {
       // The leading colon forces a failure, so that the long run of invalid bytes has to pass
       // through the quoting of the fatal record.
       return parseFailure(url, kNoScheme);
     }},
    {"backslash_host", "", "ftp://", "\\", "",
     [](const std::string& url, size_t) {
       // In this raw string the two backslashes are the quoted form of a single one. The record
       // then quotes the whole message again.
       return parseFailure(url, R"(invalid character "\\" in host name)");
     }},
    {"space_alone", "", "", " ", "",
     [](const std::string&, size_t) { return kNothing; }},
    {"white_space_alone", "", "", " \t\n\v\f\r\xc2\x85\xc2\xa0\xe3\x80\x80", "",
     [](const std::string&, size_t) { return kNothing; }},
    {"white_space_before_url", "", "", " \t\xe2\x80\x80", "ftp://h/p",
     [](const std::string&, size_t) { return printed("ftp://h/p"); }},
    {"space_inside_path", "", "ftp://h/", " ", "x",
     [](const std::string&, size_t n) {
       // The final x keeps the spaces inside the URL, where they are escaped and not trimmed as in
       // the rows above.
       return printed("ftp://h/" + repeated("%20", n) + "x");
     }},
    {"tab_inside_path", "", "ftp://h/", "\t", "x",
     [](const std::string& url, size_t) {
       // Unlike the space in the previous row, a tab within the URL is a control character and
       // makes it fail.
       return parseFailure(url, kControlByte);
     }},
};

class LongInputTest : public testing::TestWithParam<LongCase> {};

TEST_P(LongInputTest, ExactOutput) {
  const LongCase& c = GetParam();
  // The division rounds down, so the URL never exceeds kLongURL and falls short by less than one
  // unit. For %25 without prefix or suffix, n is 131000 / 3 = 43666 and the URL has 130998 bytes.
  size_t n = (kLongURL - c.prefix.size() - c.suffix.size()) / c.unit.size();
  const std::string url = c.prefix + repeated(c.unit, n) + c.suffix;
  const Expected want = c.expect(url, n);
  std::vector<std::string> argv = {"linkpeel"};
  if (!c.command.empty()) argv.push_back(c.command);
  // A copy, because argv itself has to stay without --url for the run that passes the URL in the
  // environment.
  std::vector<std::string> withOption = argv;
  withOption.insert(withOption.end(), {"--url", url});
  // Both ways of passing the URL must give the same outcome. The child inherits nothing, so the
  // first run cannot pick up a LINKPEEL_URL from the environment of the test.
  const struct {
    const char* how;
    std::vector<std::string> argv, env;
  } kWays[] = {{"--url", withOption, {}},
               {"LINKPEEL_URL", argv, {"LINKPEEL_URL=" + url}}};
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    Outcome o = runBinary(way.argv, way.env);
    // A failed start ends the test here, since comparing the streams of such a run would only add
    // noise.
    ASSERT_EQ(o.setupError, "");
    expectOutcome(o, want);
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, LongInputTest, testing::ValuesIn(kLongCases),
                         caseName<LongCase>);

// Every byte from 0x01 to 0xFF alone and inside each component, through
// `all`. Each outcome must be one a valid or an invalid URL can have; a few
// are compared exactly.

// Whether inner is one of the parser's messages, the offending text it
// quotes taken from url.
bool knownInner(std::string_view inner, std::string_view url) {
  // These messages quote nothing from the URL, so they have to match in full.
  for (const char* fixed :
       {kControlByte, kNoScheme, kColonFirst, kUserinfo, kNoBracket}) {
    if (inner == fixed) return true;
  }
  // The remaining messages put a quoted piece of the URL between head and tail. maxSize bounds
  // that piece after unquoting: a port may have any length, an escape has at most three bytes, a
  // host character is one byte.
  const struct {
    std::string_view head, tail;
    size_t maxSize;
    bool percent;
  } kForms[] = {{"invalid port ", " after host", std::string::npos, false},
                {"invalid URL escape ", "", 3, true},
                {"invalid character ", " in host name", 1, false}};
  for (const auto& f : kForms) {
    // The size check keeps head and tail from overlapping. "invalid character in host name" has 30
    // bytes and matches both by sharing a space, but they need 31; without the check the length
    // computed below would wrap around.
    if (inner.size() < f.head.size() + f.tail.size() ||
        !inner.starts_with(f.head) || !inner.ends_with(f.tail)) {
      continue;
    }
    std::string_view q = inner.substr(
        f.head.size(), inner.size() - f.head.size() - f.tail.size());
    // The piece must survive unquoting and quoting again unchanged, which rejects any other
    // spelling of the same text, and it must occur in the URL.
    std::optional<std::string> text = unquoted(q);
    if (text && !text->empty() && text->size() <= f.maxSize &&
        literal(*text) == q && url.find(*text) != std::string_view::npos &&
        (!f.percent || text->front() == '%')) {
      return true;
    }
  }
  return false;
}

// The check for bytes without an exact expectation. Status 0 requires an empty stderr and a
// fitting stdout, status 1 an empty stdout and one well-formed fatal record; any other ending
// fails.
testing::AssertionResult followsRules(const std::string& url,
                                      const Outcome& o) {
  if (!o.setupError.empty()) return testing::AssertionFailure() << o.setupError;
  if (!o.exited) return testing::AssertionFailure() << ending(o);
  if (o.status == 0) {
    if (!o.err.empty())
      return testing::AssertionFailure() << "stderr " << escaped(o.err);
    size_t lines =
        static_cast<size_t>(std::count(o.out.begin(), o.out.end(), '\n'));
    size_t first = url.find_first_not_of(" \t\n\v\f\r");
    // Nothing is printed for a URL of white space only, or for a lone # after it. The npos test
    // has to come first, because substr would throw on that position.
    bool empty = first == std::string::npos || url.substr(first) == "#";
    // The conditional covers the whole || expression. back() is reached only when one line feed
    // was counted, so the output is not empty there.
    if (empty ? !o.out.empty() : lines != 1 || o.out.back() != '\n') {
      return testing::AssertionFailure() << "stdout " << escaped(o.out);
    }
    return testing::AssertionSuccess();
  }
  if (o.status != 1) return testing::AssertionFailure() << ending(o);
  if (!o.out.empty())
    return testing::AssertionFailure() << "stdout " << escaped(o.out);
  const std::string err = maskTimestamps(o.err);
  const std::string head = "time=\"{TIME}\" level=fatal msg=";
  // Exactly one line feed, and that at the end, means the record is a single line: a line feed
  // from the URL must have been escaped.
  if (!err.starts_with(head) || std::count(err.begin(), err.end(), '\n') != 1 ||
      err.back() != '\n') {
    return testing::AssertionFailure() << "stderr " << escaped(err);
  }
  // The msg value without the line feed that ends the record.
  const std::string value =
      err.substr(head.size(), err.size() - head.size() - 1);
  std::optional<std::string> message = unquoted(value);
  if (!message || literal(*message) != value) {
    return testing::AssertionFailure() << "msg not quoted " << escaped(value);
  }
  // The message may name the whole URL or only the part before its first #. Without a # both
  // candidates are the same. knownInner() still gets the full URL, so a piece quoted from the
  // fragment is found.
  for (const std::string& shown : {url, url.substr(0, url.find('#'))}) {
    const std::string lead = "parse " + shown + ": ";
    if (message->starts_with(lead) &&
        knownInner(std::string_view(*message).substr(lead.size()), url)) {
      return testing::AssertionSuccess();
    }
  }
  return testing::AssertionFailure() << "msg " << escaped(*message);
}

// One place in a URL where every byte is tried.
struct SweepCase {
  std::string name;
  std::string before, after;  // the URL is before, the byte, after
  // Bytes whose outcome is compared exactly, on top of the rules that hold for all of them. The
  // type is unsigned so that a value such as 0xFF can index the outcomes directly.
  std::vector<std::pair<unsigned char, Expected>> spots;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name << ": " << escaped(c.before) << " + byte + "
      << escaped(c.after);
}

const SweepCase kSweeps[] = {
    {"alone",
     "",
     "",
     {{'a', printed("a")},
      {'*', printed("*")},
      {'%', parseFailure("%", R"(invalid URL escape "%")")},
      {':', parseFailure(":", kNoScheme)},
      {'#', kNothing},
      {'?', printed("?")},
      {'+', printed("+")},
      {'\\', printed("%5C")},
      {' ', kNothing},
      {'\v', kNothing},
      {0x1c, parseFailure("\x1c", kControlByte)},
      {0x7f, parseFailure("\x7f", kControlByte)},
      {0x85, printed("%85")},
      {0xa0, printed("%A0")}}},
    {"scheme",
     "a",
     "c://h/p",
     {{'B', printed("abc://h/p")},
      {'+', printed("a+c://h/p")},
      {':', printed("a:c://h/p")},
      {'/', printed("a/c://h/p")},
      {'#', printed("a#c://h/p")},
      {'?', printed("a?c://h/p")},
      {'_', parseFailure("a_c://h/p", kColonFirst)},
      {' ', parseFailure("a c://h/p", kColonFirst)},
      {0xff, parseFailure("a\xff"
                          "c://h/p",
                          kColonFirst)}}},
    {"user",
     "ftp://u",
     "v@h/",
     {{':', printed("ftp://u:v@h/")},
      {'@', printed("ftp://u%40v@h/")},
      {'!', printed("ftp://u%21v@h/")},
      {'~', printed("ftp://u~v@h/")},
      {'$', printed("ftp://u$v@h/")},
      {'/', printed("ftp://u/v@h/")},
      {'#', printed("ftp://u#v@h/")},
      {'%', parseFailure("ftp://u%v@h/", R"(invalid URL escape "%v")")},
      {' ', parseFailure("ftp://u v@h/", kUserinfo)},
      {0xc3, parseFailure("ftp://u\xc3v@h/", kUserinfo)}}},
    {"password",
     "ftp://u:p",
     "q@h/",
     {{':', printed("ftp://u:p%3Aq@h/")},
      {'@', printed("ftp://u:p%40q@h/")},
      {'\'', printed("ftp://u:p%27q@h/")},
      {'=', printed("ftp://u:p=q@h/")},
      {'%', parseFailure("ftp://u:p%q@h/", R"(invalid URL escape "%q")")},
      {'/', parseFailure("ftp://u:p/q@h/", R"(invalid port ":p" after host)")},
      {0x7f, parseFailure("ftp://u:p\x7fq@h/", kControlByte)}}},
    {"host",
     "ftp://h",
     "i/",
     {{'!', printed("ftp://h!i/")},
      {'"', printed("ftp://h\"i/")},
      {'[', printed("ftp://h[i/")},
      {']', printed("ftp://h]i/")},
      {'@', printed("ftp://h@i/")},
      {'#', printed("ftp://h#i/")},
      {'?', printed("ftp://h?i/")},
      {0xff, printed("ftp://h%FFi/")},
      {':', parseFailure("ftp://h:i/", R"(invalid port ":i" after host)")},
      {'%', parseFailure("ftp://h%i/", R"(invalid URL escape "%i")")},
      {'^',
       parseFailure("ftp://h^i/", R"(invalid character "^" in host name)")},
      {' ',
       parseFailure("ftp://h i/", R"(invalid character " " in host name)")},
      {'\\',
       parseFailure("ftp://h\\i/", R"(invalid character "\\" in host name)")}}},
    {"path",
     "ftp://h/p",
     "q",
     {{' ', printed("ftp://h/p%20q")},
      {'!', printed("ftp://h/p!q")},
      {'[', printed("ftp://h/p[q")},
      {';', printed("ftp://h/p;q")},
      {'"', printed("ftp://h/p%22q")},
      {'\\', printed("ftp://h/p%5Cq")},
      {0xff, printed("ftp://h/p%FFq")},
      {'#', printed("ftp://h/p#q")},
      {'?', printed("ftp://h/p?q")},
      {'%', parseFailure("ftp://h/p%q", R"(invalid URL escape "%q")")},
      {0x01, parseFailure("ftp://h/p\x01q", kControlByte)}}},
    {"query",
     "ftp://h/p?q",
     "r",
     {{' ', printed("ftp://h/p?q r")},
      {0xff, printed("ftp://h/p?q\xffr")},
      {'%', printed("ftp://h/p?q%r")},
      {'#', printed("ftp://h/p?q#r")},
      {'?', printed("ftp://h/p?q?r")},
      {'\t', parseFailure("ftp://h/p?q\tr", kControlByte)},
      {0x7f, parseFailure("ftp://h/p?q\x7fr", kControlByte)}}},
    {"fragment",
     "ftp://h/p#f",
     "g",
     {{0x01, printed("ftp://h/p#f%01g")},
      {'\n', printed("ftp://h/p#f%0Ag")},
      {0x7f, printed("ftp://h/p#f%7Fg")},
      {' ', printed("ftp://h/p#f%20g")},
      {'#', printed("ftp://h/p#f%23g")},
      {'!', printed("ftp://h/p#f!g")},
      {'\'', printed("ftp://h/p#f%27g")},
      {0xff, printed("ftp://h/p#f%FFg")},
      {'%', parseFailure("ftp://h/p#f%g", R"(invalid URL escape "%g")")}}},
};

class ByteSweepTest : public testing::TestWithParam<SweepCase> {};

TEST_P(ByteSweepTest, EveryByte) {
  const SweepCase& c = GetParam();
  // Indexed by byte value. Slot 0 is never filled, as an argument cannot contain a NUL, so spots
  // must name bytes from 1 up.
  std::vector<Outcome> outcomes(256);
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 1; b <= 0xff; ++b) {
    const std::string url = c.before + static_cast<char>(b) + c.after;
    outcomes[static_cast<size_t>(b)] =
        runBinary({"linkpeel", "all", "--url", url}, {});
    // A failure does not stop the sweep, so one run reports every byte that breaks the rules.
    EXPECT_TRUE(followsRules(url, outcomes[static_cast<size_t>(b)]))
        << "url " << escaped(url);
  }
  // The exact comparisons reuse the stored outcomes instead of starting the program again.
  for (const auto& [b, want] : c.spots) {
    const Outcome& o = outcomes[b];
    SCOPED_TRACE("url " + escaped(c.before + static_cast<char>(b) + c.after));
    EXPECT_EQ(o.out, want.out);
    EXPECT_EQ(maskTimestamps(o.err), want.err);
    EXPECT_EQ(ending(o), exitStatus(want.status));
  }
}

// Each component is a test of its own. Eight components with 255 bytes each make 2040 starts of
// the program.
INSTANTIATE_TEST_SUITE_P(Hostile, ByteSweepTest, testing::ValuesIn(kSweeps),
                         caseName<SweepCase>);

}  // namespace
}  // namespace linkpeel::e2e
