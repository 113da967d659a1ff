// SPDX-License-Identifier: MIT
// The application description that the dispatcher runs: commands, their
// actions and the contexts actions receive. Options and option sets are in
// option_set.h.
//
//   const App app = dispatch::completeApp({.name = "linkpeel", ...});
//   if (auto done = dispatch::run(app, words); !done.ok())
//     return report(done.error());  // the entry point writes and exits
#ifndef LINKPEEL_DISPATCH_DISPATCH_H_
#define LINKPEEL_DISPATCH_DISPATCH_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/base/result.h"
#include "linkpeel/dispatch/option_set.h"

namespace linkpeel::dispatch {

// What a run fails with: the error of the action that ran, or the usage
// error that kept any from running. The dispatcher hands it to the entry
// point as it is; the entry point reports it as its kind asks and chooses
// the exit status.
struct ActionError {
  enum class Kind {
    kFatal,             // the fatal record
    kUnknownHelpTopic,  // the help command's topic names no command: the
                        // text alone on standard error
  };
  std::string message;
  Kind kind = Kind::kFatal;
  const std::string& text() const { return message; }
};

struct App;
struct Command;

// What an action receives: its level's option set, the command (none at the
// root) and the context around it.
struct Context {
  const OptionSet* options;
  const Command* command;
  const Context* parent;
  const App* app;
};

using Action = base::Status<ActionError> (*)(const Context&);

struct Command {
  std::string_view name;
  std::span<const std::string_view> aliases;
  std::string_view usage;
  Action action;
  std::vector<OptionDefinition> options;
  std::string_view argumentsUsage = {};  // "[arguments...]" when empty

  bool isCalled(std::string_view word) const;
};

struct App {
  std::string_view name;
  std::string_view programName;  // base name of the program path
  std::string_view usage;
  std::string_view version;
  Action rootAction;
  std::vector<OptionDefinition> rootOptions;
  std::vector<Command> commands;
  // The application screen drawn ahead of time, as applicationScreen draws
  // it for the completed application when programName is name and no
  // option shows a default from the environment; empty when there is none.
  // Drawing the screen costs more than all else a --help run does.
  std::string_view prebuiltScreen = {};
};

// The program name shown on the screens: the base name of the program
// path, "." for an empty one and "/" for one made of slashes.
std::string_view programNameOf(std::string_view programPath);

// The application as the dispatcher runs it: app with the help command and
// the root's help option, each unless app has it already, and the root's
// version option when app has a version. Built once, before run.
App completeApp(App app);

// Runs the command line (program path first) against an application that
// completeApp made. Writes screens and usage explanations on standard
// output; every failure, an action's included, comes back as the error.
base::Status<ActionError> run(const App& app,
                              std::span<const std::string_view> words);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_DISPATCH_H_
