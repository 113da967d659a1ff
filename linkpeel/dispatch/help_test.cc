// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/help.h"

#include <gtest/gtest.h>

namespace linkpeel::dispatch {
namespace {

constexpr std::string_view kUrl[] = {"url"};
constexpr std::string_view kUrlVar[] = {"LINKPEEL_URL"};
constexpr std::string_view kTwoVars[] = {"A_VAR", "B_VAR"};
constexpr std::string_view kIndex[] = {"path-index"};
constexpr std::string_view kHelp[] = {"help", "h"};
constexpr std::string_view kOddNames[] = {"", "f", "file"};

TEST(OptionLine, NamesDefaultAndEnvironmentHint) {
  const OptionDefinition url{
      kUrl, OptionKind::kText, "source url to parse", {}, kUrlVar};
  EXPECT_EQ(optionLine(url, url.defaultValue),
            "--url value\tsource url to parse [$LINKPEEL_URL]");

  EXPECT_EQ(optionLine(url, OptionValue{.text = "a \"b\"\t"}),
            "--url value\tsource url to parse (default: \"a \\\"b\\\"\\t\") "
            "[$LINKPEEL_URL]");

  const OptionDefinition index{
      kIndex, OptionKind::kInteger, "filter", {.integer = -1}};
  EXPECT_EQ(optionLine(index, index.defaultValue),
            "--path-index value\tfilter (default: -1)");

  const OptionDefinition help{kHelp, OptionKind::kSwitch, "show help"};
  EXPECT_EQ(optionLine(help, help.defaultValue),
            "--help, -h\tshow help (default: false)");

  const OptionDefinition file{kOddNames,
                              OptionKind::kText,
                              "read the `FILE` named ",
                              {.text = "x"},
                              kTwoVars};
  EXPECT_EQ(optionLine(file, file.defaultValue),
            "-f FILE, --file FILE\tread the FILE named  (default: \"x\") "
            "[$A_VAR, $B_VAR]");

  const OptionDefinition padded{kUrl, OptionKind::kText, "  spaced  "};
  EXPECT_EQ(optionLine(padded, padded.defaultValue), "--url value\tspaced");
}

TEST(ProgramName, IsTheBaseNameOfTheProgramPath) {
  const struct {
    std::string_view path, name;
  } kCases[] = {
      {"linkpeel", "linkpeel"},
      {"/usr/bin/linkpeel", "linkpeel"},
      {"./lp", "lp"},
      {"dir/lp/", "lp"},
      {"dir//lp//", "lp"},
      {"", "."},
      {"/", "/"},
      {"///", "/"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(programNameOf(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace linkpeel::dispatch
