// SPDX-License-Identifier: MIT
// The dispatcher: the root level, the selected command's level, the help
// and version requests, and what a malformed command line shows.
#include "linkpeel/dispatch/dispatch.h"

#include <array>
#include <utility>

#include "linkpeel/dispatch/help.h"
#include "linkpeel/dispatch/output.h"

namespace linkpeel::dispatch {
namespace {

constexpr std::string_view kHelpNames[] = {"help", "h"};
constexpr std::string_view kVersionNames[] = {"version", "v"};
constexpr std::string_view kHelpCommandAliases[] = {"h"};

OptionDefinition helpOption() {
  return {kHelpNames, OptionKind::kSwitch, "show help"};
}

OptionDefinition versionOption() {
  return {kVersionNames, OptionKind::kSwitch, "print the version"};
}

// A usage explanation: the run fails with the usage error whether or not
// standard output took the text, and that error is what gets reported.
void explain(std::string_view text) { (void)writeOutput(text); }

const Command* findCommand(const App& app, std::string_view word) {
  for (const Command& command : app.commands) {
    if (command.isCalled(word)) return &command;
  }
  return nullptr;
}

base::Status<ActionError> helpAction(const Context& context) {
  const App& app = *context.app;
  const OptionSet* root = context.parent ? context.parent->options : nullptr;
  const auto topics = context.options->positional();
  if (topics.empty()) return writeOutput(applicationScreen(app, root));
  const std::string_view topic = topics.front();
  if (topic.empty()) return writeOutput(commandGroupScreen(app, root));
  if (const Command* command = findCommand(app, topic)) {
    // The help command asked about itself is the one running, with the
    // help option it runs with; any other topic has not run.
    if (command->name == context.command->name) {
      return writeOutput(commandScreen(app, *context.command, context.options));
    }
    return writeOutput(commandScreen(app, *command, nullptr));
  }
  return ActionError{"No help topic for '" + std::string(topic) + "'",
                     ActionError::Kind::kUnknownHelpTopic};
}

Command helpCommand() {
  return {"help",
          kHelpCommandAliases,
          "Shows a list of commands or help for one command",
          helpAction,
          {},
          "[command]"};
}

bool hasHelpOption(const std::vector<OptionDefinition>& options) {
  for (const OptionDefinition& option : options) {
    if (option.hasName("help")) return true;
  }
  return false;
}

// Both names of one option given: "Cannot use two forms of the same flag:
// h help", the later name of the option's list first.
base::Status<UsageError> checkTwoForms(
    const OptionSet& set, const std::vector<OptionDefinition>& options) {
  for (const OptionDefinition& option : options) {
    std::string_view given;
    for (std::string_view name : option.names) {
      if (!set.occurred(name)) continue;
      if (given.empty()) {
        given = name;
        continue;
      }
      return UsageError{"Cannot use two forms of the same flag: " +
                        std::string(name) + " " + std::string(given)};
    }
  }
  return base::okStatus();
}

bool isOn(const OptionSet& set, std::string_view name) {
  const OptionSet::Entry* entry = set.find(name);
  return entry != nullptr && entry->value.on;
}

base::Status<ActionError> commandUsageError(const App& app,
                                            const Command& command,
                                            const OptionSet& set,
                                            const UsageError& error) {
  explain("Incorrect Usage: " + error.message + "\n\n" +
          commandScreen(app, command, &set));
  return ActionError{error.message};
}

// The command runs with the help option added to its own, in a copy: the
// application stays as it was given, and a command screen drawn for a
// command that does not run shows the table's options.
base::Status<ActionError> runCommand(const App& app, const Command& called,
                                     std::span<const std::string_view> words,
                                     const Context& root) {
  Command command = called;
  if (!hasHelpOption(command.options)) command.options.push_back(helpOption());
  OptionSet set(command.options);
  if (auto applied = set.applyEnvironment(); !applied.ok()) {
    return commandUsageError(app, command, set, applied.error());
  }
  if (auto parsed = set.parse(words); !parsed.ok()) {
    return commandUsageError(app, command, set, parsed.error());
  }
  if (auto forms = checkTwoForms(set, command.options); !forms.ok()) {
    return commandUsageError(app, command, set, forms.error());
  }
  if (isOn(set, "help")) {
    return writeOutput(commandScreen(app, command, &set));
  }
  const Context context{&set, &command, &root, &app};
  return command.action(context);
}

}  // namespace

bool Command::isCalled(std::string_view word) const {
  if (word == name) return true;
  for (std::string_view alias : aliases) {
    if (word == alias) return true;
  }
  return false;
}

std::string_view programNameOf(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

App completeApp(App app) {
  if (findCommand(app, "help") == nullptr)
    app.commands.push_back(helpCommand());
  if (!hasHelpOption(app.rootOptions)) app.rootOptions.push_back(helpOption());
  if (!app.version.empty()) app.rootOptions.push_back(versionOption());
  return app;
}

base::Status<ActionError> run(const App& app,
                              std::span<const std::string_view> words) {
  auto built = OptionSet::build(app.rootOptions);
  if (!built.ok()) return ActionError{built.error().message};
  OptionSet& root = built.value();

  const auto parsed = root.parse(words.empty() ? words : words.subspan(1));
  // Both forms of one option are reported even over a parsing error.
  if (auto forms = checkTwoForms(root, app.rootOptions); !forms.ok()) {
    explain(forms.error().message + "\n" + applicationScreen(app, &root));
    return ActionError{forms.error().message};
  }
  if (!parsed.ok()) {
    explain("Incorrect Usage. " + parsed.error().message + "\n\n" +
            applicationScreen(app, &root));
    return ActionError{parsed.error().message};
  }
  if (isOn(root, "help")) {
    return writeOutput(applicationScreen(app, &root));
  }
  if (isOn(root, "version")) return writeOutput(versionLine(app));

  const Context context{&root, nullptr, nullptr, &app};
  const auto positional = root.positional();
  if (!positional.empty()) {
    if (const Command* command = findCommand(app, positional.front())) {
      return runCommand(app, *command, positional.subspan(1), context);
    }
  }
  return app.rootAction(context);
}

}  // namespace linkpeel::dispatch
