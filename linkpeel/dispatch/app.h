// SPDX-License-Identifier: MIT
// The application description that the dispatcher runs: commands, options,
// option sets and the contexts actions receive.
//
//   App app{.name = "linkpeel", .usage = "...", .version = "0.1.0", ...};
//   if (auto done = dispatch::run(app, words); !done.ok())
//     logging::fatal(done.error().text());
#ifndef LINKPEEL_DISPATCH_APP_H_
#define LINKPEEL_DISPATCH_APP_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/urltext/result.h"

namespace linkpeel::dispatch {

using urltext::okStatus;
using urltext::Result;
using urltext::Status;

enum class OptionKind { kText, kInteger, kSwitch };

// The value an option holds in one option set.
struct OptionValue {
  std::string_view text = {};
  std::int64_t integer = 0;
  bool on = false;
};

struct OptionDefinition {
  std::span<const std::string_view> names;  // primary name first
  OptionKind kind;
  std::string_view usage;
  OptionValue defaultValue = {};
  std::span<const std::string_view> environmentVariables = {};
  // What the environment gave the last option set built from this
  // definition, if anything: the default the help screens show.
  std::optional<OptionValue> fromEnvironment = {};

  std::string_view name() const { return names.front(); }
  bool hasName(std::string_view name) const;
};

// A usage error: an option word or value the dispatcher cannot accept.
struct UsageError {
  std::string message;
  const std::string& text() const { return message; }
};

// What an action can fail with. An error that carries an exit status ends
// the process with that status after its text is written on standard error.
struct ActionError {
  std::string message;
  std::optional<int> exitStatus = {};
  const std::string& text() const { return message; }
};

// What the dispatcher returns to the entry point on failure.
struct DispatchError {
  std::string message;
  const std::string& text() const { return message; }
};

class OptionSet;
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

using Action = Status<ActionError> (*)(const Context&);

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
};

// The program name shown on the screens: the base name of the program
// path, "." for an empty one and "/" for one made of slashes.
std::string_view programNameOf(std::string_view programPath);

// The values of one level's options: built from their definitions (with the
// environment's values), then filled from the words of the command line.
class OptionSet {
 public:
  struct Entry {
    OptionDefinition* definition;
    OptionValue value;
  };

  // Fails only when an integer option's environment variable holds text
  // that is not an integer.
  static Result<OptionSet, UsageError> build(
      std::vector<OptionDefinition>& definitions);

  // Parses option words up to the first positional argument. On failure the
  // options read so far stay recorded.
  Status<UsageError> parse(std::span<const std::string_view> words);

  // The entry defining name (under any of its names), or null.
  const Entry* find(std::string_view name) const;
  // Whether name, as written, occurred on the command line.
  bool occurred(std::string_view name) const;
  // The word at which parsing stopped, and every word after it.
  std::span<const std::string_view> positional() const { return positional_; }

 private:
  Entry* findEntry(std::string_view name);
  Status<UsageError> parseWord(std::span<const std::string_view> words,
                               std::size_t& next);

  std::vector<Entry> entries_;
  std::vector<std::string_view> occurred_;
  std::span<const std::string_view> positional_;
};

// The value of name in the innermost option set of the lineage that defines
// it; the empty text or 0 when none does.
std::string_view lookupText(const Context& context, std::string_view name);
std::int64_t lookupInteger(const Context& context, std::string_view name);

// Runs the command line (program path first) against the application.
Status<DispatchError> run(App& app, std::span<const std::string_view> words);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_APP_H_
