// SPDX-License-Identifier: MIT
#include "linkpeel/cmd/linkpeel/config.h"

#include <iterator>

#include "linkpeel/commands/commands.h"
#include "linkpeel/logging/fatal.h"
#include "linkpeel/platform/process.h"
#include "linkpeel/platform/terminal.h"

namespace linkpeel::cmd {
namespace {

// Literals as string views of their known length: this file is built for
// size, and there a view made from a C string is a call that measures it.
using namespace std::string_view_literals;

constexpr std::string_view kAllAliases[] = {"a"};
constexpr std::string_view kSchemeAliases[] = {"s"};
constexpr std::string_view kUserAliases[] = {"u"};
constexpr std::string_view kPasswordAliases[] = {"p"};
constexpr std::string_view kPathAliases[] = {"pt"};

// The exit statuses of the runs that fail, chosen here and nowhere below:
// a run that ends with the fatal record, and one whose help topic names no
// command.
constexpr int kFatalStatus = 1;
constexpr int kUnknownHelpTopicStatus = 3;

// What `linkpeel --help` shows, drawn ahead of time: a script may ask for it
// on every run, and drawing it took a third of such a run's instructions.
// config_test checks it against the screen the application draws.
constexpr std::string_view kApplicationScreen =
    "NAME:\n"
    "   linkpeel - Parse URL and shows the part of it.\n"
    "\n"
    "USAGE:\n"
    "   linkpeel [global options] command [command options] [arguments...]\n"
    "\n"
    "VERSION:\n"
    "   " LINKPEEL_VERSION
    "\n"
    "\n"
    "COMMANDS:\n"
    "   all, a       print out all parts from url\n"
    "   scheme, s    print out scheme from url\n"
    "   user, u      print out username from url\n"
    "   password, p  print out password from url\n"
    "   path, pt     print out the path from url\n"
    "   help, h      Shows a list of commands or help for one command\n"
    "\n"
    "GLOBAL OPTIONS:\n"
    "   --url value    source url to parse [$LINKPEEL_URL]\n"
    "   --help, -h     show help (default: false)\n"
    "   --version, -v  print the version (default: false)\n"sv;

std::vector<dispatch::OptionDefinition> pathOptions() {
  std::vector<dispatch::OptionDefinition> options{commands::urlOption()};
  options.insert(options.end(), std::begin(commands::PathFlags),
                 std::end(commands::PathFlags));
  return options;
}

// A help topic that names no command is told in its text alone, as a person
// at a terminal reads it; any other error is the fatal record.
int report(const dispatch::ActionError& error) {
  switch (error.kind) {
    case dispatch::ActionError::Kind::kUnknownHelpTopic: {
      const std::string_view parts[] = {error.message, "\n"};
      (void)platform::writeText(platform::Stream::kErr, parts);
      return kUnknownHelpTopicStatus;
    }
    case dispatch::ActionError::Kind::kFatal:
      break;
  }
  logging::writeFatalRecord(error.text());
  return kFatalStatus;
}

}  // namespace

std::vector<dispatch::Command> configCommands() {
  std::vector<dispatch::Command> table;
  // Room for all five at once: growing moved the commands three times, and
  // each outgrown buffer stayed taken in the tool's allocation block.
  table.reserve(5);
  table.push_back({"all"sv,
                   kAllAliases,
                   "print out all parts from url"sv,
                   commands::Run,
                   {commands::urlOption()}});
  table.push_back({"scheme"sv,
                   kSchemeAliases,
                   "print out scheme from url"sv,
                   commands::Scheme,
                   {commands::urlOption()}});
  table.push_back({"user"sv,
                   kUserAliases,
                   "print out username from url"sv,
                   commands::User,
                   {commands::urlOption()}});
  table.push_back({"password"sv,
                   kPasswordAliases,
                   "print out password from url"sv,
                   commands::Password,
                   {commands::urlOption()}});
  table.push_back({"path"sv, kPathAliases, "print out the path from url"sv,
                   commands::Path, pathOptions()});
  return table;
}

dispatch::App makeApp(std::string_view programPath) {
  dispatch::App app{.name = "linkpeel"sv,
                    .programName = dispatch::programNameOf(programPath),
                    .usage = "Parse URL and shows the part of it."sv,
                    .version = LINKPEEL_VERSION ""sv,
                    .rootAction = commands::Run,
                    .rootOptions = {commands::urlOption()},
                    .commands = configCommands(),
                    .prebuiltScreen = kApplicationScreen};
  return app;
}

int runMain() {
  const auto arguments = platform::current().arguments();
  std::vector<std::string_view> words(arguments.begin(), arguments.end());
  // Started without even a program path, the tool still has a name to show.
  const dispatch::App app = dispatch::completeApp(
      makeApp(words.empty() ? "linkpeel"sv : words.front()));
  if (words.empty()) words.push_back("linkpeel"sv);
  const auto done = dispatch::run(app, words);
  return done.ok() ? 0 : report(done.error());
}

void reportOutOfMemory() {
  logging::writeOutOfMemoryRecord();
  platform::exit(kFatalStatus);
}

}  // namespace linkpeel::cmd
