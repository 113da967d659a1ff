// SPDX-License-Identifier: MIT
#include "linkpeel/commands/commands.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "linkpeel/platform/testing/captured_process.h"
#include "linkpeel/urltext/parse.h"
#include "linkpeel/urltext/serialize.h"

namespace linkpeel::commands {
namespace {

// The whitespace-only case shows the two loops meeting: the leading one removes 1, 2 and 1 bytes,
// and the trailing one then finds empty text and stops.
TEST(TrimSpace, RemovesASCIIAndUnicodeSpaceAtTheEndsOnly) {
  const struct {
    std::string_view in, out;
  } kCases[] = {
      {" \t\n\v\f\rx y\r\n", "x y"},
      {"\xc2\xa0x\xe3\x80\x80", "x"},
      {"\xc2\x85\xe1\x9a\x80\xe2\x80\x80\xe2\x80\x8a x \xe2\x80\xa8\xe2\x80\xa9"
       "\xe2\x80\xaf\xe2\x81\x9f",
       "x"},
      {"a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
      {"\xe2\x80\x8b"
       "x",
       "\xe2\x80\x8b"
       "x"},                       // zero width space stays
      {"\xa0x\x85", "\xa0x\x85"},  // lone bytes are no spaces
      {" \xc2\xa0 ", ""},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(trimSpace(c.in), c.out) << c.in;
}

// A URL that does not parse is every action's error, as a value: nothing is
// written and the process goes on, for the entry point to report.
TEST(Actions, ReturnTheParseErrorOfTheirURL) {
  // Run is qualified because a test body is a member of a class derived from testing::Test, whose
  // own private Run would be found first.
  const dispatch::Action kActions[] = {commands::Run, Scheme, User, Password,
                                       Path};
  // One list serves all five actions: only Path looks up path-index, the others read just url.
  std::vector<dispatch::OptionDefinition> options{urlOption()};
  options.insert(options.end(), std::begin(PathFlags), std::end(PathFlags));
  for (dispatch::Action action : kActions) {
    // The message expected below names :x without its spaces, so it also shows that the URL is
    // trimmed before it is parsed.
    platform::CapturedProcess process({"linkpeel"}, {{"LINKPEEL_URL", " :x "}});
    std::string error;
    const int status = process.run([&] {
      // The context keeps a pointer into set, so set must outlive the action's call.
      auto set = dispatch::OptionSet::build(options);
      const Context context{&set.value(), nullptr, nullptr, nullptr};
      auto done = action(context);
      if (!done.ok()) error = done.error().text();
      // 7 merely marks a returned error; it differs from the statuses 0, 1 and 3 that the tool
      // itself ends with.
      return done.ok() ? 0 : 7;
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(error, "parse :x: missing protocol scheme");
    EXPECT_EQ(process.out(), "");
    EXPECT_EQ(process.err(), "");
  }
}

// The root action's output: the URL serialised, as serializeURL gives it,
// and a line feed; or nothing for an empty URL.
struct RunOutcome {
  int status;
  std::string out, error;
};
// Runs the root action on url from the environment. A writeError of 0 leaves writes working; any
// other value is the errno that writes to standard output fail with.
RunOutcome runWith(const std::string& url, bool terminal, int writeError) {
  platform::CapturedProcess process({"linkpeel"}, {{"LINKPEEL_URL", url}});
  process.setTerminal(platform::Stream::kOut, terminal);
  if (writeError != 0) process.failWrites(platform::Stream::kOut, writeError);
  std::string error;
  const int status = process.run([&] {
    std::vector<dispatch::OptionDefinition> options{urlOption()};
    auto set = dispatch::OptionSet::build(options);
    const Context context{&set.value(), nullptr, nullptr, nullptr};
    auto done = commands::Run(context);
    if (!done.ok()) error = done.error().text();
    return done.ok() ? 0 : 7;
  });
  return {status, process.out(), error};
}

TEST(Run, PrintsTheSerialisedURLOfAnyLength) {
  // The counter makes each segment different, so a piece lost, repeated or out of order changes
  // the text.
  std::string path;
  for (int i = 0; path.size() < 100 * 1024; ++i)
    path += "/s" + std::to_string(i) + "n%C3%A9e b\x85";
  std::string escapes;  // written back as it stands
  while (escapes.size() < 100 * 1024) escapes += "/a%41%C3%A9";
  // The first and the empty URL are below the 4,096-byte buffer size, so Run parses them first;
  // the other three go through appendSerializedURLText.
  const std::string kURLs[] = {
      "HTTPS://h/a b",
      "https://h" + path + "?q\xc2\x85#f",
      "https://h/" + std::string(70000, 'a') + "?q",
      "HTTPS://u:p@h:8080" + escapes + "?q=1#f%41",
      "",
  };
  for (const std::string& url : kURLs) {
    // Parsed here untrimmed, while Run trims: the cases must not begin or end with white space, or
    // the two texts would differ.
    auto parsed = urltext::parseURLText(url);
    ASSERT_TRUE(parsed.ok());
    const std::string text = urltext::serializeURL(*parsed);
    for (bool terminal : {false, true}) {
      // The expected bytes come from printLine under the same terminal setting, so both sides pass
      // through the same output layer.
      platform::CapturedProcess direct({"linkpeel"}, {});
      direct.setTerminal(platform::Stream::kOut, terminal);
      direct.run([&] {
        // Run prints nothing for an empty URL, not even the line feed printLine would add.
        if (!text.empty()) {
          EXPECT_TRUE(printLine(text).ok());
        }
        return 0;
      });
      const RunOutcome run = runWith(url, terminal, 0);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, direct.out())
          << url.substr(0, 30) << ", terminal " << terminal;
    }
    // With no text there is no write that could fail.
    if (text.empty()) continue;
    const RunOutcome lost = runWith(url, false, EIO);
    EXPECT_EQ(lost.status, 7);
    EXPECT_EQ(lost.out, "");
    EXPECT_EQ(lost.error,
              "failed to write to standard output: input/output error");
  }
}

// A long URL that fails, wherever its fault lies, fails as the parser
// says, with nothing written.
TEST(Run, ReturnsTheParseErrorOfALongURL) {
  // Past 8,192 bytes, twice the buffer, so Run takes the branch that parses while serialising. A
  // fault at the far end must still be found before any piece reaches standard output.
  std::string path;
  while (path.size() < 8 * 1024) path += "/a%41";
  const std::string kURLs[] = {
      "https://h" + path + "%4",
      "https://h" + path + "\x7f?q",
      "https://h:x" + path,
      "https://h" + path + "#%zz",
      "https://h" + path + " %4?q=%zz",
      ":" + path,
  };
  for (const std::string& url : kURLs) {
    const auto parsed = urltext::parseURLText(url);
    ASSERT_FALSE(parsed.ok()) << url.substr(url.size() - 8);
    const RunOutcome run = runWith(url, false, 0);
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.error, parsed.error().text());
  }
}

}  // namespace
}  // namespace linkpeel::commands
