// SPDX-License-Identifier: MIT
#include "linkpeel/dispatch/help.h"

#include <gtest/gtest.h>

#include <string>

#include "linkpeel/dispatch/option_set.h"
#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::dispatch {
namespace {

// Pins the exact text of option rows and application screens, and the program name derived from a
// path. The row cases compare a whole row, tab included, for one option definition at a time. The
// screen case takes one application through built-in defaults, a changed program name and a value
// from the environment. Definitions hold spans over these arrays, not copies, so the arrays have
// to outlive them.
constexpr std::string_view kUrl[] = {"url"};
constexpr std::string_view kUrlVar[] = {"LINKPEEL_URL"};
constexpr std::string_view kTwoVars[] = {"A_VAR", "B_VAR"};
constexpr std::string_view kIndex[] = {"path-index"};
constexpr std::string_view kHelp[] = {"help", "h"};
constexpr std::string_view kOddNames[] = {"", "f", "file"};

TEST(OptionLine, NamesDefaultAndEnvironmentHint) {
  const OptionDefinition url{
      kUrl, OptionKind::kText, "source url to parse", {}, kUrlVar};
  // An empty text default adds no default part to the row, while the environment hint still
  // appears.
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
  // The empty name is skipped, and the back-quoted FILE loses its quotes and replaces "value"
  // after both names. The usage text's trailing space is kept, hence two spaces before the
  // default.
  EXPECT_EQ(optionLine(file, file.defaultValue),
            "-f FILE, --file FILE\tread the FILE named  (default: \"x\") "
            "[$A_VAR, $B_VAR]");

  const OptionDefinition padded{kUrl, OptionKind::kText, "  spaced  "};
  EXPECT_EQ(optionLine(padded, padded.defaultValue), "--url value\tspaced");
}

// A screen drawn ahead of time stands for the drawn one only where the two
// read the same: the program called by the application's name, and no
// default taken from the environment.
TEST(ApplicationScreen, PrebuiltOnlyWhereItReadsAsDrawn) {
  App app{.name = "tool",
          .programName = "tool",
          .usage = "does",
          .version = {},
          .rootAction = nullptr,
          .rootOptions = {{kUrl, OptionKind::kText, "source", {}, kUrlVar}},
          .commands = {},
          .prebuiltScreen = "PREBUILT"};
  const OptionSet defaults(app.rootOptions);
  EXPECT_EQ(applicationScreen(app, &defaults), "PREBUILT");
  // A null set stands for a level that has not run, so it counts as built-in defaults.
  EXPECT_EQ(applicationScreen(app, nullptr), "PREBUILT");

  App renamed = app;
  renamed.programName = "other";
  EXPECT_NE(
      applicationScreen(renamed, &defaults).find("other [global options]"),
      std::string::npos);

  std::string fromEnvironment;
  // The variable's name has to match kUrlVar, or the option would keep its empty default.
  platform::CapturedProcess process({"tool"}, {{"LINKPEEL_URL", "x"}});
  process.run([&] {
    auto set = OptionSet::build(app.rootOptions);
    // If the build fails the string stays empty, and the search below then fails the test.
    if (set.ok()) fromEnvironment = applicationScreen(app, &set.value());
    return 0;
  });
  EXPECT_NE(fromEnvironment.find("source (default: \"x\") [$LINKPEEL_URL]"),
            std::string::npos)
      << fromEnvironment;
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
