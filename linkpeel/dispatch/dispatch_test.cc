// SPDX-License-Identifier: MIT
// The dispatcher on a small application of its own, run in-process.
#include "linkpeel/dispatch/dispatch.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "linkpeel/platform/testing/captured_process.h"

namespace linkpeel::dispatch {
namespace {

// Runs whole command lines through completeApp and run against a captured process, then compares
// the text written and the error returned. A local helper builds a fresh application for each
// call, turns the words into views, and gathers status, output and error into one record for the
// tests to check. The test that one application survives several runs unchanged bypasses that
// helper and reuses a single completed application with different environments.
constexpr std::string_view kName[] = {"name"};
constexpr std::string_view kGoAliases[] = {"g"};

// Prints the name its context resolves, so the output tells which level's option set supplied the
// value. The write's result is dropped: a lost line here would not fail the run, which is why the
// lost-output cases use screens instead.
base::Status<ActionError> printName(const Context& context) {
  const std::string line =
      "name=" + std::string(lookupText(context, "name")) + "\n";
  (void)platform::write(platform::Stream::kOut, line);
  return base::okStatus();
}

App testApp() {
  // The application name and the program name differ on purpose, so an expected header such as
  // "tool - " or "prog go - " shows which of the two a screen draws. The version is not empty,
  // which makes completeApp add the version option.
  App app{.name = "tool",
          .programName = "prog",
          .usage = "Does things.",
          .version = "1.2.3",
          .rootAction = printName,
          .rootOptions = {{kName, OptionKind::kText, "a name"}},
          .commands = {}};
  // This level defines name again, so a lookup from the command stops at its own set and does not
  // reach the root's value.
  app.commands.push_back({"go",
                          kGoAliases,
                          "goes",
                          printName,
                          {{kName, OptionKind::kText, "a name"}}});
  return app;
}

// The status is what the callback returned to the process; error is the text of the returned
// error, empty after a successful run. Success also leaves kind at kFatal, so kind tells something
// only together with error.
struct Outcome {
  int status;
  std::string out, err, error;
  ActionError::Kind kind = ActionError::Kind::kFatal;
};

// An outFailure of 0 leaves writes to standard output working.
struct Streams {
  int outFailure = 0;  // the errno every write to standard output fails with
  bool outTerminal = false, errTerminal = false;
};

Outcome dispatch(std::vector<std::string> words, Streams streams = {}) {
  platform::CapturedProcess process(words, {});
  if (streams.outFailure != 0)
    process.failWrites(platform::Stream::kOut, streams.outFailure);
  process.setTerminal(platform::Stream::kOut, streams.outTerminal);
  process.setTerminal(platform::Stream::kErr, streams.errTerminal);
  Outcome outcome{};
  outcome.status = process.run([&] {
    const App app = completeApp(testApp());
    // The views point into the strings of words, which must therefore outlive the run.
    std::vector<std::string_view> views(words.begin(), words.end());
    auto done = run(app, views);
    if (!done.ok()) {
      outcome.error = done.error().text();
      outcome.kind = done.error().kind;
      return 1;
    }
    return 0;
  });
  outcome.out = process.out();
  outcome.err = process.err();
  return outcome;
}

TEST(Run, SelectsTheCommandOrTheRootAction) {
  EXPECT_EQ(dispatch({"prog", "--name", "a"}).out, "name=a\n");
  // The command's own name option was not given, so it yields the empty default, not the root's
  // "a".
  EXPECT_EQ(dispatch({"prog", "--name", "a", "go"}).out, "name=\n");
  EXPECT_EQ(dispatch({"prog", "g", "--name", "b"}).out, "name=b\n");
  // Command names match exactly: "Go" is no command, so the root action runs and sees the root's
  // "a".
  EXPECT_EQ(dispatch({"prog", "--name", "a", "Go"}).out, "name=a\n");
  // Root parsing stops at "go", and the version request is answered before a command is looked up.
  EXPECT_EQ(dispatch({"prog", "--version", "go"}).out, "tool version 1.2.3\n");
}

TEST(Run, TwoFormsOfOneOptionWinOverAParseErrorAtTheRoot) {
  // Parsing fails at --nosuch, but the two help forms read before it stay recorded, and the root
  // checks for them before it reports the parse error.
  const Outcome o = dispatch({"prog", "--help", "-h", "--nosuch"});
  EXPECT_EQ(o.error, "Cannot use two forms of the same flag: h help");
  EXPECT_TRUE(o.out.starts_with(
      "Cannot use two forms of the same flag: h help\nNAME:\n"))
      << o.out;
  // The message follows the order of the option's name list, not of the command line: -v came
  // first here, yet the result has the same shape as "h help" above.
  const Outcome v = dispatch({"prog", "-v", "--version"});
  EXPECT_EQ(v.error, "Cannot use two forms of the same flag: v version");
}

TEST(Run, UsageErrorsShowTheirLevelsScreen) {
  const Outcome root = dispatch({"prog", "--nosuch", "--help"});
  EXPECT_EQ(root.error, "flag provided but not defined: -nosuch");
  EXPECT_TRUE(
      root.out.starts_with("Incorrect Usage. flag provided but not defined: "
                           "-nosuch\n\nNAME:\n   tool - "))
      << root.out;
  // The version option belongs to the root alone; after "go" the words are parsed against name and
  // the added help option, so -v is unknown.
  const Outcome inner = dispatch({"prog", "go", "-v"});
  EXPECT_EQ(inner.error, "flag provided but not defined: -v");
  EXPECT_TRUE(
      inner.out.starts_with("Incorrect Usage: flag provided but not defined: "
                            "-v\n\nNAME:\n   prog go - goes\n"))
      << inner.out;
  // Unlike at the root, a command puts its "Incorrect Usage: " prefix before the two-forms message
  // as well.
  const Outcome forms = dispatch({"prog", "go", "-h", "--help"});
  EXPECT_TRUE(forms.out.starts_with(
      "Incorrect Usage: Cannot use two forms of the same flag: h help\n\n"))
      << forms.out;
}

TEST(Run, HelpCommandTopics) {
  EXPECT_TRUE(dispatch({"prog", "help"})
                  .out.starts_with("NAME:\n   tool - Does things.\n"));
  // An empty topic is not the same as no topic: it selects the command group screen, headed by the
  // program name.
  EXPECT_TRUE(dispatch({"prog", "h", ""})
                  .out.starts_with("NAME:\n   prog - Does things.\n\nUSAGE:\n  "
                                   " prog command [command options]"));
  // The topic is found through the alias g, and words after the first topic are ignored.
  EXPECT_TRUE(dispatch({"prog", "help", "g", "extra"})
                  .out.starts_with("NAME:\n   prog go - goes\n"));
  // The dispatcher writes nothing and ends nothing: the error says what it
  // is, and the entry point reports it.
  const Outcome missing = dispatch({"prog", "help", "nosuch\x01"});
  EXPECT_EQ(missing.error, "No help topic for 'nosuch\x01'");
  EXPECT_EQ(missing.kind, ActionError::Kind::kUnknownHelpTopic);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "");
  EXPECT_EQ(dispatch({"prog", "--nosuch"}).kind, ActionError::Kind::kFatal);
}

TEST(Run, CommandScreenAfterTheCommandRanShowsTheHelpOption) {
  const std::string screen = dispatch({"prog", "go", "--help"}).out;
  EXPECT_EQ(screen,
            "NAME:\n   prog go - goes\n\nUSAGE:\n   prog go [command options] "
            "[arguments...]\n\nOPTIONS:\n   --name value  a name\n"
            "   --help, -h    show help (default: false)\n   \n");
  // Asked through the help command, go has not run, so its screen is drawn from the application's
  // table, where the help option was never added.
  const std::string viaTopic = dispatch({"prog", "help", "go"}).out;
  EXPECT_EQ(viaTopic.find("--help"), std::string::npos) << viaTopic;
}

// One application runs many command lines unchanged: what one run's
// environment gave an option is shown on that run's screens only, and the
// help option a running command gets is not left on the application.
TEST(Run, LeavesTheApplicationAsItWas) {
  constexpr std::string_view kNameVariable[] = {"TOOL_NAME"};
  App table = testApp();
  // Index 0 is go, the one command testApp adds. The variable is set before completeApp copies the
  // table, so the completed application carries it.
  table.commands[0].options[0].environmentVariables = kNameVariable;
  const App app = completeApp(table);
  // Captures app by reference, so successive calls share one application; dispatch() would build a
  // new one each time and hide a change left behind by an earlier run.
  const auto screen = [&](std::vector<std::string> words,
                          std::map<std::string, std::string> env) {
    platform::CapturedProcess process(words, std::move(env));
    process.run([&] {
      std::vector<std::string_view> views(words.begin(), words.end());
      return run(app, views).ok() ? 0 : 1;
    });
    return process.out();
  };
  const std::string ran =
      screen({"prog", "go", "--help"}, {{"TOOL_NAME", "from env"}});
  EXPECT_NE(ran.find("a name (default: \"from env\")"), std::string::npos)
      << ran;
  EXPECT_NE(ran.find("--help, -h"), std::string::npos) << ran;
  // The second run has an empty environment, so a default still showing "from env" could only have
  // come from the first run.
  const std::string topic = screen({"prog", "help", "go"}, {});
  EXPECT_EQ(topic.find("default: \"from env\""), std::string::npos) << topic;
  EXPECT_EQ(topic.find("--help"), std::string::npos) << topic;
  // Still just name: runCommand added the help option to its own copy of the command.
  EXPECT_EQ(app.commands[0].options.size(), 1u);
}

// A run that would succeed but lost its output fails, so that a script does
// not go on with an empty result; a usage error keeps its own error.
TEST(Run, LostOutputOfAScreenIsAnError) {
  // In the first four cases the screen is the result, so the failed write becomes the error. In
  // the last two the screen merely explains a usage error, whose text is returned although the
  // write failed too.
  const struct {
    std::vector<std::string> words;
    int failure;
    std::string error;
  } kCases[] = {
      {{"prog", "--help"},
       ENOSPC,
       "failed to write to standard output: no space left on device"},
      {{"prog", "help", "go"},
       EBADF,
       "failed to write to standard output: bad file descriptor"},
      {{"prog", "go", "-h"},
       EFBIG,
       "failed to write to standard output: file too large"},
      {{"prog", "-v"},
       EIO,
       "failed to write to standard output: input/output error"},
      {{"prog", "--nosuch"}, ENOSPC, "flag provided but not defined: -nosuch"},
      {{"prog", "go", "--nosuch"},
       ENOSPC,
       "flag provided but not defined: -nosuch"},
  };
  for (const auto& c : kCases) {
    const Outcome o = dispatch(c.words, {.outFailure = c.failure});
    EXPECT_EQ(o.status, 1) << c.words.back();
    EXPECT_EQ(o.error, c.error) << c.words.back();
  }
}

TEST(Run, ControlsReachATerminalAsEscapes) {
  const Outcome usage = dispatch({"prog", "---\x01"}, {.outTerminal = true});
  EXPECT_TRUE(usage.out.starts_with(
      "Incorrect Usage. bad flag syntax: ---\\x01\n\nNAME:\n"))
      << usage.out;
  // Escaping happens on the way to the terminal; the returned error keeps the raw byte.
  EXPECT_EQ(usage.error, "bad flag syntax: ---\x01");  // for the record
  // Not on a terminal: every byte as it is.
  EXPECT_TRUE(
      dispatch({"prog", "---\x01"})
          .out.starts_with("Incorrect Usage. bad flag syntax: ---\x01\n"));
}

}  // namespace
}  // namespace linkpeel::dispatch
