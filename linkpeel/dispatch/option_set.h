// SPDX-License-Identifier: MIT
// Options: their definitions, the values one level of the command line gives
// them (an option set), and the lookup of a value through the levels.
//
//   OptionSet set(command.options);             // the built-in defaults
//   if (auto env = set.applyEnvironment(); !env.ok()) return env.error();
//   auto parsed = set.parse(words);             // this level's words
#ifndef LINKPEEL_DISPATCH_OPTION_SET_H_
#define LINKPEEL_DISPATCH_OPTION_SET_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkpeel/base/result.h"

namespace linkpeel::dispatch {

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

  std::string_view name() const { return names.front(); }
  bool hasName(std::string_view name) const;
};

// A usage error: an option word or value the dispatcher cannot accept.
struct UsageError {
  std::string message;
  const std::string& text() const { return message; }
};

// The values of one level's options: their definitions' defaults, then the
// environment's values, then the words of the command line. The set points
// into definitions, which must outlive it and stay where they are.
class OptionSet {
 public:
  struct Entry {
    const OptionDefinition* definition;
    OptionValue value;
    // What the environment gave this option, if anything: the default the
    // help screens show for the set's level.
    std::optional<OptionValue> fromEnvironment = {};
  };

  // Every option at its built-in default.
  explicit OptionSet(const std::vector<OptionDefinition>& definitions);

  // Applies, option by option in order, the first of its environment
  // variables that exists. Fails only when an integer option's variable
  // holds text that is not an integer; the values applied before it stay.
  base::Status<UsageError> applyEnvironment();

  // A set with the environment's values applied, or the failure of that.
  static base::Result<OptionSet, UsageError> build(
      const std::vector<OptionDefinition>& definitions);

  // Parses option words up to the first positional argument. On failure the
  // options read so far stay recorded.
  base::Status<UsageError> parse(std::span<const std::string_view> words);

  // The entry defining name (under any of its names), or null.
  const Entry* find(std::string_view name) const;
  // The default a help screen shows for definition: what the environment
  // gave it in this set, else its built-in default.
  OptionValue shownDefault(const OptionDefinition& definition) const;
  // Whether every option shows its built-in default: the environment gave
  // none of them a value.
  bool showsBuiltInDefaults() const;
  // Whether name, as written, occurred on the command line.
  bool occurred(std::string_view name) const;
  // The word at which parsing stopped, and every word after it.
  std::span<const std::string_view> positional() const { return positional_; }

 private:
  Entry* findEntry(std::string_view name);
  base::Status<UsageError> parseWord(std::span<const std::string_view> words,
                                     std::size_t& next);

  std::vector<Entry> entries_;
  std::vector<std::string_view> occurred_;
  std::span<const std::string_view> positional_;
};

struct Context;

// The value of name in the innermost option set of the lineage that defines
// it; the empty text or 0 when none does.
std::string_view lookupText(const Context& context, std::string_view name);
std::int64_t lookupInteger(const Context& context, std::string_view name);

}  // namespace linkpeel::dispatch

#endif  // LINKPEEL_DISPATCH_OPTION_SET_H_
