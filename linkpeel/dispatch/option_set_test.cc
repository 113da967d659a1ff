// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/option_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "linkpeel/dispatch/dispatch.h"
#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::dispatch {
namespace {

// Drives option sets through their whole cycle: build from definitions, apply the environment,
// parse words, look values up. Most cases go through one helper that turns the result into a
// single string, so a table row can state values, positional words or the error text at once. The
// set reads variables through the current process, so the tests run inside a captured one with a
// chosen environment. Two further tests work on the sets directly, for recorded names and for
// lookup across levels.
constexpr std::string_view kUrl[] = {"url"};
constexpr std::string_view kUrlVar[] = {"TEST_URL"};
constexpr std::string_view kIndex[] = {"index"};
constexpr std::string_view kIndexVar[] = {"TEST_INDEX"};
constexpr std::string_view kHelp[] = {"help", "h"};

// Returned by value, so each caller must keep the vector in a named variable: a set stores
// pointers to its elements. The index default of -1 lets an untouched option be told from one set
// to 0.
std::vector<OptionDefinition> definitions() {
  return {{kUrl, OptionKind::kText, "u", {}, kUrlVar},
          {kIndex, OptionKind::kInteger, "i", {.integer = -1}, kIndexVar},
          {kHelp, OptionKind::kSwitch, "h"}};
}

// The outcome of parsing words into a fresh set: the error text, or the
// values and positional arguments.
std::string parseWords(std::vector<std::string_view> words,
                       std::map<std::string, std::string> env = {}) {
  platform::CapturedProcess process({"test"}, std::move(env));
  std::string outcome;
  process.run([&] {
    auto defs = definitions();
    // Built inside the callback, where the captured environment is the one read.
    auto set = OptionSet::build(defs);
    if (!set.ok()) {
      // The "build: " and "error: " prefixes tell a failure in the environment step from one in
      // the words.
      outcome = "build: " + set.error().text();
      return 0;
    }
    if (auto parsed = set.value().parse(words); !parsed.ok()) {
      outcome = "error: " + parsed.error().text();
      return 0;
    }
    const auto& s = set.value();
    // Made into a string of its own here, because the set, its definitions and the views it hands
    // out end with the callback. The help switch is read through its alias "h", which finds the
    // same entry as "help".
    outcome = "url=" + std::string(s.find("url")->value.text) +
              " index=" + std::to_string(s.find("index")->value.integer) +
              " help=" + (s.find("h")->value.on ? "1" : "0") + " rest=";
    for (std::string_view word : s.positional())
      outcome += "[" + std::string(word) + "]";
    return 0;
  });
  return outcome;
}

// The rows cover one and two dashes, inline and separate values, repeats, and the ways parsing
// ends. "--", "-" and "" all stop it, but only "--" is missing from the rest. Errors name the
// option with a single dash, however it was typed.
TEST(OptionWords, ValuesAndWhereParsingStops) {
  const struct {
    std::vector<std::string_view> words;
    std::string outcome;
  } kCases[] = {
      {{}, "url= index=-1 help=0 rest="},
      {{"--url", "x"}, "url=x index=-1 help=0 rest="},
      {{"-url", "x"}, "url=x index=-1 help=0 rest="},
      {{"--url=x=y"}, "url=x=y index=-1 help=0 rest="},
      {{"--url="}, "url= index=-1 help=0 rest="},
      {{"--url", "a", "--url", "b"}, "url=b index=-1 help=0 rest="},
      {{"--url", "-x"}, "url=-x index=-1 help=0 rest="},
      {{"--url", "--"}, "url=-- index=-1 help=0 rest="},
      {{"--index", "0x1", "-h"}, "url= index=1 help=1 rest="},
      {{"--help=false"}, "url= index=-1 help=0 rest="},
      {{"-h=T"}, "url= index=-1 help=1 rest="},
      {{"-h=1"}, "url= index=-1 help=1 rest="},
      {{"-h=t"}, "url= index=-1 help=1 rest="},
      {{"-h=TRUE"}, "url= index=-1 help=1 rest="},
      {{"-h=true"}, "url= index=-1 help=1 rest="},
      {{"-h=True"}, "url= index=-1 help=1 rest="},
      {{"-h", "-h=0"}, "url= index=-1 help=0 rest="},
      {{"-h", "-h=f"}, "url= index=-1 help=0 rest="},
      {{"-h", "-h=F"}, "url= index=-1 help=0 rest="},
      {{"-h", "-h=FALSE"}, "url= index=-1 help=0 rest="},
      {{"-h", "-h=False"}, "url= index=-1 help=0 rest="},
      {{"-h=tRUE"},
       "error: invalid boolean value \"tRUE\" for -h: parse error"},
      {{"-h=Fals"},
       "error: invalid boolean value \"Fals\" for -h: parse error"},
      {{"-h", "x", "--url", "y"}, "url= index=-1 help=1 rest=[x][--url][y]"},
      {{"--", "--url", "y"}, "url= index=-1 help=0 rest=[--url][y]"},
      {{"-", "--url", "y"}, "url= index=-1 help=0 rest=[-][--url][y]"},
      {{"", "--url", "y"}, "url= index=-1 help=0 rest=[][--url][y]"},
      {{"---url"}, "error: bad flag syntax: ---url"},
      {{"-=x"}, "error: bad flag syntax: -=x"},
      {{"--=x"}, "error: bad flag syntax: --=x"},
      {{"--nosuch=1"}, "error: flag provided but not defined: -nosuch"},
      {{"--URL", "x"}, "error: flag provided but not defined: -URL"},
      {{"--url"}, "error: flag needs an argument: -url"},
      {{"-index"}, "error: flag needs an argument: -index"},
      {{"--index", "08"},
       "error: invalid value \"08\" for flag -index: parse error"},
      {{"--index="}, "error: invalid value \"\" for flag -index: parse error"},
      {{"--index", "99999999999999999999"},
       "error: invalid value \"99999999999999999999\" for flag -index: value "
       "out of range"},
      {{"--help=yes"},
       "error: invalid boolean value \"yes\" for -help: parse error"},
      {{"-h="}, "error: invalid boolean value \"\" for -h: parse error"},
  };
  for (const auto& c : kCases) {
    std::string words;
    // Brackets keep empty words and word boundaries visible in the failure message.
    for (auto w : c.words) words += "[" + std::string(w) + "]";
    EXPECT_EQ(parseWords(c.words), c.outcome) << words;
  }
}

TEST(OptionWords, BooleanWords) {
  for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_EQ(parseWords({"--help=" + std::string(yes)}),
              "url= index=-1 help=1 rest=")
        << yes;
  }
  for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
    // The leading "-h" turns the switch on first. Without it the result would be help=0 even if
    // the false word had no effect.
    EXPECT_EQ(parseWords({"-h", "--help=" + std::string(no)}),
              "url= index=-1 help=0 rest=")
        << no;
  }
  EXPECT_EQ(parseWords({"--help=tRUE"}),
            "error: invalid boolean value \"tRUE\" for -help: parse error");
}

TEST(EnvironmentFallback, AbsentEmptyAndInvalid) {
  EXPECT_EQ(parseWords({}, {{"TEST_URL", ""}}), "url= index=-1 help=0 rest=");
  // Text from the environment is kept untrimmed, which is why two spaces follow the "a".
  EXPECT_EQ(parseWords({}, {{"TEST_URL", " a "}}),
            "url= a  index=-1 help=0 rest=");
  EXPECT_EQ(parseWords({"--url", "b"}, {{"TEST_URL", "a"}}),
            "url=b index=-1 help=0 rest=");
  // An empty variable leaves an integer option at its default of -1 instead of failing as
  // malformed.
  EXPECT_EQ(parseWords({}, {{"TEST_INDEX", ""}}), "url= index=-1 help=0 rest=");
  EXPECT_EQ(parseWords({}, {{"TEST_INDEX", "0b11"}}),
            "url= index=3 help=0 rest=");
  // The valid "--index 1" does not help: the environment is applied in full before any word is
  // parsed, so its error comes first. The leading space makes the number malformed.
  EXPECT_EQ(parseWords({"--index", "1"}, {{"TEST_INDEX", " 1"}}),
            "build: could not parse \" 1\" as int value for flag index: "
            "parseInteger: parsing \" 1\": invalid syntax");
  // 9223372036854775808 is 2^63, one above the largest signed 64-bit value: well formed, so the
  // reason is the range and not the syntax.
  EXPECT_EQ(
      parseWords({}, {{"TEST_INDEX", "9223372036854775808"}}),
      "build: could not parse \"9223372036854775808\" as int value for flag "
      "index: parseInteger: parsing \"9223372036854775808\": value out of "
      "range");
}

TEST(OptionSet, RecordsNamesAsWritten) {
  platform::CapturedProcess process({"test"}, {});
  process.run([] {
    auto defs = definitions();
    auto set = OptionSet::build(defs);
    // The callback returns int, so the fatal ASSERT macros, which need a void function, cannot be
    // used in it. The array of words lasts just for this statement; the recorded names stay valid
    // because they view string literals.
    EXPECT_TRUE(set.value().parse({{"-h", "--help=false", "--url", "x"}}).ok());
    EXPECT_TRUE(set.value().occurred("h"));
    // Occurrence is separate from value: "--help=false" leaves the switch off but still counts as
    // written.
    EXPECT_TRUE(set.value().occurred("help"));
    EXPECT_TRUE(set.value().occurred("url"));
    EXPECT_FALSE(set.value().occurred("index"));
    return 0;
  });
}

// The root and a command both define url: a command reads only its own.
TEST(ValueLookup, InnermostDefiningSetAnswers) {
  platform::CapturedProcess process({"test"}, {});
  process.run([] {
    auto rootDefs = definitions();
    std::vector<OptionDefinition> commandDefs{
        {kUrl, OptionKind::kText, "u", {}, kUrlVar}};
    auto root = OptionSet::build(rootDefs);
    auto inner = OptionSet::build(commandDefs);
    EXPECT_TRUE(root.value().parse({{"--url", "outer", "--index", "4"}}).ok());
    const Context rootContext{&root.value(), nullptr, nullptr, nullptr};
    // The third member links a level to its parent; lookups follow it from the command to the
    // root.
    const Context commandContext{&inner.value(), nullptr, &rootContext,
                                 nullptr};
    // The command's own url was never given, yet its empty default answers and the root's "outer"
    // stays hidden.
    EXPECT_EQ(lookupText(commandContext, "url"), "");
    // The command does not define index, so the walk reaches the root and finds 4.
    EXPECT_EQ(lookupInteger(commandContext, "index"), 4);
    EXPECT_EQ(lookupText(rootContext, "url"), "outer");
    // A name that no level defines gives the empty text or 0, the same as an option holding that
    // value.
    EXPECT_EQ(lookupText(commandContext, "nosuch"), "");
    EXPECT_EQ(lookupInteger(commandContext, "nosuch"), 0);
    return 0;
  });
}

}  // namespace
}  // namespace linkpeel::dispatch
